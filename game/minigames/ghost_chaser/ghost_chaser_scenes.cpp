#include "game/minigames/ghost_chaser/ghost_chaser_scenes.h"

namespace game {

// The minigame joins the scene table once its maps are built; until then it is not offered.
void RegisterGhostChaserScenes(engine::core::SceneRegistry& scenes) {}

}  // namespace game
