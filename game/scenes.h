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

}  // namespace game
