#include "game/ui/gameplay_scene.h"

#include "engine/core/object.h"
#include "game/core/game_options.h"
#include "game/match/indicator.h"
#include "game/match/match_scene.h"
#include "game/match/player.h"
#include "game/match/ui_fake_joystick.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screen_builders.h"

namespace game {

void BuildMatchScene(engine::core::World& world, SceneManager& sm, Minigame minigame) {
  AddMatchSystems(world);
  Player& player = BuildPlayer(world, {0.0f, 0.05f, 0.0f});
  BuildCameraRig(world, player.object());
  Form_Gameplay& form = BuildFormGameplay(world, sm, minigame);
  form.player = &player;
  if (sm.canvas_Joystick) BuildFakeJoystick(*sm.canvas_Joystick, minigame);
  engine::core::Object& ind = world.Instantiate(IndicatorTemplate(), sm.canvas_Indicator.get());
  form.indicatorPlayer = ind.GetComponent<Indicator>();
}

void RegisterMinigameScene(engine::core::SceneRegistry& scenes, Minigame minigame) {
  scenes.Register(MinigameSceneName(minigame), [minigame](engine::core::World& world) {
    ProvideRunOptions(world);
    SceneManager& sm = BuildSceneManager(world);
    BuildMatchScene(world, sm, minigame);
  });
}

}  // namespace game
