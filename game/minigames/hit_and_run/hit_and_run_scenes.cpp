#include "game/minigames/hit_and_run/hit_and_run_scenes.h"

namespace game {

// The minigame joins the scene table once its maps are built; until then it is not offered.
void RegisterHitAndRunScenes(engine::core::SceneRegistry& scenes) {}

}  // namespace game
