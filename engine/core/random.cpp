#include "engine/core/random.h"

namespace engine::core {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(std::uint64_t seed) { Seed(seed); }

void Random::Seed(std::uint64_t seed) {
  seed_ = seed;
  std::uint64_t x = seed;
  for (auto& s : state_) s = SplitMix(x);
}

// xoshiro256**: small, fast, and the same sequence on every platform, unlike the standard
// library's distributions.
std::uint64_t Random::NextU64() {
  const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do {
    r = NextU64();
  } while (r >= limit);
  return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
  // 24 bits over 2^24 - 1 steps, so that both 0 and 1 can come out.
  return static_cast<float>(NextU64() >> 40) / 16777215.0f;
}

float Random::Range(float a, float b) {
  float v = a + (b - a) * Value();
  // Rounding must not step outside the closed range.
  if (a <= b) return v < a ? a : (v > b ? b : v);
  return v > a ? a : (v < b ? b : v);
}

Random& Random::Shared() {
  static Random shared;
  return shared;
}

}  // namespace engine::core
