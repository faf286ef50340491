#include "engine/ui/model_view.h"

#include <algorithm>

namespace engine::ui {

void ModelView::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void ModelView::Emit(DrawList& list, const DrawContext& ctx) const {
  // A figure cannot fade with its canvas group: it shows once the group is more there than not.
  if (rect_ == nullptr || !model || !model->activeInHierarchy() || ctx.alpha < 0.5f || fillAmount_ <= 0.0f) return;
  Rect r = rect_->rect();
  if (fillAmount_ < 1.0f) r.max.y = r.min.y + (r.max.y - r.min.y) * fillAmount_;
  DrawCommand& c = AddQuad(list, ctx, r, color_);
  c.kind = DrawCommand::Kind::Model;
  c.model = model;
  c.silhouette = silhouette;
}

}  // namespace engine::ui
