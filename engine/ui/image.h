#pragma once
// A coloured or textured rectangle, optionally with rounded corners, a darker bottom edge (the
// raised look of the game's buttons) and a fill amount (loading bars, radial timers).
#include "engine/ui/graphic.h"

namespace engine::ui {

class Image : public Graphic {
 public:
  Sprite sprite;
  // Reference units (scaled with the canvas).
  float cornerRadius = 0.0f;
  // Height of the darker strip along the bottom, in reference units; 0 for none. The face sits
  // above it inside the same rectangle, so what you see is what you hit.
  float bottomEdge = 0.0f;
  // The strip's colour; with alpha 0 it is the image's colour darkened.
  glm::vec4 edgeColor{0.0f};

  FillMethod fillMethod = FillMethod::None;
  FillOrigin fillOrigin = FillOrigin::Left;
  bool fillClockwise = true;
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  void Emit(DrawList& list, const DrawContext& ctx) const override;

 private:
  float fillAmount_ = 1.0f;
};

// Takes every hit on the screen while active, at its place in the drawing order, and draws
// nothing: an input blocker for scene changes and pending advertisements. Blocks UI hits only;
// the raw pointer state stays readable by game code.
class Blocker : public Graphic {
 public:
  void Emit(DrawList&, const DrawContext&) const override {}
  bool hitsEverywhere() const override { return true; }
};

}  // namespace engine::ui
