#pragma once
// Shuffle(list, seed): in place; with n the number of elements, while n > 1: draw k from 0 to
// n - 1, decrease n, swap the elements at k and n. With a seed the shuffle has its own random
// source seeded with it (the same seed gives the same order); without one it draws from the
// game's shared source, which the command line seeds, so a seeded run repeats.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/random.h"

namespace game {

class PluginExtension {
 public:
  template <class T>
  static void Shuffle(std::vector<T>& list, std::optional<std::uint64_t> seed = std::nullopt) {
    if (seed) {
      engine::core::Random own(*seed);
      ShuffleWith(list, own);
    } else {
      ShuffleWith(list, engine::core::Random::Shared());
    }
  }

  // The swaps themselves, from any source with Range(a, b) drawing a..b-1.
  template <class T, class Source>
  static void ShuffleWith(std::vector<T>& list, Source& random) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
      const int k = random.Range(0, n);
      --n;
      using std::swap;
      swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
    }
  }
};

}  // namespace game
