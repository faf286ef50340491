/*
 * Moves a content rectangle behind a viewport by drag, by glide and by normalised position, all
 * through MoveContent, which corrects the position at the edges and raises onValueChanged. A drag
 * places the content from its starting position and measures a smoothed speed on the way. Once the
 * drag ends, OnFrame spends that speed until it fades or an edge stops it.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/runtime/engine.h"

namespace engine::ui {

namespace {
// Below this speed (local units per second) gliding stops.
constexpr float kStopSpeed = 1.0f;
}  // namespace

RectTransform* ScrollView::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return rect_;
}

double ScrollView::RealDelta() const {
  runtime::Engine* e = runtime::EngineOf(*this);
  return e != nullptr ? e->clock().unscaledDeltaTime() : 0.0;
}

float ScrollView::UnitsPerPixel() const {
  const RectTransform* v = View();
  if (v == nullptr) return 1.0f;
  const float s = v->object().lossyScale().x;
  // On a canvas scaled by 2, a drag of 10 pixels moves the content 5 units. A scale of zero or
  // less falls back to 1 to avoid a useless division.
  return s > 0.0f ? 1.0f / s : 1.0f;
}

bool ScrollView::Bounds(Rect& contentBox, Rect& viewBox) const {
  const RectTransform* c = content.get();
  const RectTransform* v = View();
  if (c == nullptr || v == nullptr) return false;
  viewBox = v->rect();
  const Rect r = c->rect();
  const glm::vec2 offset(c->object().localPosition());
  const glm::vec2 scale(c->object().localScale());
  // The content's local position is its pivot seen from its parent's pivot, so adding it puts both
  // boxes in one frame. This is why the content must be a direct child of the viewport.
  contentBox = {offset + r.min * scale, offset + r.max * scale};
  return true;
}

glm::bvec2 ScrollView::MoveContent(glm::vec2 anchored) {
  glm::bvec2 hit(false);
  RectTransform* c = content.get();
  if (c == nullptr) return hit;
  const glm::vec2 old = c->anchoredPosition();
  if (!horizontal) anchored.x = old.x;
  if (!vertical) anchored.y = old.y;
  // The content is placed first and corrected afterwards. If a window spans 0 to 100 and the moved
  // content 10 to 310, the gap at the low end gives a fix of -10.
  c->SetAnchoredPosition(anchored);
  Rect box;
  Rect view;
  if (!Bounds(box, view)) return hit;
  glm::vec2 fix(0.0f);
  for (int a = 0; a < 2; ++a) {
    const float cs = box.max[a] - box.min[a];
    const float vs = view.max[a] - view.min[a];
    if (cs <= vs) {
      // Smaller than the window: held at the left (x) or the top (y).
      fix[a] = a == 0 ? view.min.x - box.min.x : view.max.y - box.max.y;
    } else if (box.min[a] > view.min[a]) {
      fix[a] = view.min[a] - box.min[a];
    } else if (box.max[a] < view.max[a]) {
      fix[a] = view.max[a] - box.max[a];
    }
    // The tolerance keeps rounding noise from counting as an edge, which would end a glide.
    if (std::abs(fix[a]) > 1e-4f) hit[a] = true;
  }
  if (hit.x || hit.y) c->SetAnchoredPosition(c->anchoredPosition() + fix);
  // Compared after the correction, so pushing against an edge without net movement raises no
  // event.
  if (c->anchoredPosition() != old) onValueChanged.Invoke(normalizedPosition());
  return hit;
}

glm::vec2 ScrollView::normalizedPosition() const {
  Rect box;
  Rect view;
  if (!Bounds(box, view)) return glm::vec2(0.0f);
  glm::vec2 n(0.0f);
  for (int a = 0; a < 2; ++a) {
    const float room = (box.max[a] - box.min[a]) - (view.max[a] - view.min[a]);
    // Content of 300 in a window of 100 has 200 of room; with its low edge 50 below the window's,
    // the result is 0.25. Without room the answer is 0 for x and 1 for y, matching the left and
    // top resting place.
    n[a] = room > 0.0f ? std::clamp((view.min[a] - box.min[a]) / room, 0.0f, 1.0f) : (a == 1 ? 1.0f : 0.0f);
  }
  return n;
}

void ScrollView::SetNormalizedPosition(const glm::vec2& wanted) {
  RectTransform* c = content.get();
  Rect box;
  Rect view;
  if (c == nullptr || !Bounds(box, view)) return;
  glm::vec2 shift(0.0f);
  for (int a = 0; a < 2; ++a) {
    const float room = (box.max[a] - box.min[a]) - (view.max[a] - view.min[a]);
    if (room <= 0.0f || std::isnan(wanted[a])) continue;
    const float target = view.min[a] - std::clamp(wanted[a], 0.0f, 1.0f) * room;
    shift[a] = target - box.min[a];
  }
  velocity_ = glm::vec2(0.0f);
  MoveContent(c->anchoredPosition() + shift);
}

void ScrollView::OnBeginDrag(const PointerData& d) {
  RectTransform* c = content.get();
  if (c == nullptr) return;
  dragging_ = true;
  velocity_ = glm::vec2(0.0f);
  contentStart_ = c->anchoredPosition();
  lastContent_ = contentStart_;
  // The movement up to the threshold counts, so the content stays under the finger.
  OnDrag(d);
}

void ScrollView::OnDrag(const PointerData& d) {
  RectTransform* c = content.get();
  if (c == nullptr || !dragging_) return;
  // Computed from the start of the drag rather than added up per event, so movement lost at an
  // edge causes no lasting offset.
  MoveContent(contentStart_ + (d.position - d.pressPosition) * UnitsPerPixel());
  const double dt = RealDelta();
  const glm::vec2 now = c->anchoredPosition();
  if (dt > 0.0) {
    // Smoothed over the last few frames, so one uneven frame does not decide the flick.
    const glm::vec2 v = (now - lastContent_) / static_cast<float>(dt);
    // A frame of 0.016 s gives the new speed a weight of 0.16; from 0.1 s on it replaces the old
    // one.
    velocity_ = glm::mix(velocity_, v, std::min(1.0f, static_cast<float>(dt) * 10.0f));
  }
  lastContent_ = now;
}

void ScrollView::OnEndDrag(const PointerData&) {
  dragging_ = false;
  if (!inertia) velocity_ = glm::vec2(0.0f);
}

void ScrollView::OnFrame() {
  if (dragging_ || velocity_ == glm::vec2(0.0f)) return;
  RectTransform* c = content.get();
  const double dt = RealDelta();
  if (c == nullptr || dt <= 0.0) return;
  const glm::bvec2 hit = MoveContent(c->anchoredPosition() + velocity_ * static_cast<float>(dt));
  // The power of the elapsed time makes the slowdown independent of the frame rate: at 0.135, two
  // half seconds keep about 0.37 each, together 0.135.
  velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), static_cast<float>(dt));
  for (int a = 0; a < 2; ++a) {
    if (hit[a] || std::abs(velocity_[a]) < kStopSpeed) velocity_[a] = 0.0f;
  }
}

}  // namespace engine::ui
