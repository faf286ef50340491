#pragma once
// A minigame's scene on the gameplay screen: the match's systems, light, camera rig and player
// (game/match/match_scene.h), then the form, which creates the match from the minigame's map
// (the stand-in arena while the map is not built), the drag stick and the player's indicator.
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "game/core/enums.h"

namespace game {

class SceneManager;

void BuildMatchScene(engine::core::World& world, SceneManager& sm, Minigame minigame);

// Registers the scene "<value>_<Name>" of `minigame`: the run's options, the screen manager and
// the match scene above. A minigame's own registration calls it once its maps are registered.
void RegisterMinigameScene(engine::core::SceneRegistry& scenes, Minigame minigame);

}  // namespace game
