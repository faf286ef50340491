#pragma once
// A line (or, with wrap, a block) of text inside its rectangle. Sizes are in reference units and
// scale with the canvas; the game's sizes are titles 72-96, buttons 48-60 and body 36-44.
// Text is UTF-8; the renderer falls back to a CJK font for glyphs its main font lacks.
#include <string>

#include "engine/ui/graphic.h"

namespace engine::ui {

class Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  float fontSize = 44.0f;
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool wrap = false;
  // The text is drawn smaller when it would spill out of its rectangle (wrapped first, when it
  // wraps), never larger than fontSize. A rectangle of zero size places the text around a
  // point and never shrinks it.
  bool shrinkToFit = true;
  // Reference units; 0 for none. Text over the 3D scene reads best with a thick dark outline.
  float outlineWidth = 0.0f;
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};

  void Emit(DrawList& list, const DrawContext& ctx) const override;

 private:
  std::string text_;
};

}  // namespace engine::ui
