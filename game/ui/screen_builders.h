#pragma once
// The screens of each scene, built in code: the screen manager with its canvases, blocker,
// waiting overlay and counters; the loading screen; the stand-in home screen; the stand-in
// gameplay screen; and the roulette popup's template.
#include <string>

#include "engine/core/scene.h"
#include "engine/platform/json.h"
#include "game/core/enums.h"

namespace engine::core {
class World;
}

namespace game {

class SceneManager;

// What the loading screen's authored fields hold (assets/catalog/form_loading.json).
struct FormLoadingContent {
  int idSkinFull_1 = -1, idSkinFull_2 = -1;
  int idSkinBody_1 = 0, idSkinBody_2 = 0;
  float speedLoading = 0.33f;
  // The entrance animations' steps (engine/ui/tween_animation.h); null for none.
  engine::platform::Json twn_Logo;
  engine::platform::Json twn_SelectCharacter;
};
FormLoadingContent LoadFormLoadingContent(const std::string& path);

SceneManager& BuildSceneManager(engine::core::World& world);
void BuildFormLoading(engine::core::World& world, SceneManager& sm, const FormLoadingContent& content);
// The text the first frame shows (the splash, and the loading form laid out under it) in the
// run's language as it stands, whose glyphs the start-up rasterises while the window opens.
std::string FirstFrameText();
// The splash screen on the loading layer.
engine::core::Object& BuildSplash(engine::core::World& world, SceneManager& sm);
void BuildFormHome(engine::core::World& world, SceneManager& sm);
void BuildGameplayStandIn(engine::core::World& world, SceneManager& sm, Minigame minigame);
engine::core::Template PopupSelectMiniGameTemplate();

}  // namespace game
