#include "game/minigames/cutting_board/cutting_board_scenes.h"

#include "engine/platform/log.h"
#include "game/match/map_templates.h"
#include "game/minigames/cutting_board/cutting_board_data.h"
#include "game/ui/gameplay_scene.h"

namespace game {

// The boards come from their data files; the minigame joins the scene table only with at least one.
void RegisterOnTheCuttingBoardScenes(engine::core::SceneRegistry& scenes) {
  const std::vector<cutting_board::BoardData> boards = cutting_board::LoadBoards(cutting_board::BoardsDir());
  if (boards.empty()) {
    engine::platform::log::Failure("RegisterOnTheCuttingBoardScenes", "no board in " + cutting_board::BoardsDir());
    return;
  }
  for (const cutting_board::BoardData& b : boards) RegisterMapTemplate(b.name, cutting_board::BoardTemplate(b));
  RegisterMinigameScene(scenes, Minigame::OnTheCuttingBoard);
}

}  // namespace game
