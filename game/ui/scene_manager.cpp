/*
 * Coordinates one scene's screens: it changes scenes after a delay, blocks input meanwhile, shows
 * or queues popups, combines pause requests and animates the gold counter. A change sets
 * isChangingForm, blocks input and schedules a load; a failed one goes through AbandonChange,
 * which gives the controls back. Popups are created on first request and kept in slots, and
 * OnFrame opens the queued ones when nothing else is open. OnFrame also turns the pause flags into
 * time scale and sound, so setting a flag takes effect there.
 */
#include "game/ui/scene_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/timer.h"
#include "engine/ui/text.h"
#include "game/audio/sound_manager.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/progression.h"
#include "game/services/firebase_manager.h"
#include "game/services/max_manager.h"
#include "game/services/plugin_manager.h"
#include "game/ui/form_base.h"
#include "game/ui/form_loading.h"
#include "game/ui/popup_base.h"
#include "game/ui/popup_select_minigame.h"

namespace game {

namespace log = engine::platform::log;
using engine::time::Routine;
using engine::time::Timer;
using engine::time::WaitSeconds;

void SceneManager::OnCreate() {
  Registration().Register(*this);
  DataManager::goldChanged().Connect(*this, [this](const GoldChange& change) {
    // Only the registered manager reacts, so another one that is still alive does not write to its
    // own counter. Changes that do not ask for a text reload are left to the counting animation.
    if (change.isReloadTextGold && ins() == this) SetGoldText(change.gold);
  });
}

void SceneManager::OnStart() {
  log::Infof("Scene '{}' loaded", world().currentScene());
  if (!GameManager::exists()) return;
  isChangingForm = false;
  if (GameManager::ins()->isFormLoading_Proccess && formCurrent) formCurrent->Show();
  DataManager* dm = DataManager::existing();
  if (dm != nullptr && dm->gameSave) {
    if (txt_UIMoney) txt_UIMoney->SetText(std::to_string(dm->gameSave->gold));
    if (obj_CupTxt) obj_CupTxt->SetText(std::to_string(dm->gameSave->amountWinAll));
  }
}

void SceneManager::OnFrame() {
  // While a scene is loading nothing is served, so a queued popup does not open on a screen that
  // is about to go.
  if (async && !async->isDone) return;
  ServeWaiting();
  AppOpenAdsManager* aoa = AppOpenAdsManager::ins();
  MaxManager* max = MaxManager::ins();
  if (aoa == nullptr || max == nullptr) return;
  if (engine::core::Object* waiting = obj_WaittingAds.get()) {
    waiting->SetActive(aoa->isStartWaittingAd || max->isStartWaitting_Inter || max->isStartWaitting_Reward);
  }
  if (!GameManager::exists()) return;
  if (auto* engine = engine::runtime::EngineOf(*this)) engine->clock().SetTimeScale(isPause || isPauseF5 ? 0.0 : 1.0);
  SoundManager::SetGlobalPause(world(), isPauseSound);
}

// Keeps one entry per holder, so holding twice still needs only one release. If A holds with sound
// and B without, both flags are on; when A releases, the game stays paused for B but the sound
// returns. The holder's address is only compared, never followed.
void SceneManager::HoldPause(const void* holder, bool hold, bool sound) {
  std::erase_if(pauseHolders, [&](const auto& h) { return h.first == holder; });
  if (hold) pauseHolders.emplace_back(holder, sound);
  isPause = !pauseHolders.empty();
  isPauseSound = std::any_of(pauseHolders.begin(), pauseHolders.end(), [](const auto& h) { return h.second; });
}

// ---------------------------------------------------------------------------------------------
// Form changes

void SceneManager::ChangeForm(const std::string& formNext, float time) {
  if (isChangingForm) return;
  // An unknown scene is refused before anything is blocked.
  if (!world().scenes().Has(formNext)) {
    log::Failure("ChangeForm", fmt::format("no scene named '{}'; staying on this screen", formNext));
    return;
  }
  isChangingForm = true;
  if (AppOpenAdsManager* aoa = AppOpenAdsManager::ins()) aoa->DropShowAOA();
  // The block outlasts the delay by half a second, which covers the moment when the load starts.
  BlockInput(time + 0.5f);
  // The name is captured by value, because the caller's string may be gone when the timer fires.
  Timer::Schedule(*this, time, [this, formNext] { LoadScene(formNext); });
}

void SceneManager::LoadScene(const std::string& name) {
  log::Infof("Loading scene '{}'", name);
  async = world().LoadSceneAsync(name);
  // After a successful start isChangingForm stays set, so further requests are refused while the
  // load runs.
  if (!async) AbandonChange(fmt::format("scene '{}' could not be loaded", name));
}

// Returns the screen to use after a change that cannot finish. The timed block is dropped at once,
// but a block set through BlockInput(bool) stays, since the blocker follows isBlockInput.
void SceneManager::AbandonChange(const std::string& why) {
  log::Failure("ChangeForm", why + "; the change is cancelled");
  isChangingForm = false;
  async.reset();
  timeBlock = 0.0f;
  if (engine::core::Object* blocker = obj_BlockInput.get()) blocker->SetActive(isBlockInput);
}

void SceneManager::LoadMinigame(Minigame m) {
  const std::string scene = MinigameSceneName(m);
  // ChangeForm_Gameplay has already blocked input by now, so a missing scene has to go through
  // AbandonChange and not simply return.
  if (!world().scenes().Has(scene)) {
    AbandonChange(fmt::format("minigame {} has no scene '{}'", MinigameName(m), scene));
    return;
  }
  LoadScene(scene);
}

Minigame SceneManager::NextMinigame() {
  DataManager* dm = DataManager::ins();
  GameManager* gm = GameManager::ins();
  if (dm == nullptr || gm == nullptr || !dm->gameSave) return Minigame::None;
  return game::NextMinigame(*dm->gameSave, gm->catalog.listMinigamesRandom);
}

// Chooses the next match in order of priority: a forced minigame, a replay of the current one,
// then the next in the rotation. Only the last goes through the roulette.
void SceneManager::ChangeForm_Gameplay(float time) {
  if (isChangingForm) return;
  GameManager* gm = GameManager::ins();
  DataManager* dm = DataManager::ins();
  if (gm == nullptr || dm == nullptr || !dm->gameSave) return;
  isChangingForm = true;
  BlockInput(time + 0.5f);
  GameSave& save = *dm->gameSave;
  const auto& rotation = gm->catalog.listMinigamesRandom;

  if (gm->levelCheat != Minigame::None) {
    const Minigame forced = gm->levelCheat;
    Timer::Schedule(*this, time, [this, forced] { LoadMinigame(forced); });
    return;
  }
  // The stored index is used only if it fits the current list. With 8 entries, 7 replays the last
  // one, while 8 falls through to the rotation; -1 means there is nothing to replay.
  const bool replay = !save.isRandomMinigameNext && save.idRandomMinigame != -1 &&
                      save.idRandomMinigame < static_cast<int>(rotation.size());
  if (replay) {
    const Minigame same = rotation[static_cast<std::size_t>(save.idRandomMinigame)];
    Timer::Schedule(*this, time, [this, same] { LoadMinigame(same); });
    return;
  }
  Timer::Schedule(*this, time, [this] {
    // The managers and the save are fetched anew because the delay has passed since the checks
    // above.
    GameManager* gm = GameManager::ins();
    DataManager* dm = DataManager::ins();
    if (gm == nullptr || dm == nullptr || !dm->gameSave) return AbandonChange("the managers are gone");
    GameSave& save = *dm->gameSave;
    PluginManager* pm = PluginManager::ins();
    const bool openBosses = pm != nullptr && pm->OpenMinigameTallmaWumbo;
    const Minigame next = NextInRotation(save, gm->catalog.listMinigamesRandom, openBosses);
    if (next == Minigame::None) return AbandonChange("the minigame rotation is empty");
    const int rank = RankOf(save.difficulty, gm->rankMinigame);
    const int map = MapOf(save, gm->catalog.arrayDatasMinigame, next, rank, gm->mapMinigame);
    if (FirebaseManager* fb = FirebaseManager::ins()) {
      fb->check_point(SaturatedAdd(save.levelEnded, 1), std::string(MinigameName(next)), rank, map);
    }
    auto* roulette = dynamic_cast<Popup_SelectMiniGame*>(ShowPopup_SelectMiniGame());
    const auto index = static_cast<std::size_t>(next);
    if (roulette == nullptr || index >= gm->catalog.arrayDatasMinigame.size()) {
      // Without the roulette the match still starts.
      LoadMinigame(next);
      return;
    }
    // The load waits for the roulette's callback, so the scene does not change until it has run.
    roulette->Active(gm->catalog.arrayDatasMinigame[index], [this, next] { LoadMinigame(next); });
  });
}

// ---------------------------------------------------------------------------------------------
// Input blocks

bool SceneManager::isInputBlocked() const {
  const engine::core::Object* blocker = obj_BlockInput.get();
  return blocker != nullptr && blocker->activeSelf();
}

// Two reasons can keep the blocker up: this flag and the timed block. Clearing the flag while time
// remains leaves the blocker active, and the countdown lowers it later.
void SceneManager::BlockInput(bool isBlock) {
  isBlockInput = isBlock;
  if (isBlock || timeBlock <= 0.0f) {
    if (engine::core::Object* blocker = obj_BlockInput.get()) blocker->SetActive(isBlock);
  }
}

void SceneManager::BlockInput(float second) {
  if (engine::core::Object* blocker = obj_BlockInput.get()) blocker->SetActive(true);
  // The longer block wins and times are not added: with 2 seconds left, a request for 1 changes
  // nothing.
  if (second > timeBlock) timeBlock = second;
  engine::time::StartRoutine(*this, I_BlockCountdown(), "SceneManager.I_BlockCountdown");
}

// Time is taken off in steps of half a second, so a block is rounded up: 0.8 goes to 0.3 and then
// to -0.2, and the blocker drops on the second step. If isBlockInput is set by then, it stays up.
Routine SceneManager::I_BlockCountdown() {
  for (;;) {
    co_await WaitSeconds(0.5);
    timeBlock -= 0.5f;
    if (timeBlock <= 0.0f) {
      timeBlock = 0.0f;
      if (!isBlockInput) {
        if (engine::core::Object* blocker = obj_BlockInput.get()) blocker->SetActive(false);
      }
      co_return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Popups

PopupBase* SceneManager::CreatePopup(engine::core::Handle<PopupBase>& slot, const engine::core::Template& tmpl,
                                     const char* name) {
  // Each slot keeps one popup, which is reused as long as it lives; the template is needed only
  // the first time.
  if (PopupBase* existing = slot.get()) return existing;
  if (!tmpl) {
    log::Failure("ShowPopup", fmt::format("no template for {}", name));
    return nullptr;
  }
  engine::core::Object& root = world().Instantiate(tmpl, popupCanvas.get());
  // The popup may sit below the template's root, so the whole instance is searched, and destroyed
  // again if it holds none.
  PopupBase* popup = root.GetComponentInChildren<PopupBase>(true);
  if (popup == nullptr) {
    log::Failure("ShowPopup", fmt::format("the template of {} holds no popup", name));
    world().Destroy(root);
    return nullptr;
  }
  slot = popup;
  return popup;
}

PopupBase* SceneManager::ShowPopup(engine::core::Handle<PopupBase>& slot, const engine::core::Template& tmpl,
                                   const char* name) {
  PopupBase* popup = CreatePopup(slot, tmpl, name);
  if (popup == nullptr) return nullptr;
  // A popup that is already showing is presented again and not queued. A non-empty queue also
  // makes newcomers wait, so they cannot overtake earlier ones in the gap between two popups.
  if (popup->waitsItsTurn && !popup->object().activeSelf() && (IsOpenPopUp() || !waiting_.empty())) {
    if (!IsWaiting(popup)) {
      log::Infof("Popup {} waits for the open one to close", name);
      waiting_.emplace_back(popup);
    }
    // The popup is returned even when it is only queued, so a non-null result does not mean it is
    // on screen.
    return popup;
  }
  Present(*popup);
  return popup;
}

// Brings a popup to the same starting state whether it is new or reused: full scale, last among
// its siblings and inactive, before Show takes over.
void SceneManager::Present(PopupBase& popup) {
  engine::core::Object& o = popup.object();
  o.SetLocalScale(glm::vec3(1.0f));
  o.SetAsLastSibling();
  o.SetActive(false);
  popup.Show();
}

bool SceneManager::IsWaiting(const PopupBase* popup) const {
  return popup != nullptr &&
         std::any_of(waiting_.begin(), waiting_.end(), [popup](const auto& h) { return h.get() == popup; });
}

bool SceneManager::HasWaitingPopup() const {
  // Entries of destroyed popups remain until ServeWaiting sweeps them out, so only living ones
  // count.
  return std::any_of(waiting_.begin(), waiting_.end(), [](const auto& h) { return h.alive(); });
}

// Runs the continuation at once when no popup is open or queued; otherwise ServeWaiting runs it
// after the last one has closed.
void SceneManager::AfterWaitingPopups(std::function<void()> next) {
  if (!next) return;
  if (!HasWaitingPopup() && !IsOpenPopUp()) {
    next();
    return;
  }
  afterWaiting_.push_back(std::move(next));
}

void SceneManager::ServeWaiting() {
  // A held popup may close as it opens (nothing left to offer): the next one follows at once.
  while (!IsOpenPopUp()) {
    std::erase_if(waiting_, [](const auto& h) { return !h.alive(); });
    if (waiting_.empty()) break;
    engine::core::Handle<PopupBase> next = waiting_.front();
    // Taken out before it is presented, so the popup no longer counts as waiting while its own
    // Show runs.
    waiting_.erase(waiting_.begin());
    Present(*next);
  }
  if (afterWaiting_.empty() || IsOpenPopUp() || !waiting_.empty()) return;
  // The list is moved out first because a continuation may call AfterWaitingPopups again, and
  // adding to a vector being walked would break the loop. Such additions are kept for a later
  // pass.
  auto continuations = std::move(afterWaiting_);
  afterWaiting_.clear();
  for (auto& next : continuations) next();
}

namespace {
// Picks a template by member pointer. Without a game manager it gives an empty one, which
// CreatePopup reports before returning null.
const engine::core::Template& TemplateOf(engine::core::Template GameManager::*field) {
  static const engine::core::Template none;
  GameManager* gm = GameManager::ins();
  return gm != nullptr ? gm->*field : none;
}
}  // namespace

PopupBase* SceneManager::ShowPopup_Rate() {
  return ShowPopup(popup_Rate, TemplateOf(&GameManager::popup_Rate), "popup_Rate");
}
PopupBase* SceneManager::ShowPopup_Settings() {
  return ShowPopup(popup_Settings, TemplateOf(&GameManager::popup_Settings), "popup_Settings");
}
PopupBase* SceneManager::ShowPopupTurnOnInternet() {
  return ShowPopup(popup_TurnOnInternet, TemplateOf(&GameManager::popup_TurnOnInternet), "popup_TurnOnInternet");
}
PopupBase* SceneManager::ShowPopup_SelectMiniGame() {
  return ShowPopup(popup_SelectMiniGame, TemplateOf(&GameManager::popup_SelectMiniGame), "popup_SelectMiniGame");
}
PopupBase* SceneManager::ShowPopup_Skin() {
  return ShowPopup(popup_Skin, TemplateOf(&GameManager::popup_Skin), "popup_Skin");
}
PopupBase* SceneManager::ShowPopup_Earning() {
  return ShowPopup(popup_Earning, TemplateOf(&GameManager::popup_Earning), "popup_Earning");
}
PopupBase* SceneManager::ShowPopup_OfferFreeSkin() {
  return ShowPopup(popup_OfferFreeSkin, TemplateOf(&GameManager::popup_OfferFreeSkin), "popup_OfferFreeSkin");
}
PopupBase* SceneManager::ShowPopup_NoAds() {
  return ShowPopup(popup_NoAds, TemplateOf(&GameManager::popup_NoAds), "popup_NoAds");
}

// Skips the queue: the popup opens at once even if it is marked to wait its turn. The action is
// handed over before Show, so it is in place when the popup opens.
PopupBase* SceneManager::ShowPopup_Revive(std::function<void()> actionRevive) {
  PopupBase* popup = CreatePopup(popup_Revive, TemplateOf(&GameManager::popup_Revive), "popup_Revive");
  if (popup == nullptr) return nullptr;
  engine::core::Object& o = popup->object();
  o.SetLocalScale(glm::vec3(1.0f));
  o.SetAsLastSibling();
  o.SetActive(false);
  popup->SetActionRevive(std::move(actionRevive));
  popup->Show();
  return popup;
}

// Creates the popup now but shows it after timeDelay, again without queueing. A null result means
// the end was already requested or the popup could not be made.
PopupBase* SceneManager::ShowPopup_EndGame(bool isWin, float timeDelay) {
  if (PopupBase* existing = popup_EndGame.get(); existing != nullptr && existing->object().activeSelf()) return nullptr;
  // A second request while the first waits for its delay would book the match twice: the first
  // request of a scene is the only one.
  if (endGameRequested_) return nullptr;
  PopupBase* popup = CreatePopup(popup_EndGame, TemplateOf(&GameManager::popup_EndGame), "popup_EndGame");
  if (popup == nullptr) return nullptr;
  // Set only after the popup exists, so a failed creation does not use up the scene's single
  // request.
  endGameRequested_ = true;
  engine::core::Object& o = popup->object();
  o.SetLocalScale(glm::vec3(1.0f));
  o.SetAsLastSibling();
  o.SetActive(false);
  popup->SetIsWin(isWin);
  engine::core::Handle<PopupBase> handle(popup);
  Timer::Schedule(*this, timeDelay, [handle] {
    if (PopupBase* p = handle.get()) p->Show();
  });
  return popup;
}

bool SceneManager::IsOpenPopUp() const {
  for (const auto& p : popupList) {
    // activeInHierarchy also requires the parents to be active, so a popup under a hidden canvas
    // does not count as open.
    if (const PopupBase* popup = p.get(); popup != nullptr && popup->object().activeInHierarchy()) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Gold counter

void SceneManager::SetGoldText(int gold) {
  if (engine::ui::Text* t = txt_UIMoney.get()) t->SetText(std::to_string(gold));
}

// Larger amounts take larger steps, which keeps the count short: 150 moves by 6, -150 by -10, and
// 3000 by 100 in 30 steps. The step carries the sign of the amount and is never zero, so the loops
// in I_TweenGem can finish.
int SceneManager::GemStep(int gem) {
  if (gem > 0) {
    if (gem <= 50) return 2;
    if (gem <= 99) return 4;
    if (gem <= 199) return 6;
    if (gem <= 399) return 8;
    if (gem <= 499) return 10;
    if (gem <= 799) return 20;
    if (gem <= 1599) return 40;
    return gem / 30;
  }
  if (gem >= -29) return -2;
  if (gem >= -99) return -5;
  if (gem >= -199) return -10;
  if (gem >= -799) return -20;
  if (gem >= -1599) return -40;
  return gem / 20;
}

// Counts from the number on the label to the gold in the save, so the save must be changed before
// the call. With 500 shown and 380 saved the difference is -120, the step -10, and the label
// arrives after 12 steps. A label that is not a number reads as 0.
void SceneManager::OpenTweenGem(engine::core::Handle<engine::ui::Text> txt_gem, int currentGold,
                                std::function<void()> _call_back_tween_gem) {
  txt_UIMoney = txt_gem;
  if (coroutineTweenGem && engine::time::Routines::Of(*this)->IsRunning(coroutineTweenGem)) {
    engine::time::StopRoutine(*this, coroutineTweenGem);
    // A count cut short leaves a number in between on the label, so it is set to the caller's
    // amount before the new difference is taken.
    SetGoldText(currentGold);
  }
  int shown = 0;
  if (engine::ui::Text* t = txt_UIMoney.get()) shown = std::atoi(t->text().c_str());
  DataManager* dm = DataManager::ins();
  const int gold = dm != nullptr && dm->gameSave ? dm->gameSave->gold : shown;
  coroutineTweenGem = engine::time::StartRoutine(*this, I_TweenGem(gold - shown, std::move(_call_back_tween_gem)),
                                                 "SceneManager.I_TweenGem");
}

Routine SceneManager::I_TweenGem(int gem, std::function<void()> callback) {
  // A new callback replaces one left by an interrupted count; if none is given, the old one still
  // runs at the end.
  if (callback) call_back_tween_gem = std::move(callback);
  auto gold = [] {
    DataManager* dm = DataManager::existing();
    return dm != nullptr && dm->gameSave ? dm->gameSave->gold : 0;
  };
  if (txt_UIMoney) {
    int shown = std::atoi(txt_UIMoney->text().c_str());
    const int step = GemStep(gem);
    if (gem > 0) {
      // The save is read again at each step, so gold earned during the count is followed too. The
      // last step may overshoot: from 0 to 5 the label shows 2, 4, 6, and the exact 5 is written
      // after the loop.
      while (gold() > shown) {
        shown += step;
        if (engine::ui::Text* t = txt_UIMoney.get()) {
          t->SetText(std::to_string(shown));
          t->SetColor({0.5f, 1.0f, 0.5f, 1.0f});
        }
        co_await WaitSeconds(0.02);
      }
    } else if (gem < 0) {
      while (gold() < shown) {
        shown += step;
        if (engine::ui::Text* t = txt_UIMoney.get()) {
          t->SetText(std::to_string(shown));
          t->SetColor({1.0f, 0.5f, 0.5f, 1.0f});
        }
        co_await WaitSeconds(0.02);
      }
    }
  }
  if (engine::ui::Text* t = txt_UIMoney.get()) {
    t->SetText(std::to_string(gold()));
    t->SetColor(glm::vec4(1.0f));
  }
  co_await WaitSeconds(0.3);
  if (call_back_tween_gem) {
    auto cb = std::move(call_back_tween_gem);
    // Cleared before the call, because the callback may start another count whose own callback
    // must not be wiped afterwards.
    call_back_tween_gem = nullptr;
    cb();
  }
  coroutineTweenGem = {};
}

}  // namespace game
