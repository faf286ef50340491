#include "game/scenes.h"

namespace game {

void RegisterTrophyScenes(engine::core::SceneRegistry& scenes) {}

}  // namespace game
