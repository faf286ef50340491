#pragma once
// The roulette's picture of a minigame, drawn from its look: the background colour and a motif
// in the accent colour that hints at the course.
#include "engine/ui/graphic.h"
#include "game/core/data_minigame.h"

namespace game {

class MinigameThumbnailImage : public engine::ui::Graphic {
 public:
  MinigameThumbnail thumbnail;
  Minigame minigame = Minigame::None;
  void Emit(engine::ui::DrawList& list, const engine::ui::DrawContext& ctx) const override;
};

}  // namespace game
