#include "game/minigames/platform_push/platform_push_scenes.h"

#include "engine/platform/log.h"
#include "game/match/map_templates.h"
#include "game/minigames/platform_push/platform_push_floors.h"
#include "game/ui/gameplay_scene.h"

namespace game {

// The floors come from their data files; the minigame joins the catalogue only with at least one.
void RegisterPlatformPushScenes(engine::core::SceneRegistry& scenes) {
  const std::vector<platform_push::FloorData> floors = platform_push::LoadFloors(platform_push::FloorsDir());
  if (floors.empty()) {
    engine::platform::log::Failure("RegisterPlatformPushScenes", "no floor in " + platform_push::FloorsDir());
    return;
  }
  for (const platform_push::FloorData& f : floors) RegisterMapTemplate(f.name, platform_push::FloorTemplate(f));
  RegisterMinigameScene(scenes, Minigame::PlatformPush);
}

}  // namespace game
