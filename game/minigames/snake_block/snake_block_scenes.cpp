#include "game/minigames/snake_block/snake_block_scenes.h"

#include "engine/platform/log.h"
#include "game/match/map_templates.h"
#include "game/minigames/snake_block/snake_block_field.h"
#include "game/ui/gameplay_scene.h"

namespace game {

// Every field file is a map template under its own name; the minigame joins the scene table only
// with at least one field (a bad file is left out, logged).
void RegisterSnakeBlockScenes(engine::core::SceneRegistry& scenes) {
  const std::vector<SnakeBlock_FieldData> fields = LoadSnakeBlockFields(SnakeBlockMapsDir());
  if (fields.empty()) {
    engine::platform::log::Failure("RegisterSnakeBlockScenes", "no field in " + SnakeBlockMapsDir());
    return;
  }
  for (const auto& f : fields) RegisterMapTemplate(f.name, SnakeBlockTemplate(f));
  RegisterMinigameScene(scenes, Minigame::SnakeBlock);
  engine::platform::log::Infof("SnakeBlock: {} fields", fields.size());
}

}  // namespace game
