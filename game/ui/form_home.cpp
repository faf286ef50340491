#include "game/ui/form_home.h"

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "game/audio/sound_manager.h"
#include "game/core/game_options.h"
#include "game/ui/autoplay.h"
#include "game/ui/scene_manager.h"

namespace game {

void Form_Home::Show() {
  FormBase::Show();
  GameOptions* options = world().Service<GameOptions>();
  if (options != nullptr && options->autoplay) engine::time::StartRoutine(*this, I_Autoplay(), "Form_Home.I_Autoplay");
}

engine::time::Routine Form_Home::I_Autoplay() {
  co_await engine::time::WaitSeconds(1.5);
  engine::platform::log::Info("Autoplay: play pressed on the home screen");
  if (btn_Play) {
    co_await TapButton(btn_Play);
  } else {
    Btn_Play();
  }
}

void Form_Home::Btn_Play() {
  SoundManager::PlayClick();
  if (SceneManager* sm = SceneManager::ins()) sm->ChangeForm_Gameplay(0.0f);
}

}  // namespace game
