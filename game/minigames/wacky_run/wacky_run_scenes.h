#pragma once
// The minigame's entry in the scene table: its map templates and its scene.
#include <string>

#include "engine/core/scene.h"

namespace game {

// With no loadable course in `mapsDir` the race logs its folder and stays out of the scene
// table, and so out of the rotation.
void RegisterWackyRunScenes(engine::core::SceneRegistry& scenes, const std::string& mapsDir);
void RegisterWackyRunScenes(engine::core::SceneRegistry& scenes);

}  // namespace game
