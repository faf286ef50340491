#pragma once
// The trophy scene, loaded by name when a win completes the ladder and from the home screen.
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace game {

inline constexpr const char* kTrophyScene = "Scene_NangCup";

// The stage, the character with the trophy, the effects and the reward screen.
void BuildSceneNangCup(engine::core::World& world);

// The ceremony's entry in the scene table.
void RegisterTrophyScenes(engine::core::SceneRegistry& scenes);

}  // namespace game
