#pragma once
// SceneManager: the screen manager of one scene. It owns the scene's canvases and current form,
// creates popups from GameManager's templates the first time they are shown, changes forms by
// loading another scene, blocks input while something is in transition, applies the pause to the
// time scale every frame, shows the waiting overlay while an advertisement is fetched, and runs
// the gold counter's animation.
//
// Input blocks come in two kinds. An explicit block (BlockInput(true/false)) holds until it is
// released. A timed block (BlockInput(seconds)) raises the blocker and starts a countdown chain
// that takes 0.5 s off the shared `timeBlock` every 0.5 s of game time; every call starts its own
// chain, so overlapping requests end sooner than their nominal length. The blocker lifts when the
// time is used up and no explicit block is in force.
//
// The newest scene's manager wins: a new one destroys the previous one's object.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/registration.h"
#include "engine/core/scene.h"
#include "engine/time/routine.h"
#include "game/core/enums.h"

namespace game {

class FormBase;
class Form_Loading;
class PopupBase;
}  // namespace game
namespace engine::ui {
class Text;
}
namespace game {
struct Data_Minigame;

class SceneManager : public engine::core::Component,
                     private engine::core::ClassRegistration<SceneManager, engine::core::NewestWins> {
 public:
  static SceneManager* ins() { return Registration().Live(); }
  // Registers before the screens of its scene, which look it up when they are created.
  int creationOrder() const override { return -100; }

  std::shared_ptr<const engine::core::PendingLoad> async;
  bool isNoWait_RemoteConfig = false;
  bool isChangingForm = false;
  // Derived from the pausing popups that hold the pause (HoldPause); set directly only by tests.
  bool isPause = false;
  bool isPauseF5 = false;
  bool isPauseSound = false;
  // A pausing popup holds the pause while it is open, so closing one of two does not resume the
  // game under the other. `sound` also silences the game's sounds while this holder holds.
  void HoldPause(const void* holder, bool hold, bool sound);
  std::vector<std::pair<const void*, bool>> pauseHolders;  // holder, silences sound
  float timeBlock = 0.0f;
  bool isBlockInput = false;

  engine::core::Handle<engine::core::Object> obj_BlockInput;
  engine::core::Handle<engine::core::Object> obj_WaittingAds;
  engine::core::Handle<engine::core::Object> obj_RewardAdsNotAvailable;

  engine::core::Handle<PopupBase> popup_Rate, popup_EndGame, popup_Settings, popup_TurnOnInternet, popup_Revive,
      popup_SelectMiniGame, popup_Skin, popup_Earning, popup_OfferFreeSkin, popup_NoAds;
  std::vector<engine::core::Handle<PopupBase>> popupList;

  engine::core::Handle<Form_Loading> form_Loading;
  engine::core::Handle<FormBase> formGameplay;
  engine::core::Handle<FormBase> formHome;
  engine::core::Handle<engine::core::Object> formCanvas, popupCanvas, loadingCanvas, canvas_Indicator, canvas_Joystick;
  engine::core::Handle<FormBase> formCurrent;

  engine::core::Handle<engine::core::Object> obj_Gold;
  engine::core::Handle<engine::ui::Text> txt_UIMoney;
  engine::time::RoutineHandle coroutineTweenGem;
  std::function<void()> call_back_tween_gem;
  engine::core::Handle<engine::core::Object> iconGold;
  engine::core::Handle<engine::ui::Text> obj_CupTxt;
  engine::core::Handle<engine::core::Object> obj_Cup;

  // --- form changes ---
  void ChangeForm(const std::string& formNext, float time);
  // Starts the next match after `time` seconds: a forced minigame, a replay, or the next entry
  // of the rotation presented by the roulette.
  void ChangeForm_Gameplay(float time);
  Minigame NextMinigame();

  // --- input blocks ---
  void BlockInput(bool isBlock);
  void BlockInput(float second);
  void BlockInput(double second) { BlockInput(static_cast<float>(second)); }
  void BlockInput(int second) { BlockInput(static_cast<float>(second)); }
  bool isInputBlocked() const;

  // --- popups ---
  PopupBase* ShowPopup_Rate();
  PopupBase* ShowPopup_EndGame(bool isWin, float timeDelay);
  PopupBase* ShowPopup_Settings();
  PopupBase* ShowPopupTurnOnInternet();
  PopupBase* ShowPopup_Revive(std::function<void()> actionRevive);
  PopupBase* ShowPopup_SelectMiniGame();
  PopupBase* ShowPopup_Skin();
  PopupBase* ShowPopup_Earning();
  PopupBase* ShowPopup_OfferFreeSkin();
  PopupBase* ShowPopup_NoAds();
  bool IsOpenPopUp() const;
  // One popup at a time: a popup that waits its turn (PopupBase::waitsItsTurn) and is asked for
  // while another is open is held here, created but hidden, and shown once no popup is open.
  // Held popups are dropped with the scene.
  bool IsWaiting(const PopupBase* popup) const;
  bool HasWaitingPopup() const;
  // Runs `next` once every held popup has been shown and closed (at once when none is held).
  void AfterWaitingPopups(std::function<void()> next);

  // --- gold counter ---
  void OpenTweenGem(engine::core::Handle<engine::ui::Text> txt_gem, int currentGold,
                    std::function<void()> _call_back_tween_gem);
  // The counter's step for a difference of `gem` (count up above 0, down otherwise).
  static int GemStep(int gem);
  void SetGoldText(int gold);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  PopupBase* CreatePopup(engine::core::Handle<PopupBase>& slot, const engine::core::Template& tmpl, const char* name);
  PopupBase* ShowPopup(engine::core::Handle<PopupBase>& slot, const engine::core::Template& tmpl, const char* name);
  // Brings a created popup to the front and shows it.
  void Present(PopupBase& popup);
  // Shows the next held popup when none is open; runs the waiting continuations when none is held.
  void ServeWaiting();
  // Ends a change that cannot complete, so the screen can still be left.
  void AbandonChange(const std::string& why);
  void LoadScene(const std::string& name);
  void LoadMinigame(Minigame m);
  engine::time::Routine I_BlockCountdown();
  engine::time::Routine I_TweenGem(int gem, std::function<void()> callback);

  bool endGameRequested_ = false;
  std::vector<engine::core::Handle<PopupBase>> waiting_;
  std::vector<std::function<void()>> afterWaiting_;
};

}  // namespace game
