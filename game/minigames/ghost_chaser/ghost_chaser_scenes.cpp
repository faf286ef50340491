#include "game/minigames/ghost_chaser/ghost_chaser_scenes.h"

#include "engine/platform/log.h"
#include "game/match/map_templates.h"
#include "game/minigames/ghost_chaser/ghost_chaser_boss_model.h"
#include "game/minigames/ghost_chaser/ghost_chaser_hall.h"
#include "game/ui/gameplay_scene.h"

namespace game {

// The halls come from their data files; the minigame joins the catalogue only with at least one,
// and only when its bosses can move (without their controller they would never end their
// entrance, and the match would never start).
void RegisterGhostChaserScenes(engine::core::SceneRegistry& scenes) {
  if (!ghost_chaser::BossControllerLoads()) {
    engine::platform::log::Failure("RegisterGhostChaserScenes", "the boss controller does not load; the hall is not offered");
    return;
  }
  const std::vector<ghost_chaser::HallData> halls = ghost_chaser::LoadHalls(ghost_chaser::HallsDir());
  if (halls.empty()) {
    engine::platform::log::Failure("RegisterGhostChaserScenes", "no hall in " + ghost_chaser::HallsDir());
    return;
  }
  for (const ghost_chaser::HallData& h : halls) RegisterMapTemplate(h.name, ghost_chaser::HallTemplate(h));
  RegisterMinigameScene(scenes, Minigame::GhostChaser);
}

}  // namespace game
