#include "game/minigames/skewer_scurry/skewer_scurry_scenes.h"

#include "engine/platform/log.h"
#include "game/match/map_templates.h"
#include "game/minigames/skewer_scurry/skewer_scurry_boards.h"
#include "game/ui/gameplay_scene.h"

namespace game {

// The boards come from their data files; the minigame joins the scene table only with at least one.
void RegisterSkewerScurryScenes(engine::core::SceneRegistry& scenes) {
  const std::vector<skewer_scurry::BoardData> boards = skewer_scurry::LoadBoards(skewer_scurry::BoardsDir());
  if (boards.empty()) {
    engine::platform::log::Failure("RegisterSkewerScurryScenes", "no board in " + skewer_scurry::BoardsDir());
    return;
  }
  for (const skewer_scurry::BoardData& b : boards) RegisterMapTemplate(b.name, skewer_scurry::BoardTemplate(b));
  RegisterMinigameScene(scenes, Minigame::SkewerScurry);
}

}  // namespace game
