#include "game/minigames/cutting_board/cutting_board_scenes.h"

namespace game {

// The minigame joins the scene table once its maps are built; until then it is not offered.
void RegisterOnTheCuttingBoardScenes(engine::core::SceneRegistry& scenes) {}

}  // namespace game
