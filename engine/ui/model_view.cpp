#include "engine/ui/model_view.h"

namespace engine::ui {

void ModelView::Emit(DrawList& list, const DrawContext& ctx) const {
  // A figure cannot fade with its canvas group: it shows once the group is more there than not.
  if (rect_ == nullptr || !model || !model->activeInHierarchy() || ctx.alpha < 0.5f) return;
  DrawCommand& c = AddQuad(list, ctx, rect_->rect(), color_);
  c.kind = DrawCommand::Kind::Model;
  c.model = model;
}

}  // namespace engine::ui
