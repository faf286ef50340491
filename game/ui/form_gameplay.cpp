/*
 * Builds the match screen and drives it from intro to result. BuildFormGameplay wires the widgets
 * on an inactive object and activates it last; OnCreate then fixes rank, map and clock length from
 * the save, and Show picks the map template, takes the match controller out of it and adds the
 * player to its lists. UIIntroGame brings up the hint and buttons, the press on the start area
 * starts the match, and UIStartGame starts the clock. The shared countdown is timeCur: once it
 * falls below zero the clock routine asks the controller to end the match. Work that finishes
 * later, such as a rewarded ad, reaches the form through a handle.
 */
#include "game/ui/form_gameplay.h"

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/platform/http.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/timer.h"
#include "engine/ui/autoplay.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_manager.h"
#include "game/audio/sound_object.h"
#include "game/core/constants.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/core/game_save.h"
#include "game/core/minigame_rules.h"
#include "game/core/progression.h"
#include "game/core/screen_text.h"
#include "game/core/shown.h"
#include "game/match/indicator.h"
#include "game/match/map_templates.h"
#include "game/match/match_autoplay.h"
#include "game/match/minigame_manager.h"
#include "game/match/player.h"
#include "game/match/replay.h"
#include "game/match/touch_rotate_single.h"
#include "game/services/firebase_manager.h"
#include "game/services/max_manager.h"
#include "game/services/plugin_manager.h"
#include "game/ui/layout.h"
#include "game/ui/look.h"
#include "game/ui/popup_base.h"
#include "game/ui/popup_turn_on_internet.h"
#include "game/ui/scene_manager.h"
#include "game/ui/tutorial.h"

