#pragma once
// The trophy scene, loaded by name when a win completes the ladder and from the home screen.
#include "engine/core/scene.h"
#include "engine/core/world.h"

namespace game {

inline constexpr const char* kTrophyScene = "Scene_NangCup";

// The stage, the character with the trophy, the effects and the reward screen.
void BuildSceneNangCup(engine::core::World& world);

// The ceremony's pictures drawn in code (the coin, the bank note), drawn once; any thread may
// draw them first, so a worker can have them ready before the ceremony's first visit.
void DrawCeremonyPictures();

// The ceremony's entry in the scene table.
void RegisterTrophyScenes(engine::core::SceneRegistry& scenes);

}  // namespace game
