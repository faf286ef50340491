#pragma once
// A minigame's scene on the gameplay screen: the match's systems, light, camera rig and player
// (game/match/match_scene.h), then the form, which creates the match from the minigame's map
// (the stand-in arena while the map is not built), the drag stick and the player's indicator.
#include "engine/core/world.h"
#include "game/core/enums.h"

namespace game {

class SceneManager;

void BuildMatchScene(engine::core::World& world, SceneManager& sm, Minigame minigame);

}  // namespace game
