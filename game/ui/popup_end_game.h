#pragma once
// Popup_EndGame: closes every match. Opening books the result into the save record exactly once
// (counters, map memory, try-out skins, the win ladder, difficulty), reports it, and shows the
// win or the loss panel behind an interstitial. Every way out of the popup runs at most once:
// a second press, a second completion of an advertisement or a second open books and pays
// nothing more, and a refused advertisement leaves every other button usable.
#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/time/routine.h"
#include "game/core/enums.h"
#include "game/ui/popup_base.h"

namespace engine::ui {
class Button;
class Text;
class RectTransform;
}  // namespace engine::ui

namespace game {

class EffectGem;
class LevelProgressBar;
class Popup_EndGame_SkinOffer;
class SoundObject;
struct GameSave;

inline constexpr const char* kTrophySceneName = "Scene_NangCup";

// The match being closed, as the gameplay screen fixed it.
struct EndGameMatch {
  Minigame minigame = Minigame::None;
  int rankCur = 0;
  int mapCur = 0;
  // The ladder position when the match began.
  int levelCur = 0;
  // When the match's scene was loaded, in game seconds.
  double sceneStart = 0.0;
};

// After any match: a try-out skin that was not bought is taken off and locked again; a bought
// one stays worn and only loses its try-out mark. A try-out full outfit takes every other worn
// part off with it.
void EndTryOutSkins(GameSave& save);

class Popup_EndGame : public PopupBase {
 public:
  static constexpr int kGoldWin = 100;
  static constexpr double kOpenDelay = 0.5;
  // How tall the earned skin's background grows when the skin is won: still clear of the ladder.
  static constexpr float kSkinStageGrown = 430.0f;

  bool isWin = false;
  int goldClaim = 0;
  int amountNode = 0;
  engine::core::Handle<LevelProgressBar> progressBar;
  engine::core::Handle<engine::core::Object> WinPanel, LosePanel;
  engine::core::Handle<engine::core::Object> obj_Case1_NoOffer, obj_Case2_OfferSkin;
  engine::core::Handle<engine::ui::Text> txt_progress, txt_MultiMoney, txt_MultiMoneyClaimAll;
  engine::core::Handle<engine::core::Object> obj_BtnMultiMoney, obj_BtnClaimAll;
  engine::core::Handle<engine::core::Object> obj_Btn100IsEnough, obj_Btn100IsEnough_skin;
  engine::core::Handle<engine::ui::RectTransform> rect_BGOfferSkin;
  engine::core::Handle<engine::core::Object> twn_IconSkin;
  engine::core::Handle<SoundObject> soundWin, soundLose;
  engine::core::Handle<engine::core::Object> obj_Fail_BtnHomeOnMid, obj_Fail_BtnHomeOnTop;
  float rotateSpdLight = 5.0f;
  int currentGold = 0;
  engine::core::Handle<Popup_EndGame_SkinOffer> skinOffer_No;
  float currentProcess = 0.0f;
  int processPerLevel = 50;
  engine::core::Handle<EffectGem> effectGem;

  // The buttons, for the autoplay policy's taps.
  engine::core::Handle<engine::ui::Button> btn_Home, btn_Next, btn_MultiReward, btn_ClaimAll, btn_100IsEnough,
      btn_100IsEnough_skin, btn_Replay, btn_Skip, btn_StartOver, btn_FailHomeMid, btn_FailHomeTop;

  // The match being closed; read from the gameplay screen when the popup opens, if there is one.
  EndGameMatch match;

  void SetIsWin(bool win) override { isWin = win; }
  void Show() override;
  void ShowButtonOffer();

  void Btn_Home();
  void Btn_Next();
  void Btn_MultiReward();
  void Btn_ClaimAll();
  void Btn_Replay();
  void Btn_Skip();
  void Btn_StartOver();

  bool isBooked() const { return booked_; }
  // A way out has been taken (or granted by an advertisement); every button is spent.
  bool isLeaving() const { return leaving_; }
  // The reward buttons have been revealed (a win) or the loss panel is usable.
  bool areButtonsReady() const { return buttonsReady_; }
  bool wentToTrophy() const { return trophy_; }

 protected:
  void OnCreate() override;

 private:
  void CaptureMatch();
  std::string MinigameNameText() const;
  void BookCommon(GameSave& save);
  void LogBooking(const GameSave& save) const;
  void ShowLose(GameSave& save);
  void ShowWin(GameSave& save);
  void AfterOpeningAd(bool win);
  void AfterAdvertisementChecks();
  void GoToTrophy();
  void SetLevelPlayed(const GameSave& save);
  // The paying way out: coins fly from `from`, the gold is booked on arrival, the counter counts
  // up, then `next` runs.
  void Pay(int amount, const std::string& nameEvent, engine::core::Handle<engine::core::Object> from,
           std::function<void()> next);
  engine::core::Handle<engine::core::Object> DeclineOrigin() const;
  // Claims the single way out; false when one was already taken.
  bool Leave();
  void Save();
  engine::time::Routine I_Stretch(float height, double seconds);
  engine::time::Routine I_Autoplay();
  engine::time::Routine I_Tap(engine::core::Handle<engine::ui::Button> button);
  bool IsCovered(const engine::ui::Button& button) const;

  bool booked_ = false;
  bool leaving_ = false;
  bool buttonsReady_ = false;
  bool offerShown_ = false;
  bool trophy_ = false;
  bool claimAllVariant_ = false;
  // Presses of any button so far, so the autoplay policy knows a tap arrived.
  int presses_ = 0;
};

// The end-of-match popup's template (with its skin offer), for the game manager.
engine::core::Template PopupEndGameTemplate();

}  // namespace game
