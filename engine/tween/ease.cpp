/*
 * Turns linear progress into eased progress with one closed formula per curve, and converts curves
 * to and from their authored names. Evaluate settles both ends first, so the formulas only see
 * values strictly between 0 and 1. Name lookup relies on the name table and the Ease enum having
 * the same order.
 */
#include "engine/tween/ease.h"

#include <array>
#include <cctype>
#include <cmath>
#include <numbers>

namespace engine::tween {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The usual overshoot of the back curves: about 10 % past the end value.
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

// Four pieces of one parabola, each shifted sideways and up so that it touches 1 where the next
// begins. At t = 1 the last piece gives 7.5625 * 0.04545² + 0.984375 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Indexed by the enum's value: a new curve needs its name at the same position here, or parsing
// and naming return the wrong curve.
constexpr std::array<std::string_view, 19> kNames = {
    "linear",     "inQuad",       "outQuad",   "inOutQuad", "inCubic",    "outCubic",  "inOutCubic",
    "inSine",     "outSine",      "inOutSine", "inBack",    "outBack",    "inOutBack", "inElastic",
    "outElastic", "inOutElastic", "inBounce",  "outBounce", "inOutBounce"};

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast matters because tolower is undefined for negative char values other than EOF.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

float Evaluate(Ease ease, float t) {
  // The ends are exact whatever the curve, so a finished tween lands on its end value.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // Two half-size parabolas that meet at t = 0.5, where both give 0.5.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float u = 1.0f - t;
      return 1.0f - 4.0f * u * u * u;
    }
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return 0.5f * (1.0f - std::cos(t * kPi));
    case Ease::InBack:
      // Negative until t = kBack / (kBack + 1), about 0.63: the value first pulls back below its
      // start.
      return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + u * u * ((kBack + 1.0f) * u + kBack);
    }
    case Ease::InOutBack: {
      if (t < 0.5f) {
        // Each half stretches its share of t to a full back curve, then halves the result; both
        // reach 0.5 in the middle.
        const float u = 2.0f * t;
        return 0.5f * u * u * ((kBackInOut + 1.0f) * u - kBackInOut);
      }
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f);
    }
    case Ease::InElastic:
      return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * kPi / 3.0f));
    case Ease::OutElastic:
      return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
    case Ease::InOutElastic: {
      constexpr float c = 2.0f * kPi / 4.5f;
      if (t < 0.5f) return -0.5f * std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c);
      return 0.5f * std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) + 1.0f;
    }
    case Ease::InBounce:
      // An "in" bounce is the "out" bounce played from the other end and turned upside down.
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // At t = 0.25 the first half takes OutBounce(0.5) = 0.765625 and returns 0.5 * (1 -
      // 0.765625), about 0.117.
      return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t)) : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
  }
  // Reached only by a value that is no enumerator; it falls back to linear.
  return t;
}

std::optional<Ease> ParseEase(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (SameLetters(name, kNames[i])) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

std::string_view EaseName(Ease ease) {
  const auto i = static_cast<std::size_t>(ease);
  return i < kNames.size() ? kNames[i] : "linear";
}

}  // namespace engine::tween
