/*
 * Turns anchors, pivot, size delta and anchored position into a size and a local position, and
 * converts between screen points and local units. The setters for those four values share one
 * order: Absorb takes over an outside move while the old anchors and pivot still hold, the field
 * changes, and Refresh lays out against the parent's stored size. An outside move shows as a
 * difference between the object's position and written_.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widget.h"

namespace engine::ui {

void RectTransform::OnCreate() { Refresh(); }

void RectTransform::OnDestroy() {
  // The components that point here must not keep a dangling pointer if this one goes first.
  if (graphic_ != nullptr) graphic_->rect_ = nullptr;
  if (widget_ != nullptr) widget_->rect_ = nullptr;
  graphic_ = nullptr;
  widget_ = nullptr;
  group_ = nullptr;
  mask_ = nullptr;
}

RectTransform* RectTransform::parentRect() const {
  core::Object* p = object().parent();
  return p != nullptr ? p->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::ParentFrame(glm::vec2& size, glm::vec2& pivot) const {
  if (RectTransform* p = parentRect()) {
    size = p->size_;
    pivot = p->pivot_;
  } else {
    size = glm::vec2(0.0f);
    pivot = glm::vec2(0.0f);
  }
}

// The result is relative to the parent's pivot. With a parent 200 wide and pivot 0.5, the left
// edge is at -100; anchors 0 and 1 with an own pivot of 0.25 then give -100 + 200 * 0.25 = -50.
glm::vec2 RectTransform::AnchorPoint(const glm::vec2& parentSize, const glm::vec2& parentPivot) const {
  const glm::vec2 parentMin = -parentPivot * parentSize;
  const glm::vec2 anchorBox = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parentMin + parentSize * anchorBox;
}

void RectTransform::Layout(const glm::vec2& parentSize, const glm::vec2& parentPivot) {
  const glm::vec2 anchor = AnchorPoint(parentSize, parentPivot);
  core::Object& o = object();
  const glm::vec3 current = o.localPosition();
  if (hasWritten_ && current != written_) {
    // Moved by someone else since the last layout: that move is the new anchored position.
    anchoredPosition_ = glm::vec2(current) - anchor;
  }
  // A size never goes negative: a parent width of 100, fully stretched with a delta of -120, gives
  // 0.
  size_ = glm::max(parentSize * (anchorMax_ - anchorMin_) + sizeDelta_, glm::vec2(0.0f));
  // Only x and y belong to the layout; z is carried over from the object.
  const glm::vec3 wanted(anchor + anchoredPosition_, current.z);
  if (wanted != current) o.SetLocalPosition(wanted);
  written_ = wanted;
  hasWritten_ = true;
}

void RectTransform::SetRootSize(const glm::vec2& size) {
  anchorMin_ = anchorMax_ = glm::vec2(0.0f);
  pivot_ = glm::vec2(0.0f);
  sizeDelta_ = size;
  // Stored directly, because no layout against a parent runs here.
  size_ = size;
}

void RectTransform::Absorb() {
  if (!hasWritten_) return;
  glm::vec2 size;
  glm::vec2 pivot;
  ParentFrame(size, pivot);
  const glm::vec3 current = object().localPosition();
  if (current != written_) {
    anchoredPosition_ = glm::vec2(current) - AnchorPoint(size, pivot);
    written_ = current;
  }
}

void RectTransform::Refresh() {
  glm::vec2 size;
  glm::vec2 pivot;
  ParentFrame(size, pivot);
  Layout(size, pivot);
}

void RectTransform::SetAnchors(const glm::vec2& min, const glm::vec2& max) {
  Absorb();
  anchorMin_ = min;
  anchorMax_ = max;
  Refresh();
}

void RectTransform::SetPivot(const glm::vec2& pivot) {
  Absorb();
  pivot_ = pivot;
  Refresh();
}

void RectTransform::SetAnchoredPosition(const glm::vec2& p) {
  Absorb();
  anchoredPosition_ = p;
  Refresh();
}

void RectTransform::SetSizeDelta(const glm::vec2& d) {
  Absorb();
  sizeDelta_ = d;
  Refresh();
}

void RectTransform::SetSize(const glm::vec2& size) {
  glm::vec2 parentSize;
  glm::vec2 parentPivot;
  ParentFrame(parentSize, parentPivot);
  // The layout adds the stretched share of the parent back. For a width of 200 in a parent of 300
  // with anchors 0 and 1, the delta is -100.
  SetSizeDelta(size - parentSize * (anchorMax_ - anchorMin_));
}

void RectTransform::Stretch(const glm::vec4& insets) {
  Absorb();
  anchorMin_ = glm::vec2(0.0f);
  anchorMax_ = glm::vec2(1.0f);
  // With the pivot at p, the rectangle's left edge sits at anchoredPosition.x - p.x * size.x from
  // the parent's left: solve both edges for position and size.
  sizeDelta_ = glm::vec2(-(insets.x + insets.z), -(insets.y + insets.w));
  // Example with insets of 10 left and 30 right, pivot 0.5 and a parent 200 wide: the delta is
  // -40, so the width is 160, and the position is 5 - 15 = -10. The pivot lands 90 from the
  // parent's left, and the edges at 10 and 170.
  anchoredPosition_ =
      glm::vec2(insets.x * (1.0f - pivot_.x) - insets.z * pivot_.x, insets.y * (1.0f - pivot_.y) - insets.w * pivot_.y);
  Refresh();
}

void RectTransform::GetScreenCorners(glm::vec2 out[4]) const {
  const glm::mat4& m = object().localToWorld();
  const Rect r = rect();
  const glm::vec4 local[4] = {
      {r.min.x, r.min.y, 0, 1}, {r.min.x, r.max.y, 0, 1}, {r.max.x, r.max.y, 0, 1}, {r.max.x, r.min.y, 0, 1}};
  for (int i = 0; i < 4; ++i) out[i] = glm::vec2(m * local[i]);
}

Rect RectTransform::ScreenBounds() const {
  glm::vec2 c[4];
  GetScreenCorners(c);
  // Starts from a real corner; starting from zero would stretch the box to the screen's origin.
  Rect b{c[0], c[0]};
  for (int i = 1; i < 4; ++i) {
    b.min = glm::min(b.min, c[i]);
    b.max = glm::max(b.max, c[i]);
  }
  return b;
}

glm::vec2 RectTransform::ScreenToLocal(const glm::vec2& screen) const {
  // Through the inverse of the whole transform, so rotated and scaled widgets hit where drawn.
  const glm::vec4 local = glm::inverse(object().localToWorld()) * glm::vec4(screen, 0.0f, 1.0f);
  return glm::vec2(local);
}

bool RectTransform::ContainsScreenPoint(const glm::vec2& screen) const {
  // Tested before ScreenToLocal, since a matrix with a zero scale has no inverse.
  const glm::vec2 s = glm::vec2(object().lossyScale());
  if (s.x == 0.0f || s.y == 0.0f) return false;  // scaled to nothing: nowhere to hit
  return rect().Contains(ScreenToLocal(screen));
}

}  // namespace engine::ui
