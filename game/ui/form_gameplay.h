#pragma once
// Form_Gameplay: the form of every minigame scene. It fixes the match's minigame, rank and map,
// creates the match controller from the map's template and hands it the player, then serves the
// match: the intro texts, the start area, the settings and booster buttons and the match clock
// that ends the match when it runs out.
#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/registration.h"
#include "engine/time/routine.h"
#include "game/core/enums.h"
#include "game/match/match_view.h"
#include "game/ui/form_base.h"

namespace engine::ui {
class Text;
class Button;
}  // namespace engine::ui

namespace game {

class Player;
class Indicator;
class Minigame_Manager;
class TouchRotateSingle;
class SoundObject;
class SceneManager;

class Form_Gameplay : public FormBase,
                      public MatchView,
                      private engine::core::ClassRegistration<Form_Gameplay, engine::core::NewestWins> {
 public:
  static Form_Gameplay* ins() { return Registration().Live(); }
  static constexpr double kTick = 0.9;

  int levelCur = 0;
  Minigame minigameCur = Minigame::None;
  int rankCur = 0;
  int mapCur = 0;
  int timeCur = 30;
  int amountRevive = 0;
  bool isClickBooster = false;
  engine::core::Handle<engine::core::Object> fakeLoading;
  int timePlayedLevel = 0;
  // When this match's scene was built, in game seconds (the played time the result reports).
  double sceneLoadedAt = 0.0;
  engine::core::Handle<engine::core::Object> Obj_Time;
  engine::core::Handle<engine::ui::Text> txt_Time;
  engine::core::Handle<engine::ui::Text> txt_Title, txt_Des;
  engine::core::Handle<engine::core::Object> obj_Des;
  engine::core::Handle<engine::core::Object> obj_TimeUp;
  engine::core::Handle<engine::core::Object> obj_BtnSettings;
  engine::core::Handle<engine::core::Object> tran_BtnBooster;
  engine::core::Handle<engine::core::Object> obj_BtnStartGame;
  engine::core::Handle<TouchRotateSingle> touchRotateSingle;
  engine::core::Handle<engine::core::Object> confetiFx;
  engine::core::Handle<SoundObject> soundLast10Serconds;
  engine::core::Handle<engine::core::Object> obj_Tutorial;
  // The words under the hint's finger: the minigame's own gesture where it has one.
  engine::core::Handle<engine::ui::Text> txt_Hint;
  engine::core::Handle<Player> player;
  engine::core::Handle<Indicator> indicatorPlayer;
  engine::core::Handle<Minigame_Manager> minigameManager;

  // The buttons, for the autoplay policy's taps.
  engine::core::Handle<engine::ui::Button> btn_StartGame, btn_Settings, btn_Booster;

  void Show() override;
  void UIIntroGame() override;
  void UIStartGame() override;
  void Btn_StartGame();
  void Btn_Setting();
  void Btn_Booster();

  // The end-of-match popup for the controller, which books the match. Without its template
  // (a scene built without the game's managers) nothing can book it: the player goes home.
  void RequestEndPopup(bool isWin) override;
  // The rest of what the match asks of its screen, answered by the screen manager's popups and
  // canvases.
  bool EndPopupShown() const override;
  void ShowPopupRevive(std::function<void()> revive) override;
  engine::core::Object* IndicatorCanvas() const override;
  bool SceneLoading() const override;
  std::optional<int> ClockSeconds() const override { return timeCur; }
  void ShowConfetti() override;

  // Ends the autoplay policy's steering once the match is decided (some minigames decide a win
  // without ending the match's play), lifting its finger so the popups can be answered.
  void StopMatchAutoplay();

  // Seconds the clock starts from for a minigame.
  static int ClockLength(Minigame m);
  // How many times the warning sound played (tests).
  int warningsPlayed() const { return warnings_; }
  bool clockRunning() const { return static_cast<bool>(clock_); }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::time::Routine I_Clock();
  engine::time::Routine I_Autoplay();
  void Tick();
  engine::time::RoutineHandle clock_;
  engine::time::RoutineHandle autoplay_;
  int warnings_ = 0;
  bool shown_ = false;
  bool leftWithoutPopup_ = false;
};

// The gameplay screen of a minigame's scene: the form with its texts and buttons on the scene
// manager's canvases, the drag control and the tutorial hint. The player and the camera rig
// come from the match scene builder.
Form_Gameplay& BuildFormGameplay(engine::core::World& world, SceneManager& sm, Minigame minigame);

}  // namespace game
