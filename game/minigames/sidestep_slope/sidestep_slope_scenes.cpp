#include "game/minigames/sidestep_slope/sidestep_slope_scenes.h"

#include "engine/platform/log.h"
#include "game/match/map_templates.h"
#include "game/minigames/sidestep_slope/sidestep_slope_data.h"
#include "game/ui/gameplay_scene.h"

namespace game {

// Every slope file is a map template under its own name; the minigame joins the scene table only
// with at least one slope (a bad file is left out, logged).
void RegisterSidestepSlopeScenes(engine::core::SceneRegistry& scenes) {
  const std::vector<SidestepSlope_Data> slopes = LoadSidestepSlopes(SidestepSlopeMapsDir());
  if (slopes.empty()) {
    engine::platform::log::Failure("RegisterSidestepSlopeScenes", "no slope in " + SidestepSlopeMapsDir());
    return;
  }
  for (const auto& s : slopes) RegisterMapTemplate(s.name, SidestepSlopeTemplate(s));
  RegisterMinigameScene(scenes, Minigame::SidestepSlope);
  engine::platform::log::Infof("SidestepSlope: {} slopes", slopes.size());
}

}  // namespace game