namespace game {

namespace log = engine::platform::log;
namespace ui = engine::ui;
using engine::core::Object;
using engine::time::Timer;

namespace {
// The remote settings this screen reads that the remote-settings issue has not added yet.
// The remote switches, with their built-in defaults when the plugin manager is absent (tests).
bool IsShowBooster() {
  // Without a plugin manager the booster counts as switched on.
  const PluginManager* pm = PluginManager::ins();
  return pm == nullptr || pm->isShowBooster;
}
// The number of ended matches from which Show asks an offline player to connect. With the built-in
// 2, a save with 0 or 1 ended matches is left alone and one with 2 is asked.
std::int64_t LevelPopupTurnOnInternet() {
  const PluginManager* pm = PluginManager::ins();
  return pm != nullptr ? pm->Level_PopupTurnOnInternet : 2;
}
}  // namespace

// A negative length means a match without a clock: UIStartGame returns before it shows or starts
// one.
int Form_Gameplay::ClockLength(Minigame m) { return RulesOf(m).clockSeconds; }

// Settles everything Show reads. Without the managers or a save, rank and map keep their 0.
void Form_Gameplay::OnCreate() {
  idForm = FormUI::Form_GamePlay;
  Registration().Register(*this);
  Attach(*this, *this);
  if (auto* e = engine::runtime::EngineOf(*this)) sceneLoadedAt = e->clock().gameTime();
  if (GameManager::exists() && DataManager::exists() && DataManager::ins()->gameSave) {
    GameManager* gm = GameManager::ins();
    const GameSave& save = *DataManager::ins()->gameSave;
    // The rank comes first because MapOf picks the map within it.
    rankCur = RankOf(save.difficulty, gm->rankMinigame);
    mapCur = MapOf(save, gm->catalog.arrayDatasMinigame, minigameCur, rankCur, gm->mapMinigame);
  }
  timeCur = ClockLength(minigameCur);
  amountRevive = 0;
  SetShown(Obj_Time, false);
  SetShown(fakeLoading, true);
}

void Form_Gameplay::OnStart() {
  // The screen manager shows the current form at its start; a scene built without one shows
  // itself so the match still begins.
  if (!shown_) Show();
}

// Called on the class and not through the handle, so it does not matter whether the touch control
// still exists.
void Form_Gameplay::OnDestroy() { TouchRotateSingle::ResetFacing(); }

// Works once per form, guarded by shown_, because OnStart and the screen manager may both call it.
// A second pass would count the match as started again and add the player to the controller's
// lists twice.
void Form_Gameplay::Show() {
  if (shown_) return;
  shown_ = true;
  FormBase::Show();
  SceneManager* sm = SceneManager::ins();
  // A scene opened without the persistent managers goes to the loading screen before anything is
  // counted or built.
  if (!GameManager::exists() || !DataManager::exists()) {
    if (sm != nullptr) sm->ChangeForm("Form_Loading", 0.0f);
    return;
  }
  GameManager* gm = GameManager::ins();
  GameSave& save = *DataManager::ins()->gameSave;
  save.levelStart = SaturatedAdd(save.levelStart, 1);
  // These stay hidden until UIIntroGame, so the match cannot be started before its intro.
  SetShown(obj_Tutorial, false);
  SetShown(tran_BtnBooster, false);
  SetShown(obj_BtnSettings, false);
  SetShown(obj_BtnStartGame, false);
  if (sm != nullptr) sm->SetGoldText(save.gold);
  levelCur = save.level;
  const auto& catalog = gm->catalog.arrayDatasMinigame;
  const auto idx = static_cast<std::size_t>(minigameCur);
  // A minigame outside the catalog gives null, and the title and instruction are then left blank.
  // A negative value would turn into a huge index in the cast and fail the same check.
  const Data_Minigame* data = idx < catalog.size() ? &catalog[idx] : nullptr;
  if (txt_Title) txt_Title->SetText(data != nullptr ? data->title() : "");
  if (txt_Des) txt_Des->SetText(data != nullptr ? data->tutorial() : "");
  if (auto* group = object().GetComponent<ui::CanvasGroup>()) group->SetAlpha(gm->isHideUIGameplay ? 0.0f : 1.0f);
  if (save.levelEnded >= LevelPopupTurnOnInternet() && !HasConnection() && sm != nullptr) {
    sm->ShowPopupTurnOnInternet();
  }
  if (FirebaseManager* fb = FirebaseManager::ins()) {
    fb->SetUserProperty("start_minigame", std::to_string(save.levelStart));
    // Reports the number of the match now beginning, one more than those ended: after 4 ended
    // matches it sends 5.
    fb->level_start(std::string(MinigameName(minigameCur)), rankCur, mapCur, SaturatedAdd(save.levelEnded, 1),
                    save.gold);
  }

  // A controller that was already assigned is kept and no map is created.
  if (!minigameManager) {
    std::string mapName;
    if (data != nullptr && rankCur >= 0 && static_cast<std::size_t>(rankCur) < data->rankMinigames.size()) {
      const auto& maps = data->rankMinigames[static_cast<std::size_t>(rankCur)].prefab_Maps;
      if (mapCur >= 0 && static_cast<std::size_t>(mapCur) < maps.size())
        mapName = maps[static_cast<std::size_t>(mapCur)];
    }
    const engine::core::Template* tmpl = FindMapTemplate(mapName);
    if (tmpl == nullptr) {
      log::Infof("Map '{}' of {} is not built yet: the test arena stands in", mapName, MinigameName(minigameCur));
      tmpl = FindMapTemplate(kStandInMap);
    }
    if (tmpl != nullptr) {
      Object& map = world().Instantiate(*tmpl);
      minigameManager = map.GetComponentInChildren<Minigame_Manager>();
    }
    // What follows dereferences the controller, so without one Show stops here and neither the
    // banner reload nor the autoplay is set up.
    if (!minigameManager) {
      log::Failure("Form_Gameplay.Show", "no match controller for " + std::string(MinigameName(minigameCur)));
      return;
    }
  }
  if (player) minigameManager->listChars.emplace_back(player.get());
  if (indicatorPlayer) minigameManager->listIndicators.emplace_back(indicatorPlayer.get());
  // Looks the ad manager up when the timer fires, not now, since it may have gone by then.
  engine::time::Timer::Schedule(*this, 0.5, [] {
    if (MaxManager* max = MaxManager::ins()) max->ReloadBanner();
  });

  const GameOptions* options = world().Service<GameOptions>();
  if (options != nullptr && options->autoplay) {
    autoplay_ = engine::time::StartRoutine(*this, I_Autoplay(), "Form_Gameplay.I_Autoplay");
  }
}

// Plays the match as a finger would: waits for the start area, presses its centre and passes the
// held pointer on to PlayMatch. The form can be destroyed during a wait, so self is tested again
// after each one before it is used.
engine::time::Routine Form_Gameplay::I_Autoplay() {
  engine::core::Handle<Form_Gameplay> self(this);
  auto* pointer = world().Service<engine::input::Pointer>();
  if (pointer == nullptr) co_return;
  // Polled frame by frame: a predicate object with a non-trivial destructor inside the awaited
  // expression is destroyed twice by some compilers' coroutine code.
  while (self && !(self->obj_BtnStartGame && self->obj_BtnStartGame->activeInHierarchy())) {
    co_await engine::time::WaitNextFrame{};
  }
  if (!self || !self->btn_StartGame) co_return;
  const glm::vec2 start = ui::ButtonScreenCenter(*self->btn_StartGame);
  log::Info("Autoplay: start pressed in the match");
  // There is no matching Up here: Btn_StartGame accepts a press only while the pointer is down,
  // and the same touch goes on to steer. StopMatchAutoplay lifts it.
  pointer->Push({engine::input::PointerEvent::Kind::Down, start});
  co_await engine::time::WaitNextFrame{};
  if (!self) co_return;
  AutoplayFinger finger;
  finger.pointer = pointer;
  finger.world = &self->world();
  finger.start = start;
  finger.manager = self->minigameManager;
  // From the run's seed and how many matches the save has seen, so a recorded session is the
  // same each time without taking anything from the shared source.
  const DataManager* dm = DataManager::ins();
  const std::uint64_t matches = dm != nullptr && dm->gameSave ? static_cast<std::uint64_t>(dm->gameSave->levelEnded) : 0;
  // The +1 keeps a save with no ended matches from multiplying by zero, which would leave the bare
  // seed. The product is unsigned, so it wraps for large counts instead of overflowing.
  finger.diceSeed = engine::core::Random::Shared().seed() ^ (0x9e3779b97f4a7c15ull * (matches + 1));
  co_await PlayMatch(finger);
}

// Returns at once when no autoplay was started, so a real player's finger is not lifted by it.
void Form_Gameplay::StopMatchAutoplay() {
  if (!autoplay_) return;
  engine::time::StopRoutine(*this, autoplay_);
  // Clearing the handle turns a second call into a no-op.
  autoplay_ = {};
  // The steering finger may still be down; the popups' taps need it lifted.
  if (auto* pointer = world().Service<engine::input::Pointer>(); pointer != nullptr && pointer->pressed()) {
    pointer->Push({engine::input::PointerEvent::Kind::Up, pointer->position()});
  }
}

// Shows the hint and the joystick at once, and the buttons half a second later. A minigame without
// a gesture of its own leaves the hint text blank.
void Form_Gameplay::UIIntroGame() {
  if (txt_Hint) {
    const char* hint = minigameManager ? minigameManager->hintGesture() : nullptr;
    txt_Hint->SetText(hint != nullptr ? hint : "");
  }
  SetShown(obj_Tutorial, true);
  if (SceneManager* sm = SceneManager::ins()) SetShown(sm->canvas_Joystick, true);
  Timer::Schedule(*this, 0.5, [this] {
    // A missing save counts as a first match, which keeps the booster hidden.
    const bool firstMatch =
        !DataManager::exists() || !DataManager::ins()->gameSave || DataManager::ins()->gameSave->levelEnded <= 0;
    const bool booster = !minigameManager || minigameManager->rules().offersBooster;
    // The booster needs the remote switch, at least one ended match and a minigame whose rules
    // offer it. With no controller to ask, the rules do not stand in its way.
    SetShown(tran_BtnBooster, IsShowBooster() && !firstMatch && booster);
    SetShown(obj_BtnSettings, true);
    SetShown(obj_BtnStartGame, true);
  });
}

// Bound to the press, not the click: the finger must still be down, because its position becomes
// the origin of the steering drag.
void Form_Gameplay::Btn_StartGame() {
  const auto* pointer = world().Service<engine::input::Pointer>();
  if (pointer == nullptr || !pointer->pressed()) return;
  // A match already under way ignores further presses, so StartGame is not called twice from here.
  if (!minigameManager || minigameManager->isGameplay_Start) return;
  SoundManager::PlayClick();
  SetShown(obj_BtnStartGame, false);
  if (touchRotateSingle) touchRotateSingle->BeginDrag(pointer->position());
  minigameManager->StartGame();
  // The booster offer stays for the first five seconds of play and then goes.
  Timer::Schedule(*this, 5.0, [this] {
    if (IsShowBooster()) SetShown(tran_BtnBooster, false);
  });
}

// Takes the instructions away and starts the countdown. The text is set before the clock is shown,
// so the clock does not appear with the placeholder it was built with.
void Form_Gameplay::UIStartGame() {
  SetShown(obj_Des, false);
  if (timeCur < 0) return;
  if (txt_Time) txt_Time->SetText(std::to_string(timeCur));
  SetShown(Obj_Time, true);
  // One clock at a time: a second routine would also lower timeCur and the match would run out
  // about twice as fast.
  if (!clock_) clock_ = engine::time::StartRoutine(*this, I_Clock(), "Form_Gameplay.I_Clock");
}

// One step of the countdown. The warning hangs on exactly 10, so it sounds once on the way down; a
// clock that starts at 10 or less is already past it at the first step and stays silent.
void Form_Gameplay::Tick() {
  timeCur -= 1;
  if (timeCur == 10 && !EndPopupExists()) {
    // Counted even when there is no sound object to play.
    ++warnings_;
    if (soundLast10Serconds) soundLast10Serconds->PlaySound(0);
  }
  // From 10 down the number changes colour with each step: even values turn reddish and odd ones
  // white, so 10 is red, 9 white and 8 red.
  if (timeCur <= 10 && txt_Time) {
    ui::ColorTo(*txt_Time, timeCur % 2 != 0 ? glm::vec4(1.0f) : glm::vec4(1.0f, 0.5f, 0.5f, 1.0f), 1.0);
  }
}

// Steps first and waits after, so the starting number is lowered as soon as the routine runs. From
// 30 it shows 29 down to 0 and ends on reaching -1: 30 waits of kTick, 0.9 seconds each, or 27
// seconds rather than 30.
engine::time::Routine Form_Gameplay::I_Clock() {
  while (true) {
    Tick();
    if (timeCur < 0) {
      // The time-up banner is skipped when the result popup already exists, but EndGame below is
      // called either way.
      if (!EndPopupExists() && obj_TimeUp) {
        obj_TimeUp->SetActive(true);
        engine::core::Handle<Object> banner = obj_TimeUp;
        Timer::Schedule(*this, 2.5, [banner] {
          if (banner) banner->SetActive(false);
        });
      }
      if (minigameManager) minigameManager->EndGame();
      // Clearing the handle makes clockRunning false and lets UIStartGame start a new clock,
      // provided timeCur has been set back to zero or more by then.
      clock_ = {};
      co_return;
    }
    if (txt_Time) txt_Time->SetText(std::to_string(timeCur));
    co_await engine::time::WaitSeconds(kTick);
  }
}

void Form_Gameplay::Btn_Setting() {
  SceneManager* sm = SceneManager::ins();
  if (sm == nullptr) return;
  if (PopupBase* p = sm->popup_Settings.get(); p != nullptr && p->object().activeSelf()) return;
  SoundManager::PlayClick();
  sm->ShowPopup_Settings();
}

// The boost is granted in the ad's reward callback, not on the tap. Until then isClickBooster
// swallows further taps, so one offer does not open two ads.
void Form_Gameplay::Btn_Booster() {
  if (isClickBooster) return;
  isClickBooster = true;
  SoundManager::PlayClick();
  if (SceneManager* sm = SceneManager::ins()) sm->BlockInput(0.5f);
  MaxManager* max = MaxManager::ins();
  if (max == nullptr) return;
  // The ad may outlast this screen, so the callback holds a handle and does nothing once the form
  // is gone.
  engine::core::Handle<Form_Gameplay> self(this);
  max->ShowRewardedAd(
      "Booster", "Booster_" + std::string(MinigameName(minigameCur)),
      [self] {
        if (!self) return;
        self->isClickBooster = false;
        Character* p = self->minigameManager ? self->minigameManager->character(0) : nullptr;
        if (p != nullptr) {
          p->isBooster = true;
          // Cuts the run time by a quarter: 20 becomes 15.
          p->timeRunToWin *= 0.75f;
          if (p->modelChar) {
            const glm::vec4 color = p->modelChar->ColorCur();
            if (p->modelChar->effect_TrailBooster) {
              // Both start colours are set alike, so the trail takes the character's present
              // colour instead of a mix.
              p->modelChar->effect_TrailBooster->settings.startColor = color;
              p->modelChar->effect_TrailBooster->settings.startColorAlt = color;
            }
            p->modelChar->SetBooster(true);
          }
          if (p->effect_SpeedUp) p->effect_SpeedUp->Play();
        }
        SetShown(self->tran_BtnBooster, false);
      },
      nullptr);
}

// Goes home only if the popup could not be made and none existed before. A null result alone is
// not enough, since a popup from an earlier request may still be there.
void Form_Gameplay::RequestEndPopup(bool isWin) {
  SceneManager* sm = SceneManager::ins();
  if (sm == nullptr) return;
  if (sm->ShowPopup_EndGame(isWin, 0.0f) != nullptr || EndPopupExists()) return;
  if (leftWithoutPopup_) return;
  // Set before the form change, so repeated requests log the failure and leave once.
  leftWithoutPopup_ = true;
  log::Failure("Form_Gameplay.RequestEndPopup", std::string("no end-of-match popup; the match of ") +
                                                    std::string(MinigameName(minigameCur)) + " is not booked");
  sm->ChangeForm("Form_Home", 0.0f);
}

// Tells whether the popup exists, not whether it is visible.
bool Form_Gameplay::EndPopupShown() const {
  const SceneManager* sm = SceneManager::ins();
  return sm != nullptr && sm->popup_EndGame.alive();
}

// Without a screen manager the revive callback is dropped uncalled.
void Form_Gameplay::ShowPopupRevive(std::function<void()> revive) {
  if (SceneManager* sm = SceneManager::ins()) sm->ShowPopup_Revive(std::move(revive));
}

Object* Form_Gameplay::IndicatorCanvas() const {
  const SceneManager* sm = SceneManager::ins();
  return sm != nullptr ? sm->canvas_Indicator.get() : nullptr;
}

// A missing screen manager or no load in progress both count as not loading.
bool Form_Gameplay::SceneLoading() const {
  const SceneManager* sm = SceneManager::ins();
  return sm != nullptr && sm->async && !sm->async->isDone;
}

void Form_Gameplay::ShowConfetti() {
  if (confetiFx && !confetiFx->activeSelf()) confetiFx->SetActive(true);
}

// --- the screen's layout, in reference pixels of 1080 x 1920 ---

namespace {
using layout::At;
using layout::kMid;
using layout::Label;
}  // namespace

// Wires the whole screen before it comes alive. The activation at the end must stay last: OnCreate
// reads minigameCur and hides widgets through the handles set here.
Form_Gameplay& BuildFormGameplay(engine::core::World& w, SceneManager& sm, Minigame minigame) {
  Object& formObj = ui::widgets::CreateRect(*sm.formCanvas, "Form_Gameplay", glm::vec2(0.0f)).object();
  formObj.GetComponent<ui::RectTransform>()->Stretch();
  formObj.AddComponent<ui::CanvasGroup>();
  // Created inactive so its creation step sees the fields filled in below.
  formObj.SetActive(false);
  Form_Gameplay& form = formObj.AddComponent<Form_Gameplay>();
  form.minigameCur = minigame;

  ui::Image& time = At(ui::widgets::CreateImage(formObj, "Obj_Time", {0, 0, 0, 0.35f}, {240, 110}, 55), {540, 1700});
  time.raycastTarget = false;
  form.Obj_Time = &time.object();
  form.txt_Time = &Label(time.object(), "txt_Time", "30", 72, {540, 960 + 700 - 700});
  // Overrides the position passed to Label, placing the number at its anchor inside the clock's
  // plate.
  form.txt_Time->object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 0});

  // The title and the instruction go together when the match starts: a title left over the
  // course would hide what lies ahead.
  Object& desGroup = ui::widgets::CreateRect(formObj, "obj_Des", glm::vec2(0.0f)).object();
  desGroup.GetComponent<ui::RectTransform>()->Stretch();
  // Both fit the screen with a margin: the title shrinks to one line, the instruction wraps
  // onto two and shrinks if it must.
  ui::Text& title = Label(desGroup, "txt_Title", std::string(MinigameName(minigame)), 84, {540, 1500}, kMid,
                          look::kWhite, 960);
  form.txt_Title = &title;
  ui::Text& des = Label(desGroup, "txt_Des", "", 48, {540, 1380}, kMid, look::kWhite, 960);
  des.wrap = true;
  des.object().GetComponent<ui::RectTransform>()->SetSizeDelta({960, 150});
  form.txt_Des = &des;
  form.obj_Des = &desGroup;

  ui::Text& timeUp = Label(formObj, "obj_TimeUp", Say(TextRole::TimeUp), 110, {540, 1100});
  // Hidden until I_Clock runs out and turns it on for 2.5 seconds.
  timeUp.object().SetActive(false);
  form.obj_TimeUp = &timeUp.object();

  // The start area: the lower screen, pressed (not clicked) so the same touch goes on steering.
  ui::Button& start =
      ui::widgets::CreateButton(formObj, "obj_BtnStartGame", Say(TextRole::HoldToRun), {1, 1, 1, 0.0f}, {1080, 1100});
  // At 1100 high and centred on 600, the area covers heights 50 to 1150 across the full width.
  At(start, {540, 600});
  start.onPress.AddListener([&form] { form.Btn_StartGame(); });
  form.obj_BtnStartGame = &start.object();
  form.btn_StartGame = &start;

  ui::Button& settings =
      At(ui::widgets::CreateButton(formObj, "obj_BtnSettings", "II", look::kBlue, {120, 120}), {110, 1700});
  settings.onClick.AddListener([&form] { form.Btn_Setting(); });
  form.obj_BtnSettings = &settings.object();
  form.btn_Settings = &settings;

  ui::Button& booster =
      At(ui::widgets::CreateButton(formObj, "tran_BtnBooster", Say(TextRole::Boost), look::kOrange, {260, 120}),
         {840, 1210});
  booster.onClick.AddListener([&form] { form.Btn_Booster(); });
  form.tran_BtnBooster = &booster.object();
  form.btn_Booster = &booster;

  // The hint: a finger mark that pulses over the start area.
  Object& tutorialObj = ui::widgets::CreateRect(formObj, "obj_Tutorial", {1080, 400}).object();
  At(*tutorialObj.GetComponent<ui::RectTransform>(), {540, 500});
  ui::CanvasGroup& hintGroup = tutorialObj.AddComponent<ui::CanvasGroup>();
  ui::Image& finger = ui::widgets::CreateImage(tutorialObj, "obj_All", {1, 1, 1, 0.85f}, {140, 140}, 70);
  finger.raycastTarget = false;
  // The words come from the minigame (UIIntroGame): its own gesture, never another's.
  ui::Text& hint = Label(finger.object(), "Hint", "", 44, {540, 960 - 150}, kMid, look::kWhite, 900);
  hint.wrap = true;
  hint.object().GetComponent<ui::RectTransform>()->SetSizeDelta({900, 130});
  form.txt_Hint = &hint;
  Tutorial& tutorial = tutorialObj.AddComponent<Tutorial>();
  tutorial.obj_All = &finger.object();
  tutorial.canvasGroup = &hintGroup;
  form.obj_Tutorial = &tutorialObj;

  Object& sound = w.CreateObject("soundLast10Serconds", &formObj);
  SoundObject& warn = sound.AddComponent<SoundObject>();
  // Tick plays entry 0, so this sound has to be the first in the list.
  warn.listDataSound.push_back(SoundBank::Sound("countdown"));
  form.soundLast10Serconds = &warn;

  // Created at the top of the world, not under the form object.
  form.touchRotateSingle = &w.CreateObject("TouchRotateSingle").AddComponent<TouchRotateSingle>();

  // The screen manager knows the form before it is activated, so anything that runs on activation
  // already finds it there.
  sm.formGameplay = &form;
  sm.formCurrent = &form;
  formObj.SetActive(true);
  return form;
}

}  // namespace game
