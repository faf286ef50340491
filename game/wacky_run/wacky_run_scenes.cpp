/*
 * Registers the WackyRun minigame's scene through the shared RegisterMinigameScene helper.
 */
#include "game/scenes.h"

namespace game {

void RegisterWackyRunScenes(engine::core::SceneRegistry& scenes) { RegisterMinigameScene(scenes, Minigame::WackyRun); }

}  // namespace game
