#include "game/minigames/slither/slither_scenes.h"

namespace game {

// The minigame joins the scene table once its maps are built; until then it is not offered.
void RegisterSlitherScenes(engine::core::SceneRegistry& scenes) {}

}  // namespace game
