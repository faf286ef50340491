/*
 * Turns a text and its settings into one draw command, with font and outline sizes scaled to
 * pixels.
 */
#include "engine/ui/text.h"

namespace engine::ui {

void Text::Emit(DrawList& list, const DrawContext& ctx) const {
  if (rect_ == nullptr || text_.empty()) return;
  DrawCommand& c = AddQuad(list, ctx, rect_->rect(), color_);
  c.kind = DrawCommand::Kind::Text;
  c.text = text_;
  c.fontSize = fontSize * ctx.pixelsPerUnit;
  c.hAlign = hAlign;
  c.vAlign = vAlign;
  c.wrap = wrap;
  c.shrinkToFit = shrinkToFit;
  c.outlineWidth = outlineWidth * ctx.pixelsPerUnit;
  // The outline fades with the context's alpha, keeping its own colour.
  c.outlineColor = glm::vec4(glm::vec3(outlineColor), outlineColor.a * ctx.alpha);
}

}  // namespace engine::ui
