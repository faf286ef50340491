#pragma once
// A slider: a value between minValue and maxValue (0..1 unless set), moved by pressing or
// dragging anywhere on it. onValueChanged runs on every change, onRelease when the finger that
// moved it lifts (where settings save the music volume). The fill rectangle grows along the
// direction and the handle sits at the value.
#include "engine/core/handle.h"
#include "engine/ui/event.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class Slider : public Widget {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Event<float> onValueChanged;
  Event<float> onRelease;
  core::Handle<RectTransform> fillRect;
  core::Handle<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  bool wholeNumbers = false;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetRange(float min, float max);

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  DragStart dragStart() const override { return DragStart::OnPress; }
  void OnPointerDown(const PointerData& d) override;
  void OnDrag(const PointerData& d) override;
  void OnPointerUp(const PointerData& d) override;

 protected:
  void OnCreate() override;

 private:
  float Clean(float v) const;
  void Set(float v, bool notify);
  void FromPointer(const glm::vec2& screen);
  void UpdateVisuals();

  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
};

}  // namespace engine::ui
