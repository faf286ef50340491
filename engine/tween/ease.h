#pragma once
// Easing curves: map the linear progress t in [0, 1] of a tween to the progress of its value.
// Every curve starts at 0 and ends at 1; back and elastic curves overshoot in between.
// The default for tweens that name no curve is OutQuad: quick to react, soft to land.
#include <optional>
#include <string_view>

namespace engine::tween {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

// Names as authored in data: "linear", "outQuad", "InOutBack"... (case does not matter).
std::optional<Ease> ParseEase(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace engine::tween
