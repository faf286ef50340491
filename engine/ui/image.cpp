#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
constexpr float kEdgeDarkening = 0.72f;
}  // namespace

void Image::SetFillAmount(float amount) {
  // NaN from a bad division upstream reads as empty rather than poisoning the geometry.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::Emit(DrawList& list, const DrawContext& ctx) const {
  if (rect_ == nullptr) return;
  const Rect r = rect_->rect();
  const float radius = cornerRadius * ctx.pixelsPerUnit;
  Rect face = r;
  if (bottomEdge > 0.0f) {
    const glm::vec4 edge = edgeColor.a > 0.0f ? edgeColor : glm::vec4(glm::vec3(color_) * kEdgeDarkening, color_.a);
    face.min.y = std::min(face.max.y, face.min.y + bottomEdge);
    DrawCommand& e = AddQuad(list, ctx, r, edge);
    e.cornerRadius = radius;
    if (e.color.a < 0.999f) {
      // See-through: the face must not blend over the edge a second time, so the edge keeps to
      // the strip below the face (opaque, it lies under the whole face and rounds its corners).
      const glm::vec2 a(ctx.toScreen * glm::vec4(r.min, 0.0f, 1.0f));
      const glm::vec2 b(ctx.toScreen * glm::vec4(r.max.x, face.min.y, 0.0f, 1.0f));
      glm::vec2 lo = glm::min(a, b);
      glm::vec2 hi = glm::max(a, b);
      if (e.clipped) {
        lo = glm::max(lo, e.clipMin);
        hi = glm::max(lo, glm::min(hi, e.clipMax));
      }
      e.clipped = true;
      e.clipMin = lo;
      e.clipMax = hi;
    }
  }
  DrawCommand& c = AddQuad(list, ctx, face, color_);
  c.sprite = sprite;
  c.cornerRadius = radius;
  c.fill = fillMethod;
  c.fillOrigin = fillOrigin;
  c.fillClockwise = fillClockwise;
  c.fillAmount = fillMethod == FillMethod::None ? 1.0f : fillAmount_;
}

}  // namespace engine::ui
