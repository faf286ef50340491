/*
 * Offers a revive and settles it exactly one way, with decided_ as the gate: Show clears it, and
 * the gold button, the ad callback, the lose button and the countdown check it before they act.
 * Show prices the offer, takes a pause hold in this popup's name and starts I_Countdown, which
 * calls CountTime after each real second. Revived and Lose are the two endings; both set decided_,
 * close the popup and release the hold. isWacthingVideoAds is the other shared state: while it is
 * set the countdown routine keeps waking, but CountTime takes nothing off the time.
 */
#include "game/ui/popup_revive.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/platform/log.h"
#include "engine/tween/tweens.h"
#include "engine/ui/autoplay.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_object.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/core/shown.h"
#include "game/match/minigame_manager.h"
#include "game/match/player.h"
#include "game/services/firebase_manager.h"
#include "game/services/max_manager.h"
#include "game/services/plugin_manager.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/scene_manager.h"

namespace game {

namespace log = engine::platform::log;
using engine::core::Handle;
using engine::core::Object;

namespace {

// Reads as 0 while no save is loaded, so a positive price then counts as unaffordable.
int Gold() {
  const DataManager* dm = DataManager::existing();
  return dm != nullptr && dm->gameSave ? dm->gameSave->gold : 0;
}

// Used on the paths that lose the match; does nothing without a form or a player.
void ClearDying() {
  if (Form_Gameplay* form = Form_Gameplay::ins(); form != nullptr && form->player) {
    form->player->isAnimationDyning = false;
  }
}

// Show pauses this sound and Revived resumes it; Lose leaves it paused.
void SetLastSeconds(bool playing) {
  Form_Gameplay* form = Form_Gameplay::ins();
  if (form == nullptr || !form->soundLast10Serconds) return;
  if (playing) {
    form->soundLast10Serconds->UnPause();
  } else {
    form->soundLast10Serconds->Pause();
  }
}

// Names the match for the ad request and the revive event. The running arena's minigame wins;
// while it is None, or there is no manager, the form's own choice is used.
std::string MinigameOfMatch() {
  if (Form_Gameplay* form = Form_Gameplay::ins()) {
    // A stand-in arena (a minigame without maps yet) plays for the screen's minigame.
    if (form->minigameManager && form->minigameManager->minigame != Minigame::None) {
      return std::string(MinigameName(form->minigameManager->minigame));
    }
    return std::string(MinigameName(form->minigameCur));
  }
  return std::string(MinigameName(Minigame::None));
}

}  // namespace

// With a start and an increase of 100, the revives cost 100, 200, 300 and then stay at 300,
// because 3 * 100 + 100 = 400 hits kCostCap. A result of 0 or -1 means gold cannot buy the revive:
// Show hides both gold buttons and Btn_ReviveByGold refuses. Negative prices are raised to -1
// before the cast, since converting an out-of-range floating value to int is undefined.
int Popup_Revive::CostRevive(int amountRevive, std::int64_t costStart, std::int64_t costIncrease) {
  // Wide enough for any pair of 32-bit remote values; clamped before it narrows.
  const long double price = static_cast<long double>(amountRevive) * static_cast<long double>(costIncrease) +
                            static_cast<long double>(costStart);
  if (price >= kCostCap) return kCostCap;
  if (price <= 0) return static_cast<int>(std::max<long double>(price, -1.0L));
  return static_cast<int>(price);
}

void Popup_Revive::OnCreate() { idPopup = PopupUI::Popup_Revive; }

void Popup_Revive::Show() {
  // A second request while this one is undecided would restart the countdown under the player.
  if (isOpened && object().activeSelf() && !decided_) return;
  decided_ = false;
  PopupBase::Show();
  SceneManager* sm = SceneManager::ins();
  Form_Gameplay* form = Form_Gameplay::ins();
  // With timeCur at 2 or less the match is lost at once. This branch leaves before the pause hold
  // and the countdown are started, so it has neither to undo, and setting decided_ keeps the guard
  // at the top from blocking a later Show.
  if (form != nullptr && form->timeCur <= 2) {
    decided_ = true;
    ClearDying();
    if (sm != nullptr) sm->ShowPopup_EndGame(false, 0.0f);
    Close();
    return;
  }
  time = kStartTime;
  if (txt_Time) txt_Time->SetText(std::to_string(time));
  if (sm != nullptr) SetShown(sm->obj_Gold, true);
  goldOld = Gold();
  const PluginManager* pm = PluginManager::ins();
  costRevive = CostRevive(form != nullptr ? form->amountRevive : 0, pm != nullptr ? pm->CostReviveStart : 100,
                          pm != nullptr ? pm->CostReviveIncrease : 100);
  // The coin beside it says what is paid; a currency sign would read as money.
  const std::string price = std::to_string(costRevive);
  if (txt_GoldOn) txt_GoldOn->SetText(price);
  if (txt_GoldOff) txt_GoldOff->SetText(price);
  // Gold is not on offer, so the ad button pulses to draw the eye instead.
  if (costRevive <= 0) {
    SetShown(obj_BtnReviveGold_On, false);
    SetShown(obj_BtnReviveGold_Off, false);
    if (Object* ad = twn_BtnRevive.get()) {
      // An endless pulse from an earlier opening may still be running. It is killed and the scale
      // put back to 1 so that pulses neither stack nor start from a half-grown size. The new one
      // runs on real time because the game is about to be paused.
      engine::tween::KillTweensOf(*ad);
      ad->SetLocalScale(glm::vec3(1.0f));
      engine::tween::Scale(*ad, glm::vec3(1.08f, 1.08f, 1.0f), 0.4)
          .SetLoops(-1, engine::tween::LoopType::Yoyo)
          .SetRealTime();
    }
  } else {
    // Exactly one of the two gold buttons shows. Holding just the price is enough: 200 gold buys a
    // revive at 200.
    const bool affordable = Gold() >= costRevive;
    SetShown(obj_BtnReviveGold_On, affordable);
    SetShown(obj_BtnReviveGold_Off, !affordable);
  }
  if (soundCountdown) soundCountdown->PlaySound(0);
  // A countdown from an earlier opening may still be inside its one-second wait. With decided_
  // false again it would carry on, and two routines would take seconds off the same time.
  engine::time::StopRoutine(*this, countdown_);
  countdown_ = engine::time::StartRoutine(*this, I_Countdown(), "Popup_Revive.I_Countdown");
  if (sm != nullptr) {
    sm->HoldPause(this, true, false);
    // A timed block counts game time and would never run out during the pause, leaving these
    // buttons dead until the countdown loses the match.
    if (!sm->isBlockInput && sm->timeBlock > 0.0f) {
      sm->timeBlock = 0.0f;
      sm->BlockInput(false);
    }
  }
  // Revived leaves this flag set, and a leftover true would stop CountTime from ever counting in
  // this opening.
  isWacthingVideoAds = false;
  SetLastSeconds(false);
  if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_reward_offer("Revive", "");
  log::Infof("Revive offered for {} gold", costRevive);
  const GameOptions* options = world().Service<GameOptions>();
  if (options != nullptr && options->answersChoices()) {
    engine::time::StartRoutine(*this, I_Autoplay(), "Popup_Revive.I_Autoplay");
  }
}

// The choice can fall during the wait, so decided_ is tested again before the step is counted.
engine::time::Routine Popup_Revive::I_Countdown() {
  while (!decided_) {
    co_await engine::time::WaitRealSeconds(kCountdownStep);
    if (decided_) co_return;
    CountTime();
  }
}

void Popup_Revive::CountTime() {
  // An ad in progress freezes the time where it stands; if the ad falls through, counting goes on
  // from the same number.
  if (isWacthingVideoAds || decided_) return;
  if (engine::ui::Image* free = image_ButtonFree.get()) {
    MaxManager* max = MaxManager::ins();
    const bool ready = max != nullptr && max->isRewardedVideoAvailable();
    // The button keeps its own colour while an ad is ready, and only dims while none is.
    if (!colorButtonFree_) colorButtonFree_ = free->color();
    // The tint is worked out from the stored colour, not the current one, so repeated dimming does
    // not add up: a channel of 1.0 stays at 0.6 on each tick instead of sinking to 0.36. Alpha is
    // kept.
    const glm::vec4 own = *colorButtonFree_;
    free->SetColor(ready ? own : glm::vec4(glm::vec3(own) * 0.6f, own.a));
  }
  time -= 1;
  if (time >= 0) {
    if (txt_Time) txt_Time->SetText(std::to_string(time));
    if (soundCountdown) soundCountdown->PlaySound(0);
  }
  // From 3, the ticks give 2, 1, 0 and -1, so the match is lost about four seconds after opening,
  // with 0 on screen during the last one.
  if (time == -1) Lose();
}

void Popup_Revive::Lose() {
  if (decided_) return;
  decided_ = true;
  Close();
  ClearDying();
  SceneManager* sm = SceneManager::ins();
  if (sm == nullptr) return;
  // The hold goes before the end screen opens, so that screen does not start under this popup's
  // pause.
  sm->HoldPause(this, false, false);
  sm->ShowPopup_EndGame(false, 0.0f);
}

void Popup_Revive::Btn_LoseIt() {
  if (decided_) return;
  SoundManager::PlayClick();
  Lose();
}

// Does not test decided_ itself, so callers must do so first; a second call would charge and count
// the revive twice.
void Popup_Revive::Revived(bool byAd) {
  decided_ = true;
  Form_Gameplay* form = Form_Gameplay::ins();
  if (form != nullptr) form->amountRevive += 1;
  if (!byAd) {
    if (DataManager* dm = DataManager::existing()) {
      // costRevive was fixed in Show, so the player pays the price on the button even though
      // amountRevive has just gone up.
      dm->ChangeGold(-costRevive, "Revive", true, true);
    }
    log::Infof("Gold spent: {} (Revive)", costRevive);
  }
  SetLastSeconds(true);
  Close();
  SceneManager* sm = SceneManager::ins();
  if (sm != nullptr) sm->HoldPause(this, false, false);
  if (actionRevive) {
    // The action is moved out and the member cleared before the call, so it runs once, and a new
    // action set from inside it is not wiped afterwards.
    auto action = std::move(actionRevive);
    actionRevive = nullptr;
    action();
  }
  if (sm != nullptr) SetShown(sm->obj_Gold, false);
  if (FirebaseManager* fb = FirebaseManager::ins()) {
    const DataManager* dm = DataManager::existing();
    const int ended = dm != nullptr && dm->gameSave ? dm->gameSave->levelEnded : 0;
    fb->level_revive(MinigameOfMatch(), form != nullptr ? form->rankCur : 0, form != nullptr ? form->mapCur : 0,
                     ended + 1, form != nullptr ? form->timeCur : 0, byAd);
  }
  log::Infof("Player revived ({})", byAd ? "advertisement" : "gold");
}

void Popup_Revive::Btn_ReviveByGold() {
  if (decided_) return;
  SoundManager::PlayClick();
  isWacthingVideoAds = true;
  if (costRevive <= 0 || Gold() < costRevive) return;
  Revived(false);
}

// The flag is raised before the ad is requested so that the countdown cannot lose the match behind
// it.
void Popup_Revive::Btn_ReviveByAds() {
  if (decided_) return;
  SoundManager::PlayClick();
  isWacthingVideoAds = true;
  MaxManager* max = MaxManager::ins();
  if (max == nullptr) {
    isWacthingVideoAds = false;
    return;
  }
  // The callbacks may come after the popup is destroyed. The handle then tests false, where a
  // captured this would dangle; the decided_ test also drops a result that arrives after the
  // outcome is settled.
  Handle<Popup_Revive> self(this);
  max->ShowRewardedAd(
      "Revive", "Revive_" + MinigameOfMatch(),
      [self] {
        if (self && !self->decided_) self->Revived(true);
      },
      [self] {
        if (self && !self->decided_) self->isWacthingVideoAds = false;
      });
}

// Autoplay: the first revive of a match is bought with gold when the player can afford it;
// otherwise the match is let go.
engine::time::Routine Popup_Revive::I_Autoplay() {
  // Real time, since the game clock stands still under the pause hold.
  co_await engine::time::WaitRealSeconds(0.8);
  if (decided_) co_return;
  // The steering finger is frozen down with the paused match; a tap needs it up.
  if (auto* pointer = world().Service<engine::input::Pointer>(); pointer != nullptr && pointer->pressed()) {
    pointer->Push({engine::input::PointerEvent::Kind::Up, pointer->position()});
    // Gives the lifted finger a frame to be processed before the tap goes down.
    co_await engine::time::WaitNextFrame{};
  }
  Form_Gameplay* form = Form_Gameplay::ins();
  // Gold is tried only while amountRevive is 0, and only if Show left the affordable button
  // visible.
  const bool firstRevive = form == nullptr || form->amountRevive == 0;
  // A tap can be lost right after the steering finger lifts: tap again while undecided.
  const bool byGold = firstRevive && obj_BtnReviveGold_On && obj_BtnReviveGold_On->activeInHierarchy();
  for (int attempt = 0; attempt < 3 && byGold && !decided_; ++attempt) {
    co_await engine::ui::TapButton(btn_ReviveByGold);
    co_await engine::time::WaitRealSeconds(0.1);
  }
  // Also the way out when the gold taps did not settle anything; once decided_ is set, neither
  // loop taps again.
  for (int attempt = 0; attempt < 3 && !decided_; ++attempt) {
    co_await engine::ui::TapButton(btn_LoseIt);
    co_await engine::time::WaitRealSeconds(0.1);
  }
}

}  // namespace game
