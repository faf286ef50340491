#pragma once
// The table of the game's scenes by name.
#include "engine/core/scene.h"

namespace game {

inline constexpr const char* kFirstScene = "Form_Loading";

void RegisterScenes(engine::core::SceneRegistry& scenes);

}  // namespace game
