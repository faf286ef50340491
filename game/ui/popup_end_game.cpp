/*
 * Turns a finished match into saved counters, a win or loss panel, and one exit to the next
 * screen. Show copies the match facts and hands the save record to ShowWin or ShowLose, which
 * change it and write it to disk before an interstitial is requested. When that ad finishes,
 * AfterOpeningAd starts the sound and the reveal of the buttons. Each button then goes through
 * Leave, which grants a single exit, and the paying ones continue through Pay to Onward. Delayed
 * callbacks hold a Handle to the popup and check it, because the popup can be gone when they run.
 */
#include "game/ui/popup_end_game.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/platform/http.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/timer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/autoplay.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_object.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/core/progression.h"
#include "game/core/shown.h"
#include "game/match/effects.h"
#include "game/match/replay.h"
#include "game/services/app_open_ads_manager.h"
#include "game/services/appsflyer_event_register.h"
#include "game/services/firebase_manager.h"
#include "game/services/max_manager.h"
#include "game/services/plugin_manager.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/level_progress_bar.h"
#include "game/ui/popup_end_game_skin_offer.h"
#include "game/ui/popup_offer_free_skin.h"
#include "game/ui/popup_turn_on_internet.h"
#include "game/ui/scene_manager.h"

namespace game {

namespace log = engine::platform::log;
namespace ui = engine::ui;
using engine::core::Handle;
using engine::core::Object;
using engine::time::Timer;
using engine::time::WaitSeconds;

namespace {

// Gives a borrowed pointer that DataManager still owns, or null when there is no manager or no
// loaded save. Callers fetch it again inside late callbacks instead of keeping it across an
// advertisement.
GameSave* Record() {
  DataManager* dm = DataManager::existing();
  return dm != nullptr && dm->gameSave ? dm->gameSave.get() : nullptr;
}

// Takes off the worn skin of one category when it was only on trial.
template <class TakeOff>
bool EndTryOut(std::vector<Skin_Save>& list, int index, TakeOff takeOff) {
  // The negative test has to come before the cast, since -1 (nothing worn) would turn into a huge
  // unsigned index.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return false;
  Skin_Save& s = list[static_cast<std::size_t>(index)];
  if (!s.play1Game_Unlock1Time) return false;
  // The trial mark is cleared before the ownership test, so a skin bought during its trial loses
  // the mark but returns here, still unlocked and worn.
  s.play1Game_Unlock1Time = false;
  if (s.isBuy) return false;
  s.isUnlock = false;
  takeOff();
  return true;
}

}  // namespace

void EndTryOutSkins(GameSave& save) {
  if (save.idSkin_Full >= 0) {
    // A whole outfit on trial takes every other part off with it.
    EndTryOut(save.listSkins_Full, save.idSkin_Full, [&save] {
      save.idSkin_Full = -1;
      save.idSkin_Hair = -1;
      save.idSkin_Hand = -1;
      // Body falls back to index 0, not -1 as the other parts do, which is why the body check
      // below tests for > 0.
      save.idSkin_Body = 0;
    });
  }
  if (save.idSkin_Hair >= 0) EndTryOut(save.listSkins_Hair, save.idSkin_Hair, [&save] { save.idSkin_Hair = -1; });
  if (save.idSkin_Hand >= 0) EndTryOut(save.listSkins_Hand, save.idSkin_Hand, [&save] { save.idSkin_Hand = -1; });
  if (save.idSkin_Body > 0) EndTryOut(save.listSkins_Body, save.idSkin_Body, [&save] { save.idSkin_Body = 0; });
}

// ---------------------------------------------------------------------------------------------
// Opening: the booking

void Popup_EndGame::OnCreate() { idPopup = PopupUI::Popup_EndGame; }

// Copies the values rather than reading the form later, because the exits use them after ShowLose
// or ShowWin has changed the save. With no gameplay form the defaults of EndGameMatch stay in
// place.
void Popup_EndGame::CaptureMatch() {
  if (Form_Gameplay* form = Form_Gameplay::ins()) {
    match.minigame = form->minigameCur;
    match.rankCur = form->rankCur;
    match.mapCur = form->mapCur;
    match.levelCur = form->levelCur;
    match.sceneStart = form->sceneLoadedAt;
  }
}

std::string Popup_EndGame::MinigameNameText() const { return std::string(MinigameName(match.minigame)); }

void Popup_EndGame::Save() {
  if (DataManager* dm = DataManager::existing()) dm->SaveGame();
}

void Popup_EndGame::Show() {
  // The booking happens once per match, however often the popup is asked to open.
  if (booked_) return;
  // Set before the booking starts, so a second call during it returns at once. Leave also requires
  // this flag.
  booked_ = true;
  GameSave* save = Record();
  if (save == nullptr || !GameManager::exists()) {
    log::Failure("Popup_EndGame.Show", "no save record; the match is not booked");
    PopupBase::Show();
    // Nothing was booked, but the popup still opens and reports its buttons as ready, so a player
    // or the autoplay is not stuck on it.
    buttonsReady_ = true;
    return;
  }
  CaptureMatch();
  if (Form_Gameplay* form = Form_Gameplay::ins()) form->StopMatchAutoplay();
  const PluginManager* pm = PluginManager::ins();
  // The ladder length is fixed here, before ShowWin or ShowLose changes the record, and the same
  // number is then used for the win test, the loss, the log and Btn_Skip.
  amountNode = AmountNode(*save, pm != nullptr ? pm->progression() : ProgressionSettings{});
  // The balance before any payment; Pay uses it as the starting value of the gold counter's
  // animation.
  currentGold = save->gold;
  if (isWin) {
    ShowWin(*save);
  } else {
    ShowLose(*save);
  }
  // A completed ladder has already started leaving for the trophy scene, so there are no buttons
  // for the autoplay to answer.
  if (trophy_) return;
  const GameOptions* options = world().Service<GameOptions>();
  if (options != nullptr && options->answersChoices()) {
    engine::time::StartRoutine(*this, I_Autoplay(), "Popup_EndGame.I_Autoplay");
  }
}

// The part of the booking that wins and losses share. It must run once per match, and it uses
// GameManager without a check because Show has already made sure one exists.
void Popup_EndGame::BookCommon(GameSave& save) {
  GameManager* gm = GameManager::ins();
  const std::string name = MinigameNameText();
  if (FirebaseManager* fb = FirebaseManager::ins()) {
    // Reported before the counter moves, hence the added one: with levelEnded at 7 this sends 8,
    // and the line that raises the counter below then stores 8 as well.
    fb->checkpoint_endgame(SaturatedAdd(save.levelEnded, 1), name, match.rankCur, match.mapCur, isWin);
  }
  AdvanceMap(save, gm->catalog.arrayDatasMinigame, match.minigame, match.rankCur);
  save.levelEnded = SaturatedAdd(save.levelEnded, 1);
  if (SceneManager* sm = SceneManager::ins()) SetShown(sm->obj_Gold, true);
  if (Form_Gameplay* form = Form_Gameplay::ins(); form != nullptr && form->soundLast10Serconds) {
    form->soundLast10Serconds->Pause();
  }
  EndTryOutSkins(save);
  AppsflyerEventRegister::af_achievement_unlocked(save.levelEnded, name, isWin);
  NoteMatchResult(name + (isWin ? " won" : " lost"));
}

// Call it after the counters have moved, since it prints the record as it stands.
void Popup_EndGame::LogBooking(const GameSave& save) const {
  log::Infof("Match booked: {} {} (ladder {}/{}, difficulty {}, ended {}, passed {})", MinigameNameText(),
             isWin ? "won" : "lost", save.level, amountNode, FloatText(save.difficulty), save.levelEnded,
             save.levelPass);
}

// Expects levelPass to include the current match already, so callers raise it first. On the first
// day played the same value also goes to a second property.
void Popup_EndGame::SetLevelPlayed(const GameSave& save) {
  FirebaseManager* fb = FirebaseManager::ins();
  if (fb == nullptr) return;
  fb->SetUserProperty("level_played", std::to_string(save.levelPass));
  if (save.daysPlayed == 1) fb->SetUserProperty("level_played_1stday", std::to_string(save.levelPass));
}

void Popup_EndGame::ShowLose(GameSave& save) {
  BookCommon(save);
  PopupBase::Show();
  SetShown(WinPanel, false);
  SetShown(LosePanel, true);
  const PluginManager* pm = PluginManager::ins();
  const bool homeOnTop = pm != nullptr && pm->PopupFail_ButtonHomeOnTop;
  SetShown(obj_Fail_BtnHomeOnTop, homeOnTop);
  SetShown(obj_Fail_BtnHomeOnMid, !homeOnTop);
  save.amountLose_AfterShowInter += 1;
  ApplyLoss(save, amountNode);
  save.amountFailInLevelCur += 1;
  if (LevelProgressBar* bar = progressBar.get()) bar->RefreshLevelProgressBar(0);
  goldClaim = 0;
  // A loss sends the player back to the bottom of the ladder in the save. The position held before
  // the match survives only in match.levelCur, from which Btn_Replay and Btn_Skip restore it.
  save.level = 0;
  save.isRandomMinigameNext = true;
  if (FirebaseManager* fb = FirebaseManager::ins()) {
    fb->level_fail(MinigameNameText(), match.rankCur, match.mapCur, save.levelEnded, save.amountFailInLevelCur);
    fb->ads_reward_offer("Restart_PopupLose", "");
  }
  LogBooking(save);
  // Written before the advertisement is scheduled, so closing the app while it plays does not undo
  // the loss.
  Save();
  if (SceneManager* sm = SceneManager::ins()) sm->BlockInput(static_cast<float>(kOpenDelay));
  Handle<Popup_EndGame> self(this);
  Timer::Schedule(*this, kOpenDelay, [self] {
    if (!self) return;
    // Checks the handle a second time: the popup may survive the opening delay and still be gone
    // when the advertisement ends.
    auto finished = [self] {
      if (self) self->AfterOpeningAd(false);
    };
    if (MaxManager* max = MaxManager::ins()) {
      max->ShowInterstitial("Home_EndGame", finished, false);
    } else {
      finished();
    }
  });
}

// Moves the win counters first, then splits: a full ladder goes to the trophy scene without
// opening the popup, while any other win opens the panel and advances the skin progress.
void Popup_EndGame::ShowWin(GameSave& save) {
  goldClaim = kGoldWin;
  if (LevelProgressBar* bar = progressBar.get()) bar->RefreshLevelProgressBar(1);
  save.level = SaturatedAdd(save.level, 1);
  save.levelPass = SaturatedAdd(save.levelPass, 1);
  save.amountWin_AfterShowInter += 1;
  save.isRandomMinigameNext = true;
  save.amountFailInLevelCur = 0;
  SetLevelPlayed(save);
  if (FirebaseManager* fb = FirebaseManager::ins()) {
    const double now = engine::runtime::ClockOf(*this).gameTime();
    // Whole seconds since the scene was loaded, rounded down: 93.7 becomes 93. The lower bound of
    // zero keeps a start time later than the clock from giving a negative duration.
    const int seconds = static_cast<int>(std::floor(std::max(0.0, now - match.sceneStart)));
    // The level counts this match, as the loss's level_fail does after the booking.
    fb->level_complete(MinigameNameText(), match.rankCur, match.mapCur, SaturatedAdd(save.levelEnded, 1), seconds);
  }
  // The level already includes this win: with 5 nodes, a player who began at 4 has 5 here and
  // completes the ladder.
  if (save.level >= amountNode) {
    ApplyLadderCompletion(save, amountNode);
    // The match that completes the ladder is still a match played: it is counted, its map
    // moves on and a skin on trial comes off, as after any other match.
    BookCommon(save);
    LogBooking(save);
    Save();
    GoToTrophy();
    return;
  }
  BookCommon(save);
  PopupBase::Show();
  SetShown(WinPanel, true);
  SetShown(LosePanel, false);
  SetShown(obj_Case1_NoOffer, false);
  SetShown(obj_Case2_OfferSkin, false);
  Popup_EndGame_SkinOffer* offer = skinOffer_No.get();
  // Runs on the win after the one that filled the bar. With the default step of 50, the saved
  // progress goes 0, 50, 100; the next win resets it to 0 here and leaves it at 50.
  if (save.progressSkin >= 100.0f) {
    // The earlier offer is over, taken or not: the next one is of the other kind.
    if (offer != nullptr) {
      // The search is case-sensitive and expects "Hair" but "hand". A key with neither leaves the
      // kind of offer unchanged. It must be read before currentSkinUnlock is cleared below.
      if (save.currentSkinUnlock.keyID.find("Hair") != std::string::npos) {
        offer->skin = Popup_EndGame_SkinOffer::Skin::hand;
      } else if (save.currentSkinUnlock.keyID.find("hand") != std::string::npos) {
        offer->skin = Popup_EndGame_SkinOffer::Skin::hair;
      }
    }
    save.progressSkin = 0.0f;
    save.currentSkinUnlock = Skin_Save(std::string());
  }
  // Keeps the value from before this win while the record moves on, so the two are the start and
  // end of this win's progress, for example 50 and 100.
  currentProcess = save.progressSkin;
  save.progressSkin += static_cast<float>(processPerLevel);
  LogBooking(save);
  Save();
  Handle<Popup_EndGame> self(this);
  if (offer != nullptr) {
    // ShowButtonOffer is reached through this callback when an offer object exists; AfterOpeningAd
    // calls it directly when there is none.
    offer->OnProgressComplete = [self] {
      if (self) self->ShowButtonOffer();
    };
    offer->ShowOffer();
  }
  if (SceneManager* sm = SceneManager::ins()) sm->BlockInput(static_cast<float>(kOpenDelay));
  Timer::Schedule(*this, kOpenDelay, [self] {
    if (!self) return;
    auto finished = [self] {
      if (self) self->AfterOpeningAd(true);
    };
    if (MaxManager* max = MaxManager::ins()) {
      max->ShowInterstitial("Home_EndGame", finished, false);
    } else {
      finished();
    }
  });
}

// Runs when the opening interstitial is over, or straight after the delay when there is no ad
// manager. A loss is usable at once, whereas a win sets buttonsReady_ only once ShowButtonOffer
// has revealed a reward button.
void Popup_EndGame::AfterOpeningAd(bool win) {
  if (win) {
    if (soundWin) soundWin->PlaySound(0);
    if (Popup_EndGame_SkinOffer* offer = skinOffer_No.get()) {
      offer->CallRunProcess();
    } else {
      ShowButtonOffer();
    }
  } else {
    if (soundLose) soundLose->PlaySound(0);
    buttonsReady_ = true;
  }
  AfterAdvertisementChecks();
}

void Popup_EndGame::AfterAdvertisementChecks() {
  GameSave* save = Record();
  SceneManager* sm = SceneManager::ins();
  GameManager* gm = GameManager::existing();
  if (save == nullptr || sm == nullptr || gm == nullptr) return;
  const PluginManager* pm = PluginManager::ins();
  // Without a PluginManager the connection check starts at 2 ended matches, and the free-skin
  // offer below needs more than 180 on the timer.
  const std::int64_t fromLevel = pm != nullptr ? pm->Level_PopupTurnOnInternet : 2;
  if (save->levelEnded >= fromLevel && !HasConnection()) {
    sm->ShowPopupTurnOnInternet();
    // Returning here keeps the free-skin offer from being requested on top of the connection
    // popup.
    return;
  }
  const std::int64_t offerAfter = pm != nullptr ? pm->timeOffer : 180;
  // Skipped when the progress is full, because this popup then has a skin of its own to offer. The
  // time test is strict: a timer of exactly 180 does not pass the default.
  if (save->progressSkin < 100.0f && offerAfter < gm->timeOffer && gm->popup_OfferFreeSkin) {
    SetShown(twn_IconSkin, false);
    Handle<Object> icon = twn_IconSkin;
    PopupBase* offer = sm->ShowPopup_OfferFreeSkin();
    // The offer waits until this popup is left (one popup at a time), and this popup keeps its
    // icon meanwhile; or it may close inside its own opening (nothing left to offer); the icon
    // must come back either way.
    if (offer == nullptr || !offer->object().activeSelf()) {
      SetShown(icon, true);
    } else {
      // The earlier OnClosed handler is wrapped, not replaced, so whoever set it still gets the
      // call. The icon's own handle is captured, which lets this work without the popup.
      auto previous = std::move(offer->OnClosed);
      offer->OnClosed = [icon, previous] {
        if (previous) previous();
        SetShown(icon, true);
      };
    }
  }
}

// Marks the ladder reward as owed before any scene change, so the debt is recorded on the fallback
// route to the home screen too. Called from ShowWin and from Btn_Skip.
void Popup_EndGame::GoToTrophy() {
  trophy_ = true;
  if (GameManager::exists()) GameManager::ins()->isLadderRewardOwed = true;
  if (AppOpenAdsManager* aoa = AppOpenAdsManager::ins()) aoa->DropShowAOA();
  if (world().scenes().Has(kTrophySceneName)) {
    log::Infof("Ladder completed: loading '{}'", kTrophySceneName);
    world().LoadScene(kTrophySceneName);
    return;
  }
  log::Failure("Popup_EndGame.GoToTrophy", fmt::format("no scene '{}'; going home instead", kTrophySceneName));
  if (SceneManager* sm = SceneManager::ins()) {
    sm->ChangeForm("Form_Home", 0.0f);
  } else {
    world().LoadScene("Form_Home");
  }
}

// ---------------------------------------------------------------------------------------------
// The reward buttons of a win

void Popup_EndGame::ShowButtonOffer() {
  // The reveal schedules timers and reports an ad offer, so a repeated call must not start it
  // again.
  if (offerShown_) return;
  offerShown_ = true;
  GameSave* save = Record();
  FirebaseManager* fb = FirebaseManager::ins();
  Popup_EndGame_SkinOffer* offer = skinOffer_No.get();
  // Without a skin to hand over, an advertisement for "skin and gold" would pay half of what it
  // promises: the plain triple-gold offer stands in.
  claimAllVariant_ = save != nullptr && save->progressSkin >= 100.0f && offer != nullptr && offer->currentSkin;
  Handle<Popup_EndGame> self(this);
  if (claimAllVariant_) {
    if (fb != nullptr) fb->ads_reward_offer("ClaimAll_PopupWin", "");
    offer->IncreaseDataCountTimeOffer();
    // Saved right after the offer's count goes up, so the new count is kept even if the game is
    // closed before a button is pressed.
    Save();
    SetShown(obj_Case1_NoOffer, false);
    SetShown(obj_Case2_OfferSkin, false);
    if (txt_progress) txt_progress->object().SetActive(false);
    SetShown(obj_BtnClaimAll, false);
    SetShown(obj_Btn100IsEnough_skin, false);
    if (txt_MultiMoneyClaimAll) txt_MultiMoneyClaimAll->SetText(std::to_string(goldClaim * 3));
    if (Object* icon = twn_IconSkin.get()) {
      icon->SetLocalScale(glm::vec3(0.6f, 0.6f, 1.0f));
      engine::tween::Scale(*icon, glm::vec3(1.15f, 1.15f, 1.0f), 0.5).SetEase(engine::tween::Ease::OutBack);
    }
    // The steps are timed to follow each other: the icon grows for 0.5 s, the background stretches
    // from 0.5 to 1.3 s, the claim button appears at 1.4 s and the decline button at 3.0 s.
    Timer::Schedule(*this, 0.5, [self] {
      if (self) engine::time::StartRoutine(*self, self->I_Stretch(kSkinStageGrown, 0.8), "Popup_EndGame.I_Stretch");
    });
    Timer::Schedule(*this, 1.4, [self] {
      if (!self) return;
      SetShown(self->obj_Case2_OfferSkin, true);
      SetShown(self->obj_BtnClaimAll, true);
      self->buttonsReady_ = true;
    });
    Timer::Schedule(*this, 3.0, [self] {
      if (self) SetShown(self->obj_Btn100IsEnough_skin, true);
    });
    return;
  }
  if (fb != nullptr) fb->ads_reward_offer("MultiReward_PopupWin", "");
  Timer::Schedule(*this, 0.5, [self] {
    if (!self) return;
    SetShown(self->obj_Case1_NoOffer, true);
    SetShown(self->obj_Case2_OfferSkin, false);
    SetShown(self->obj_Btn100IsEnough, false);
    if (self->txt_MultiMoney) self->txt_MultiMoney->SetText("+" + std::to_string(self->goldClaim * 3));
    self->buttonsReady_ = true;
  });
  // The decline button comes 1.5 s after the triple-gold one. The autoplay waits for this button
  // to become active, not just for buttonsReady_.
  Timer::Schedule(*this, 2.0, [self] {
    if (self) SetShown(self->obj_Btn100IsEnough, true);
  });
}

engine::time::Routine Popup_EndGame::I_Stretch(float height, double seconds) {
  ui::RectTransform* rect = rect_BGOfferSkin.get();
  if (rect == nullptr) co_return;
  const float from = rect->sizeDelta().y;
  const auto& clock = engine::runtime::ClockOf(*this);
  const double start = clock.gameTime();
  for (;;) {
    // Linear progress capped at 1, so a late frame still ends exactly on the target height.
    // Growing from 230 to 430 over 0.8 s, the height at 0.4 s is 230 + 200 * 0.5 = 330.
    const double t = std::min(1.0, (clock.gameTime() - start) / seconds);
    // Looked up again on each pass, because the rectangle may have been destroyed while the
    // routine waited for a frame.
    if (ui::RectTransform* r = rect_BGOfferSkin.get()) {
      r->SetSizeDelta({r->sizeDelta().x, from + (height - from) * static_cast<float>(t)});
    }
    if (t >= 1.0) co_return;
    co_await engine::time::WaitNextFrame{};
  }
}

// ---------------------------------------------------------------------------------------------
// Ways out

engine::core::Handle<Object> Popup_EndGame::DeclineOrigin() const {
  // The plain reward leaves from the decline button on screen; the skin variant's one is hidden
  // (and never laid out) when the triple-gold variant shows.
  if (obj_Btn100IsEnough_skin && obj_Btn100IsEnough_skin->activeInHierarchy()) return obj_Btn100IsEnough_skin;
  return obj_Btn100IsEnough;
}

// The gate for every exit. Plain buttons call it before their interstitial; rewarded buttons call
// it only in the earned callback, so an advertisement that earns nothing leaves the popup open.
bool Popup_EndGame::Leave() {
  if (leaving_ || !booked_) return false;
  leaving_ = true;
  return true;
}

// Input is blocked from here until the counter animation ends. The steps are chained as callbacks:
// coins, then the gold booking, then the counter, then `next`. They capture values and not the
// popup, so the payment finishes even if the popup is destroyed on the way.
void Popup_EndGame::Pay(int amount, const std::string& nameEvent, Handle<Object> from, std::function<void()> next) {
  SceneManager* sm = SceneManager::ins();
  if (sm != nullptr) sm->BlockInput(true);
  Handle<Popup_EndGame> self(this);
  const int shownGold = currentGold;
  auto arrived = [amount, nameEvent, next, shownGold] {
    // A loss has goldClaim 0, so its home button books no gold but still passes through the
    // counter step and on to `next`.
    if (amount != 0) {
      if (DataManager* dm = DataManager::existing()) {
        dm->ChangeGold(amount, nameEvent, true, false);
      }
      log::Infof("Gold paid: {} ({})", amount, nameEvent);
    }
    SceneManager* sm = SceneManager::ins();
    if (sm == nullptr) {
      // With no scene manager there is no counter to animate, but `next` still has to run.
      if (next) next();
      return;
    }
    sm->OpenTweenGem(sm->txt_UIMoney, shownGold, [next] {
      SceneManager* s = SceneManager::ins();
      if (s == nullptr) {
        if (next) next();
        return;
      }
      s->BlockInput(false);
      if (next) next();
    });
  };
  EffectGem* gems = effectGem.get();
  Object* origin = from.get();
  Object* target = sm != nullptr ? sm->iconGold.get() : nullptr;
  // The coins are decoration: if the effect, the origin or the target is missing, the gold is
  // booked immediately.
  if (gems == nullptr || origin == nullptr || target == nullptr) {
    arrived();
    return;
  }
  gems->ShowEffect(amount, origin->position(), target->position(), arrived);
}

namespace {
// Every way out of the popup: an offer that waited for it comes between it and the next screen,
// one popup at a time, and the next screen follows the offer's answer.
void Onward(void (*go)(SceneManager&)) {
  // Takes a plain function pointer, so the destinations passed in cannot capture anything, least
  // of all the popup, which may already be closed when they run.
  SceneManager* sm = SceneManager::ins();
  if (sm == nullptr) return;
  if (!sm->HasWaitingPopup()) return go(*sm);
  // This popup must close first, since the waiting ones open one at a time; the screen change is
  // then left to AfterWaitingPopups.
  if (PopupBase* end = sm->popup_EndGame.get()) end->Close(false);
  Handle<SceneManager> handle(sm);
  sm->AfterWaitingPopups([handle, go] {
    if (SceneManager* s = handle.get()) go(*s);
  });
}
void ToGameplay() {
  Onward([](SceneManager& sm) { sm.ChangeForm_Gameplay(0.0f); });
}
void ToHome() {
  Onward([](SceneManager& sm) { sm.ChangeForm("Form_Home", 0.0f); });
}
// Home, Next and StartOver pass this as the `skip` argument of their interstitial. With no ad
// manager it is false, and Interstitial then goes straight to the callback.
bool LastInterSucceeded() {
  MaxManager* max = MaxManager::ins();
  return max != nullptr && max->isInterLastSuccess;
}
void Interstitial(const std::string& placement, bool skip, std::function<void()> finished) {
  if (MaxManager* max = MaxManager::ins()) {
    max->ShowInterstitial(placement, std::move(finished), skip);
  } else if (finished) {
    finished();
  }
}
// Unlike Interstitial, a missing manager does not run the callback: a reward that was not earned
// is not granted, and the popup stays open.
void Rewarded(const std::string& placement, const std::string& reward, std::function<void()> earned) {
  if (MaxManager* max = MaxManager::ins()) {
    max->ShowRewardedAd(placement, reward, std::move(earned), nullptr);
  } else {
    log::Failure("Popup_EndGame", "no ad manager; " + placement + " is not offered");
  }
}
}  // namespace

void Popup_EndGame::Btn_Home() {
  // Counted before the leaving_ test, so even an ignored press tells I_Tap that its tap arrived.
  ++presses_;
  if (leaving_) return;
  SoundManager::PlayClick();
  if (!Leave()) return;
  Handle<Popup_EndGame> self(this);
  Interstitial("Home_EndGame", LastInterSucceeded(), [self] {
    if (self) self->Pay(self->goldClaim, "Home_EndGame", self->DeclineOrigin(), ToHome);
  });
}

void Popup_EndGame::Btn_Next() {
  ++presses_;
  if (leaving_) return;
  SoundManager::PlayClick();
  if (!Leave()) return;
  Handle<Popup_EndGame> self(this);
  Interstitial("Continue_EndGame", LastInterSucceeded(), [self] {
    if (self) self->Pay(self->goldClaim, "Continue_EndGame", self->DeclineOrigin(), ToGameplay);
  });
}

void Popup_EndGame::Btn_MultiReward() {
  ++presses_;
  if (leaving_ || !booked_) return;
  Handle<Popup_EndGame> self(this);
  Rewarded("MultiReward_EndGame", "MultiReward_EndGame", [self] {
    // Leave is tested after the advertisement, because another button may have taken the exit
    // meanwhile, or the callback may come twice.
    if (!self || !self->Leave()) return;
    self->Pay(self->goldClaim * 3, "MultiReward_EndGame", self->obj_BtnMultiMoney, ToGameplay);
  });
}

void Popup_EndGame::Btn_ClaimAll() {
  ++presses_;
  if (leaving_ || !booked_) return;
  Handle<Popup_EndGame> self(this);
  Rewarded("ClaimAll_EndGame", "ClaimAll_EndGame", [self] {
    if (!self || !self->Leave()) return;
    // The skin is handed over before Pay starts the coins and the change of screen.
    if (Popup_EndGame_SkinOffer* offer = self->skinOffer_No.get()) offer->GetSkin();
    self->Pay(self->goldClaim * 3, "ClaimAll_EndGame", self->obj_BtnMultiMoney, ToGameplay);
  });
}

void Popup_EndGame::Btn_Replay() {
  ++presses_;
  if (leaving_ || !booked_) return;
  SoundManager::PlayClick();
  Handle<Popup_EndGame> self(this);
  Rewarded("Replay_EndGame", "Replay_" + MinigameNameText(), [self] {
    if (!self || !self->Leave()) return;
    if (GameSave* save = Record()) {
      // Puts back the ladder position from before the loss: a player who lost at 3 has 0 in the
      // save and gets 3 again. Clearing isRandomMinigameNext undoes the flag ShowLose had set.
      save->level = self->match.levelCur;
      save->isRandomMinigameNext = false;
      self->Save();
    }
    ToGameplay();
  });
}

void Popup_EndGame::Btn_Skip() {
  ++presses_;
  if (leaving_ || !booked_) return;
  SoundManager::PlayClick();
  Handle<Popup_EndGame> self(this);
  Rewarded("Skip_EndGame", "Skip", [self] {
    if (!self || !self->Leave()) return;
    GameSave* save = Record();
    if (save == nullptr) return ToGameplay();
    log::Infof("Match skipped: {} counts as won on the ladder", self->MinigameNameText());
    // ShowLose has already counted the match as ended, so only the win-side values are changed
    // here and BookCommon is not run again.
    save->amountFailInLevelCur = 0;
    save->levelPass += 1;
    self->SetLevelPlayed(*save);
    // The lost match counts as won on the ladder; a ladder finished this way is not counted.
    save->level = self->match.levelCur + 1;
    if (save->level < self->amountNode) {
      self->Save();
      ToGameplay();
      return;
    }
    // Example with 5 nodes: a match begun at 3 gives level 4 and play continues, while one begun
    // at 4 gives 5, which resets the ladder to 0 and leads to the trophy scene.
    save->level = 0;
    self->Save();
    self->GoToTrophy();
  });
}

void Popup_EndGame::Btn_StartOver() {
  ++presses_;
  if (leaving_) return;
  SoundManager::PlayClick();
  if (!Leave()) return;
  // No gold and no change to the record: ShowLose has already saved level 0, so going back to
  // gameplay starts the ladder over.
  Interstitial("StartOver_EndGame", LastInterSucceeded(), ToGameplay);
}

// ---------------------------------------------------------------------------------------------
// Autoplay: continue after a win (claiming the skin when it is offered), start over after a loss.

namespace {
bool AdPending() {
  MaxManager* max = MaxManager::ins();
  return max != nullptr && (max->showingAds || max->isStartWaitting_Reward);
}
}  // namespace

// Hit-tests the centre of the button: if the widget found there is not the button itself, a tap
// would land elsewhere. Without a UI system it reports not covered, so the tap is still tried.
bool Popup_EndGame::IsCovered(const engine::ui::Button& button) const {
  auto* uiSystem = ui::UiSystem::Of(world());
  if (uiSystem == nullptr) return false;
  const ui::UiSystem::Hit hit = uiSystem->HitTest(engine::ui::ButtonScreenCenter(button));
  return hit.widget != &button;
}

// Taps a button the way a player would keep tapping it: again when a tap was lost, after any
// popup opened over this one (the free-skin offer) has been answered.
engine::time::Routine Popup_EndGame::I_Tap(engine::core::Handle<engine::ui::Button> button) {
  // The count before the first tap; any change to it ends the loop, as does an exit already taken.
  const int before = presses_;
  for (int attempt = 0; attempt < 4 && !leaving_ && presses_ == before; ++attempt) {
    // Waits up to 40 * 0.1 = 4 real seconds for whatever lies on top to go away.
    for (int i = 0; i < 40 && button && IsCovered(*button); ++i) co_await engine::time::WaitRealSeconds(0.1);
    SceneManager* sm = SceneManager::ins();
    auto* offer = sm != nullptr ? dynamic_cast<Popup_OfferFreeSkin*>(sm->popup_OfferFreeSkin.get()) : nullptr;
    if (button && IsCovered(*button) && offer != nullptr && offer->isOpened) {
      log::Info("Autoplay: the free-skin offer over the end-of-match popup declined");
      co_await engine::ui::TapButton(offer->btn_NoThanks);
      co_await WaitSeconds(0.3);
      // Declining the offer uses up one of the four attempts; the next pass checks the button
      // again.
      continue;
    }
    co_await engine::ui::TapButton(button);
    co_await WaitSeconds(0.3);
  }
}

// Waits for the buttons, pauses briefly, then takes one route for a loss, a skin claim or a plain
// win. Every wait also watches leaving_, so a player's own press ends the routine.
engine::time::Routine Popup_EndGame::I_Autoplay() {
  while (!buttonsReady_) co_await WaitSeconds(0.1);
  co_await WaitSeconds(0.6);
  if (leaving_) co_return;
  log::Infof("Autoplay: the end-of-match popup answered ({})", !isWin             ? "start over"
                                                               : claimAllVariant_ ? "claim the skin"
                                                                                  : "continue");
  if (!isWin) {
    co_await I_Tap(btn_StartOver);
    co_return;
  }
  if (claimAllVariant_) {
    co_await I_Tap(btn_ClaimAll);
    // A refused advertisement leaves the popup as it was: decline once the button shows, but
    // never while an advertisement is still on its way or on screen.
    for (int i = 0; i < 10 && !leaving_; ++i) co_await WaitSeconds(0.1);
    while (!leaving_ && AdPending()) co_await WaitSeconds(0.1);
    // The decline button appears later than the claim button, so the routine waits for it to be
    // active before tapping.
    while (!leaving_ && !(obj_Btn100IsEnough_skin && obj_Btn100IsEnough_skin->activeInHierarchy())) {
      co_await WaitSeconds(0.1);
    }
    if (!leaving_) co_await I_Tap(btn_100IsEnough_skin);
    co_return;
  }
  while (!leaving_ && !(obj_Btn100IsEnough && obj_Btn100IsEnough->activeInHierarchy())) co_await WaitSeconds(0.1);
  if (!leaving_) co_await I_Tap(btn_100IsEnough);
}

}  // namespace game
