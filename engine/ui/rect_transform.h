#pragma once
// The rectangle of a user-interface object, laid out inside its parent's rectangle.
//
//   size             = parent size * (anchorMax - anchorMin) + sizeDelta
//   local position   = the anchor point (the anchors' box at the pivot's fraction, in the parent's
//                      rectangle) + anchoredPosition; this is where the object's own pivot sits
//
// Local units are reference pixels: the canvas scales them to the window (see canvas.h), and the
// world space of the user interface is the window's pixels with the origin at the bottom left, so
// position() of any UI object is a screen point. Rotation and scale are the object's own.
// The object's local position is written by the layout; code that moves the object directly
// (a local-move tween, SetPosition to a screen point) is noticed at the next layout and turned
// back into an anchored position.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine::ui {

class Graphic;
class CanvasGroup;
class RectMask;
class Widget;

struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(const glm::vec2& p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class RectTransform : public core::Component {
 public:
  RectTransform() = default;

  const glm::vec2& anchorMin() const { return anchorMin_; }
  const glm::vec2& anchorMax() const { return anchorMax_; }
  const glm::vec2& pivot() const { return pivot_; }
  const glm::vec2& anchoredPosition() const { return anchoredPosition_; }
  const glm::vec2& sizeDelta() const { return sizeDelta_; }

  void SetAnchors(const glm::vec2& min, const glm::vec2& max);
  void SetAnchor(const glm::vec2& both) { SetAnchors(both, both); }
  void SetPivot(const glm::vec2& pivot);
  void SetAnchoredPosition(const glm::vec2& p);
  void SetSizeDelta(const glm::vec2& d);
  // Sets sizeDelta so that the rectangle has this size inside the current parent.
  void SetSize(const glm::vec2& size);
  // Anchors at the parent's corners with these insets (left, bottom, right, top).
  void Stretch(const glm::vec4& insets = glm::vec4(0.0f));

  // The laid-out size, and the rectangle relative to the pivot, in local units.
  glm::vec2 size() const { return size_; }
  Rect rect() const { return {-pivot_ * size_, (glm::vec2(1.0f) - pivot_) * size_}; }

  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void GetScreenCorners(glm::vec2 out[4]) const;
  // The screen-aligned box around the corners.
  Rect ScreenBounds() const;
  // A screen point in local units relative to the pivot (rotation and scale undone).
  glm::vec2 ScreenToLocal(const glm::vec2& screen) const;
  bool ContainsScreenPoint(const glm::vec2& screen) const;

  RectTransform* parentRect() const;

  // Called by the layout: recomputes size and position from the parent's size.
  void Layout(const glm::vec2& parentSize, const glm::vec2& parentPivot);
  // A canvas sets its own root rectangle: this size, pivot and anchors at the bottom-left corner.
  void SetRootSize(const glm::vec2& size);

  // The UI components of the same object, registered as they are created.
  Graphic* graphic() const { return graphic_; }
  CanvasGroup* group() const { return group_; }
  RectMask* mask() const { return mask_; }
  Widget* widget() const { return widget_; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  friend class Graphic;
  friend class CanvasGroup;
  friend class RectMask;
  friend class Widget;

  glm::vec2 AnchorPoint(const glm::vec2& parentSize, const glm::vec2& parentPivot) const;
  // The parent's laid-out size and pivot (zero size and pivot without a parent rectangle).
  void ParentFrame(glm::vec2& size, glm::vec2& pivot) const;
  // Takes over a move of the object made since the last layout (before a setter changes things).
  void Absorb();
  // Re-lays out against the parent's last known size (after a setter).
  void Refresh();

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 anchoredPosition_{0.0f};
  glm::vec2 sizeDelta_{100.0f};
  glm::vec2 size_{100.0f};
  glm::vec3 written_{0.0f};  // the local position the layout last wrote
  bool hasWritten_ = false;

  Graphic* graphic_ = nullptr;
  CanvasGroup* group_ = nullptr;
  RectMask* mask_ = nullptr;
  Widget* widget_ = nullptr;
};

}  // namespace engine::ui
