#pragma once
// The minigame's entry in the scene table: its map templates and its scene.
#include "engine/core/scene.h"

namespace game {

void RegisterHitAndRunScenes(engine::core::SceneRegistry& scenes);

}  // namespace game
