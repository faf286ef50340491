/*
 * Links a graphic to the RectTransform on its object and gives subclasses AddQuad, which turns a
 * local rectangle into a screen-space command.
 */
#include "engine/ui/graphic.h"

#include "engine/core/object.h"
#include "engine/platform/log.h"

namespace engine::ui {

void Graphic::OnCreate() {
  rect_ = object().GetComponent<RectTransform>();
  if (rect_ == nullptr) {
    platform::log::Failure("UI", DebugName() + " has no RectTransform on its object; it is not drawn");
    return;
  }
  rect_->graphic_ = this;
}

void Graphic::OnDestroy() {
  // A graphic created later may have taken the slot, which must then stay.
  if (rect_ != nullptr && rect_->graphic_ == this) rect_->graphic_ = nullptr;
}

DrawCommand& Graphic::AddQuad(DrawList& list, const DrawContext& ctx, const Rect& r, const glm::vec4& color) const {
  DrawCommand& c = list.Add();
  const glm::mat4& m = ctx.toScreen;
  c.origin = glm::vec2(m * glm::vec4(r.min, 0.0f, 1.0f));
  // With w = 0 the matrix's translation drops out, so the edge keeps only rotation and scale.
  c.edgeX = glm::vec2(m * glm::vec4(r.max.x - r.min.x, 0.0f, 0.0f, 0.0f));
  c.edgeY = glm::vec2(m * glm::vec4(0.0f, r.max.y - r.min.y, 0.0f, 0.0f));
  c.color = color * tint_;
  c.color.a *= ctx.alpha;
  c.clipped = ctx.clipped;
  c.clipMin = ctx.clipMin;
  c.clipMax = ctx.clipMax;
  return c;
}

}  // namespace engine::ui
