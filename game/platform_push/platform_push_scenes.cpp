#include "game/scenes.h"

namespace game {

// The floors are not built yet: the minigame stays out of the catalogue until they are.
void RegisterPlatformPushScenes(engine::core::SceneRegistry& scenes) {}

}  // namespace game
