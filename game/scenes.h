#pragma once
// The table of the game's scenes by name: the loading scene with the persistent managers, the
// home screen, and one scene per minigame named "<value>_<Name>".
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "game/core/enums.h"

namespace game {

inline constexpr const char* kFirstScene = "Form_Loading";

void RegisterScenes(engine::core::SceneRegistry& scenes);

// A minigame's scene: the gameplay screen over the match its map template builds.
void RegisterMinigameScene(engine::core::SceneRegistry& scenes, Minigame minigame);
// Gives a scene's world the run's options (unless a test provided its own).
void ProvideRunOptions(engine::core::World& world);

// Each minigame and ceremony registers its own scenes and map templates.
void RegisterWackyRunScenes(engine::core::SceneRegistry& scenes);
void RegisterPlatformPushScenes(engine::core::SceneRegistry& scenes);
void RegisterHitAndRunScenes(engine::core::SceneRegistry& scenes);
void RegisterSidestepSlopeScenes(engine::core::SceneRegistry& scenes);
void RegisterSnakeBlockScenes(engine::core::SceneRegistry& scenes);
void RegisterSlitherScenes(engine::core::SceneRegistry& scenes);
void RegisterSkewerScurryScenes(engine::core::SceneRegistry& scenes);
void RegisterGhostChaserScenes(engine::core::SceneRegistry& scenes);
void RegisterOnTheCuttingBoardScenes(engine::core::SceneRegistry& scenes);
void RegisterTrophyScenes(engine::core::SceneRegistry& scenes);

}  // namespace game
