/*
 * Holds a number in a range and shows it through the anchors of a fill and a handle rectangle. A
 * pointer position becomes a fraction in FromPointer and reaches Set by way of SetNormalizedValue;
 * the other setters end in Set too. Set cleans and stores the value, redraws, and only then
 * notifies, so listeners find the slider up to date.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"

namespace engine::ui {

void Slider::OnCreate() {
  Widget::OnCreate();
  UpdateVisuals();
}

void Slider::SetRange(float min, float max) {
  if (std::isnan(min) || std::isnan(max)) return;
  // Bounds given in reverse order are sorted, which the clamp in Clean depends on.
  min_ = std::min(min, max);
  max_ = std::max(min, max);
  Set(value_, true);
}

float Slider::Clean(float v) const {
  // Clamping would let NaN through, so it is replaced first.
  if (std::isnan(v)) v = min_;
  v = std::clamp(v, min_, max_);
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Clean(v);
  const bool changed = v != value_;
  value_ = v;
  // Runs even for an unchanged value, because the range may have moved: a value of 1 fills a range
  // of 0 to 1 but only a quarter of 0 to 4.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

// An empty range yields 0 instead of dividing by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::SetNormalizedValue(float t) { Set(min_ + std::clamp(t, 0.0f, 1.0f) * (max_ - min_), true); }

void Slider::FromPointer(const glm::vec2& screen) {
  // Measured along the fill's parent when there is one (the bar inside the slider's padding).
  RectTransform* area = rect_;
  if (RectTransform* f = fillRect.get(); f != nullptr && f->parentRect() != nullptr) area = f->parentRect();
  if (area == nullptr) return;
  const Rect r = area->rect();
  const glm::vec2 p = area->ScreenToLocal(screen);
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const float length = horizontal ? r.size().x : r.size().y;
  if (length <= 0.0f) return;
  float t = horizontal ? (p.x - r.min.x) / length : (p.y - r.min.y) / length;
  // Local coordinates grow rightwards and upwards, so these two directions are mirrored: a press
  // at 0.2 from the left becomes 0.8.
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  if (RectTransform* f = fillRect.get()) {
    glm::vec2 min = f->anchorMin();
    glm::vec2 max = f->anchorMax();
    // At 0.3 a reversed fill spans the anchors 0.7 to 1, a normal one 0 to 0.3. The other axis
    // keeps its anchors.
    min[axis] = reversed ? 1.0f - t : 0.0f;
    max[axis] = reversed ? 1.0f : t;
    f->SetAnchors(min, max);
  }
  if (RectTransform* h = handleRect.get()) {
    glm::vec2 min = h->anchorMin();
    glm::vec2 max = h->anchorMax();
    min[axis] = max[axis] = reversed ? 1.0f - t : t;
    h->SetAnchors(min, max);
  }
}

void Slider::OnPointerDown(const PointerData& d) { FromPointer(d.position); }
void Slider::OnDrag(const PointerData& d) { FromPointer(d.position); }
void Slider::OnPointerUp(const PointerData&) { onRelease.Invoke(value_); }

}  // namespace engine::ui
