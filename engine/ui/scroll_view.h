#pragma once
// A scroll view: a viewport (clipped to its rectangle) and a content rectangle inside it that the
// finger drags, horizontally, vertically or both. The content never leaves the viewport's edges:
// content larger than the viewport stops at its ends, smaller content stays put at the left or
// top. After a flick the content glides on and slows down (inertia), on real time so it scrolls
// while the game is paused.
//
// The normalised position is 0..1 per axis: x 0 shows the left end and 1 the right end; y 0 shows
// the bottom and 1 the top.
#include "engine/core/handle.h"
#include "engine/ui/event.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class ScrollView : public Widget {
 public:
  core::Handle<RectTransform> content;
  // The clipped window onto the content; the scroll view's own rectangle when unset. The content
  // must be its direct child.
  core::Handle<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  bool inertia = true;
  // Fraction of the speed kept after one second of gliding.
  float decelerationRate = 0.135f;

  Event<glm::vec2> onValueChanged;

  glm::vec2 normalizedPosition() const;
  void SetNormalizedPosition(const glm::vec2& n);
  glm::vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = glm::vec2(0.0f); }
  bool dragging() const { return dragging_; }

  DragStart dragStart() const override { return DragStart::AfterThreshold; }
  void OnBeginDrag(const PointerData& d) override;
  void OnDrag(const PointerData& d) override;
  void OnEndDrag(const PointerData& d) override;

 protected:
  void OnFrame() override;

 private:
  RectTransform* View() const;
  // Content and viewport edges in the viewport's local units.
  bool Bounds(Rect& contentBox, Rect& viewBox) const;
  // Moves the content to `anchored`, held inside the edges; returns the axes that hit an edge.
  glm::bvec2 MoveContent(glm::vec2 anchored);
  float UnitsPerPixel() const;
  double RealDelta() const;

  glm::vec2 velocity_{0.0f};
  glm::vec2 contentStart_{0.0f};
  glm::vec2 lastContent_{0.0f};
  bool dragging_ = false;
};

}  // namespace engine::ui
