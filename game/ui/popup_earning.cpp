/*
 * Pays out offline gold, either the plain amount or the larger one after a rewarded advertisement.
 * Both buttons lead to Collect, which blocks input and reaches Pay through the gem effect or a
 * timed wait. Pay changes the save, and when the counter has finished its callback unblocks input
 * and closes the popup.
 */
#include "game/ui/popup_earning.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/autoplay.h"
#include "game/audio/sound_manager.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/match/effects.h"
#include "game/services/firebase_manager.h"
#include "game/services/max_manager.h"
#include "game/ui/scene_manager.h"

namespace game {

void Popup_Earning::Show() {
  PopupBase::Show();
  collecting_ = false;
  if (GameManager::exists()) GameManager::ins()->isShowOfflineEarning = false;
  DataManager* dm = DataManager::existing();
  // Read before the payment, so that Pay can hand the counter the old amount to start from.
  goldOld = dm != nullptr && dm->gameSave ? dm->gameSave->gold : 0;
  if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_reward_offer("Offline Earning", "Offline Earning");
  if (engine::ui::Text* t = txt_Gold_X3.get()) t->SetText("+" + std::to_string(goldEarningAdsReward));
  if (engine::ui::Text* t = txt_Gold_Collect.get()) t->SetText(std::to_string(goldEarning));
  GameOptions* options = world().Service<GameOptions>();
  if (options != nullptr && options->answersChoices()) {
    engine::time::StartRoutine(*this, I_Autoplay(), "Popup_Earning.I_Autoplay");
  }
}

void Popup_Earning::BtnCollect() {
  SoundManager::PlayClick();
  Collect(goldEarning, "OfflineEarning", btn_Collect ? &btn_Collect->object() : nullptr);
}

void Popup_Earning::BtnX3Reward() {
  SoundManager::PlayClick();
  if (collecting_) return;
  MaxManager* max = MaxManager::ins();
  if (max == nullptr) return;
  // The popup may be gone when the advertisement ends, so the callback holds a handle instead of
  // this. Collect then checks again whether the popup is open and unpaid.
  engine::core::Handle<Popup_Earning> self(this);
  max->ShowRewardedAd(
      "OfflineEarning", "OfflineEarning",
      [self] {
        if (Popup_Earning* p = self.get()) {
          p->Collect(p->goldEarningAdsReward, "X3OfflineEarning", p->btn_X3 ? &p->btn_X3->object() : nullptr);
        }
      },
      nullptr);
}

// The label is kept as a bare pointer until Pay runs later, so it must outlive this call; the
// string literals passed here do.
void Popup_Earning::Collect(int amount, const char* label, engine::core::Object* from) {
  // One payment per opening, however often the buttons are pressed meanwhile.
  if (collecting_ || !isOpened) return;
  collecting_ = true;
  SceneManager* sm = SceneManager::ins();
  if (sm != nullptr) sm->BlockInput(true);
  EffectGem* gems = effectGem.get();
  engine::core::Object* target = sm != nullptr ? sm->iconGold.get() : nullptr;
  // The flight needs an effect, a button to start from and a counter to reach. If one is missing,
  // the wait leads to the same Pay.
  if (gems != nullptr && from != nullptr && target != nullptr) {
    engine::core::Handle<Popup_Earning> self(this);
    gems->ShowEffect(amount, from->position(), target->position(), [self, amount, label] {
      if (Popup_Earning* p = self.get()) p->Pay(amount, label);
    });
    return;
  }
  engine::time::StartRoutine(*this, I_Wait(amount, label), "Popup_Earning.I_Wait");
}

engine::time::Routine Popup_Earning::I_Wait(int amount, const char* label) {
  co_await engine::time::WaitRealSeconds(flySeconds);
  Pay(amount, label);
}

void Popup_Earning::Pay(int amount, const char* label) {
  DataManager* dm = DataManager::existing();
  // Without a save record nothing is paid, but the popup still goes on to close.
  if (dm != nullptr && dm->gameSave) {
    dm->gameSave->timeOfflineEarning = dm->Today();
    dm->ChangeGold(amount, label, true, false);
  }
  engine::core::Handle<Popup_Earning> self(this);
  auto done = [self] {
    // Outside the handle test, so input is released even if the popup no longer exists.
    if (SceneManager* sm = SceneManager::ins()) sm->BlockInput(false);
    if (Popup_Earning* p = self.get()) {
      p->collecting_ = false;
      p->Close(true);
    }
  };
  if (SceneManager* sm = SceneManager::ins()) {
    sm->OpenTweenGem(sm->txt_UIMoney, goldOld, done);
  } else {
    done();
  }
}

engine::time::Routine Popup_Earning::I_Autoplay() {
  co_await engine::time::WaitRealSeconds(1.0);
  // The popup may have been closed during the wait.
  if (!isOpened) co_return;
  engine::platform::log::Info("Autoplay: offline earning collected");
  // Taps the button where there is one, and otherwise calls its handler directly.
  if (btn_Collect) {
    co_await engine::ui::TapButton(btn_Collect);
  } else {
    BtnCollect();
  }
}

}  // namespace game
