#pragma once
// Map templates by name: each map of the catalogue names the template that builds its match
// controller and level. Minigames register theirs; a name nobody registered plays the test
// arena, so a minigame whose maps are not built yet still has a match.
#include <string>

#include "engine/core/scene.h"

namespace game {

// The map every name nobody registered plays: the stand-in arena.
inline constexpr const char* kStandInMap = "test_arena";

void RegisterMapTemplate(const std::string& name, engine::core::Template tmpl);
// The template for `name`, or null.
const engine::core::Template* FindMapTemplate(const std::string& name);

}  // namespace game
