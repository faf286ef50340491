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
    const glm::vec4 edge =
        edgeColor.a > 0.0f ? edgeColor : glm::vec4(glm::vec3(color_) * kEdgeDarkening, color_.a);
    DrawCommand& e = AddQuad(list, ctx, r, edge);
    e.cornerRadius = radius;
    face.min.y = std::min(face.max.y, face.min.y + bottomEdge);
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
