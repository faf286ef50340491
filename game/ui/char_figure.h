#pragma once
// A display character of the loading screen drawn flat on the canvas: a chunky figure in the
// colour of the outfit or body skin it wears. It stands in for the 3D character model on this
// 2D screen; the skins it is told to wear are the same ids the model takes.
#include "engine/ui/graphic.h"

namespace game {

class CharFigure : public engine::ui::Graphic {
 public:
  int idSkin_Full = -1;
  int idSkin_Body = 0;
  bool isDressed = false;
  // Dresses the figure in its current skins.
  void WearSkinByIDCur(bool reload) { isDressed = true; }

  // The palette colour of the worn outfit, else of the worn body.
  glm::vec4 SkinColor() const;
  void Emit(engine::ui::DrawList& list, const engine::ui::DrawContext& ctx) const override;
};

}  // namespace game
