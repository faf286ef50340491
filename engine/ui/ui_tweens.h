#pragma once
// Tweens of UI properties: a rectangle's anchored position and size, a graphic's colour and
// opacity, a canvas group's opacity. Tied to the component they change.
#include <glm/glm.hpp>

#include "engine/tween/tweens.h"

namespace engine::ui {

class RectTransform;
class Graphic;
class CanvasGroup;

tween::TweenHandle MoveAnchored(RectTransform& rect, const glm::vec2& to, double duration);
tween::TweenHandle MoveAnchoredAxis(RectTransform& rect, tween::Axis axis, float to, double duration);
tween::TweenHandle ResizeTo(RectTransform& rect, const glm::vec2& sizeDelta, double duration);
tween::TweenHandle ColorTo(Graphic& graphic, const glm::vec4& to, double duration);
tween::TweenHandle FadeGraphic(Graphic& graphic, float alpha, double duration);
tween::TweenHandle FadeGroup(CanvasGroup& group, float alpha, double duration);

}  // namespace engine::ui
