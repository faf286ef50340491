/*
 * Grants an ad-free window in return for a rewarded ad and closes the popup. The button asks for
 * the ad, and the reward callback stamps the start time into the save, writes it out and starts
 * the home form's countdown. When the game options answer choices, a routine closes the offer
 * instead.
 */
#include "game/ui/popup_no_ads.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/autoplay.h"
#include "game/audio/sound_manager.h"
#include "game/core/data_manager.h"
#include "game/core/game_options.h"
#include "game/services/firebase_manager.h"
#include "game/services/max_manager.h"
#include "game/ui/form_home.h"
#include "game/ui/scene_manager.h"

namespace game {

// Splits the time into a day and the seconds left over, so both fit 32-bit fields. If 90000 falls
// on day 1, the second stored is 90000 - 86400 = 3600.
void StartNoAdsWindow(GameSave& save, long long localSeconds) {
  save.dayNoAds = static_cast<std::int32_t>(engine::time::DayNumber(localSeconds));
  save.secondNoAds = static_cast<std::int32_t>(localSeconds - static_cast<long long>(save.dayNoAds) * 86400);
}

void Popup_NoAds::Show() {
  PopupBase::Show();
  if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_reward_offer("NoAds", "NoAds");
  GameOptions* options = world().Service<GameOptions>();
  if (options != nullptr && options->answersChoices()) {
    engine::time::StartRoutine(*this, I_Autoplay(), "Popup_NoAds.I_Autoplay");
  }
}

void Popup_NoAds::BtnNoAds() {
  SoundManager::PlayClick();
  MaxManager* max = MaxManager::ins();
  if (max == nullptr) return;
  // The reward may arrive after the popup is gone, so the callback holds a handle and checks it
  // instead of capturing this.
  engine::core::Handle<Popup_NoAds> self(this);
  max->ShowRewardedAd(
      "NoAds", "NoAds",
      [self] {
        Popup_NoAds* p = self.get();
        DataManager* dm = DataManager::existing();
        if (p == nullptr || dm == nullptr || !dm->gameSave) return;
        long long now = 0;
        // The world's clock takes precedence over the system clock, so a world that supplies its
        // own time also decides when the window starts.
        if (const auto* clock = p->world().Service<engine::time::WallClock>()) {
          now = clock->LocalSeconds();
        } else {
          now = engine::time::SystemWallClock().LocalSeconds();
        }
        StartNoAdsWindow(*dm->gameSave, now);
        // The window is paid for with an ad: it holds across a restart within its minutes.
        dm->SaveGame();
        SceneManager* sm = SceneManager::ins();
        // Comes after the window is stamped, and is skipped when the current home form is absent
        // or of another type.
        if (auto* home = sm != nullptr ? dynamic_cast<Form_Home*>(sm->formHome.get()) : nullptr) home->CountdownNoAds();
        p->Close(true);
      },
      nullptr);
}

void Popup_NoAds::BtnClose() {
  SoundManager::PlayClick();
  Close(true);
}

engine::time::Routine Popup_NoAds::I_Autoplay() {
  co_await engine::time::WaitRealSeconds(1.0);
  // The popup may have been closed during the wait, so the state is checked again before acting.
  if (!isOpened) co_return;
  engine::platform::log::Info("Autoplay: the no-ads offer closed");
  if (btn_Close) {
    co_await engine::ui::TapButton(btn_Close);
  } else {
    BtnClose();
  }
}

}  // namespace game
