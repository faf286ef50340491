#pragma once
// The game's random source. One shared instance serves every draw so that a run started with a
// given seed repeats exactly; code that needs its own stream (a seeded shuffle) makes its own.
//
// Ranges follow the game's rules: a whole-number draw Range(a, b) yields a..b-1 and never b (and
// yields a when b <= a); a real-number draw Range(a, b) includes both ends.
#include <cstdint>

namespace engine::core {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed);

  void Seed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  std::uint64_t NextU64();
  int Range(int a, int b);
  float Range(float a, float b);
  // Uniform in [0, 1], both ends included.
  float Value();

  // The shared source; seeded from the command line (--seed) or by tests.
  static Random& Shared();

 private:
  std::uint64_t seed_ = 0;
  std::uint64_t state_[4] = {};
};

}  // namespace engine::core
