#include "game/minigames/snake_block/snake_block_scenes.h"

namespace game {

// The minigame joins the scene table once its maps are built; until then it is not offered.
void RegisterSnakeBlockScenes(engine::core::SceneRegistry& scenes) {}

}  // namespace game
