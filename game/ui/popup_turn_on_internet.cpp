/*
 * Answers whether there is a connection and runs the notice that holds the game paused until there
 * is one. Show takes a pause under the popup's own address, and BtnOK releases it only when
 * HasConnection agrees.
 */
#include "game/ui/popup_turn_on_internet.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/http.h"
#include "engine/platform/log.h"
#include "engine/ui/autoplay.h"
#include "game/audio/sound_manager.h"
#include "game/core/game_options.h"
#include "game/ui/scene_manager.h"

namespace game {

namespace {
// A function-local static exists from its first use, so a check can be set at any point of
// start-up.
std::function<bool()>& Check() {
  static std::function<bool()> check;
  return check;
}
}  // namespace

bool HasConnection() {
  if (Check()) return Check()();
  const std::string& network = RunOptions().network;
  // Any value other than "online" counts as offline.
  if (!network.empty()) return network == "online";
  return engine::platform::HasNetworkConnection();
}

void SetConnectionCheck(std::function<bool()> check) { Check() = std::move(check); }

void Popup_TurnOnInternet::OnCreate() { idPopup = PopupUI::None; }

void Popup_TurnOnInternet::Show() {
  PopupBase::Show();
  if (SceneManager* sm = SceneManager::ins()) {
    sm->HoldPause(this, true, true);
  }
  GameOptions* options = world().Service<GameOptions>();
  if (options != nullptr && options->answersChoices()) {
    engine::time::StartRoutine(*this, I_Autoplay(), "Popup_TurnOnInternet.I_Autoplay");
  }
}

void Popup_TurnOnInternet::BtnOK() {
  SoundManager::PlayClick();
  SceneManager* sm = SceneManager::ins();
  if (HasConnection()) {
    if (sm != nullptr) {
      // Uses the same holder as Show; a different one would leave the game paused.
      sm->HoldPause(this, false, true);
    }
    Close(true);
    // The "still offline" notice may be up from an earlier press and must go as well.
    if (sm != nullptr && sm->obj_RewardAdsNotAvailable && sm->obj_RewardAdsNotAvailable->activeSelf()) {
      sm->obj_RewardAdsNotAvailable->SetActive(false);
    }
    return;
  }
  if (sm != nullptr && sm->obj_RewardAdsNotAvailable && !sm->obj_RewardAdsNotAvailable->activeSelf()) {
    sm->obj_RewardAdsNotAvailable->SetActive(true);
  }
}

engine::time::Routine Popup_TurnOnInternet::I_Autoplay() {
  // The game is paused while this shows, so the policy waits on real time; it presses OK as a
  // person would, again and again, until the connection is back.
  while (isOpened) {
    // Scaled time stands still during the pause, so waiting on it would never end.
    co_await engine::time::WaitRealSeconds(2.0);
    if (!isOpened) break;
    engine::platform::log::Info("Autoplay: OK pressed on the turn-on-internet notice");
    if (btn_OK) {
      co_await engine::ui::TapButton(btn_OK);
    } else {
      BtnOK();
    }
  }
}

}  // namespace game
