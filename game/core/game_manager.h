#pragma once
// GameManager: the first manager to run. It runs the start-up sequence at its first frame (the
// routine lives above the screens and services, in game/boot/start_up.h, and is handed in as
// `startUp`). It carries the content of the loading scene (catalogues, popup templates,
// palette, names) and the session-wide flags other screens read and write.
#include <functional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/time/routine.h"
#include "game/core/catalog.h"
#include "game/core/model_char.h"
#include "game/core/singleton.h"

namespace game {

class GameManager : public Singleton<GameManager> {
 public:
  GameManager() = default;
  explicit GameManager(Catalog content) : catalog(std::move(content)) {}

  Minigame levelCheat = Minigame::None;
  int rankMinigame = -1;
  int mapMinigame = -1;
  bool isPlayMinigameNow = false;
  bool isRemoveAllAds = false;
  bool isEnableCheat = false;
  bool isIOS = false;
  bool isFormLoading_Proccess = false;
  bool isSelectedChar = false;
  bool isHideUIGameplay = false;
  bool isShowOfflineEarning = false;
  // Set when a ladder is completed: the ceremony that opens next offers its gifts and clears it.
  // Opened from the home screen, the ceremony only shows the trophies.
  bool isLadderRewardOwed = false;
  // The running match's controller; every match controller writes itself here.
  engine::core::Handle<engine::core::Component> minigameManager;

  // Popup templates: builder functions SceneManager instantiates under its popup canvas.
  engine::core::Template popup_Rate, popup_EndGame, popup_Settings, popup_TurnOnInternet, popup_Revive,
      popup_SelectMiniGame, popup_Skin, popup_Earning, popup_OfferFreeSkin, popup_NoAds;

  // listMinigamesRandom, arrayDatasMinigame, listDatasMinigame_Available, listUsernames,
  // listColorsChar and the four skin catalogues.
  Catalog catalog;

  engine::core::Handle<engine::core::Object> obj_SplashScreen;
  // Session clock: whole seconds of real time since the last free-skin offer.
  int timeOffer = 999;

  // What every character model reads (catalogues, palette, the saved skins), provided to the
  // world while this manager lives.
  ModelCharSources modelCharSources;

  // Runs the start-up sequence at the first frame; tools and tests that bring the managers into
  // a scene of their own switch it off.
  bool isStartupEnabled = true;
  // The start-up sequence, given by whoever builds the managers; none: nothing starts.
  std::function<engine::time::Routine(GameManager&)> startUp;

  bool isStartupDone() const { return startupDone_; }
  // The start-up sequence has reached its end (the save is written, the first screen chosen).
  void MarkStartupDone() { startupDone_ = true; }
  void SetSplash(bool shown);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::time::Routine I_SessionClock();
  bool startupDone_ = false;
  bool startupBegun_ = false;
};

}  // namespace game
