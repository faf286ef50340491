#include "game/minigames/slither/slither_scenes.h"

#include "engine/platform/log.h"
#include "game/match/map_templates.h"
#include "game/minigames/slither/slither_arena.h"
#include "game/ui/gameplay_scene.h"

namespace game {

// The arenas come from their data files; the minigame joins the catalogue only with at least one.
void RegisterSlitherScenes(engine::core::SceneRegistry& scenes) {
  const std::vector<slither::ArenaData> arenas = slither::LoadArenas(slither::ArenasDir());
  if (arenas.empty()) {
    engine::platform::log::Failure("RegisterSlitherScenes", "no arena in " + slither::ArenasDir());
    return;
  }
  for (const slither::ArenaData& a : arenas) RegisterMapTemplate(a.name, slither::ArenaTemplate(a));
  RegisterMinigameScene(scenes, Minigame::Slither);
}

}  // namespace game
