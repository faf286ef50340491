#include "game/minigames/sidestep_slope/sidestep_slope_scenes.h"

namespace game {

// The minigame joins the scene table once its maps are built; until then it is not offered.
void RegisterSidestepSlopeScenes(engine::core::SceneRegistry& scenes) {}

}  // namespace game
