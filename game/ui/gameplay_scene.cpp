/*
 * Puts together a minigame's playable scene in code. BuildMatchScene creates the player early,
 * because the camera rig, the form and the confetti are all attached to it, and then fills in the
 * form's links. RegisterMinigameScene wraps this in a builder kept under the minigame's scene
 * name, so the objects are created when that builder runs.
 */
#include "game/ui/gameplay_scene.h"

#include "engine/core/object.h"
#include "game/core/game_options.h"
#include "game/match/effects.h"
#include "game/match/indicator.h"
#include "game/match/match_scene.h"
#include "game/match/player.h"
#include "game/match/ui_fake_joystick.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/look.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screen_builders.h"

namespace game {

void BuildMatchScene(engine::core::World& world, SceneManager& sm, Minigame minigame) {
  AddMatchSystems(world);
  Player& player = BuildPlayer(world, {0.0f, 0.05f, 0.0f});
  BuildCameraRig(world, player.object());
  Form_Gameplay& form = BuildFormGameplay(world, sm, minigame);
  form.player = &player;
  // The drag stick is optional: without its canvas the scene is built without one.
  if (sm.canvas_Joystick) BuildFakeJoystick(*sm.canvas_Joystick, minigame);
  engine::core::Object& ind = world.Instantiate(IndicatorTemplate(), sm.canvas_Indicator.get());
  form.indicatorPlayer = ind.GetComponent<Indicator>();
  // The winner's confetti: paper showering from above the player, shown once (ShowConfetti).
  engine::core::Object& confetti = world.CreateObject("ConfetiFx", &player.object());
  confetti.SetLocalPosition({0.0f, 3.5f, 0.0f});
  const glm::vec4 pairs[3][2] = {{look::kRed, look::kYellow}, {look::kBlue, look::kGreen}, {{1.0f, 0.5f, 0.8f, 1.0f}, look::kOrange}};
  for (const auto& pair : pairs) {
    engine::render::ParticleSettings s = ConfettiPaper(pair[0], pair[1]);
    s.playOnEnable = true;
    s.duration = 1.0f;
    // Each colour pair throws 40 pieces at once and 25 more after 0.35 seconds, so 195 over the
    // three pairs.
    s.bursts = {{0.0f, 40}, {0.35f, 25}};
    s.lifetime = {2.2f, 3.2f};
    s.speed = {1.0f, 3.0f};
    s.size = {0.1f, 0.18f};
    s.gravity = {0.0f, -2.0f, 0.0f};
    s.shape = engine::render::ParticleSettings::Shape::Sphere;
    s.shapeRadius = 1.6f;
    world.CreateObject("Paper", &confetti).AddComponent<engine::render::ParticleSystem>(s);
  }
  // The systems play on enable, so the inactive parent holds the shower back until the form
  // activates it.
  confetti.SetActive(false);
  form.confetiFx = &confetti;
}

void RegisterMinigameScene(engine::core::SceneRegistry& scenes, Minigame minigame) {
  // The minigame is captured by value because the builder runs after this function has returned.
  scenes.Register(MinigameSceneName(minigame), [minigame](engine::core::World& world) {
    ProvideRunOptions(world);
    SceneManager& sm = BuildSceneManager(world);
    BuildMatchScene(world, sm, minigame);
  });
}

}  // namespace game
