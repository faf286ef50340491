#pragma once
// GameManager: the first manager to run. It owns the start-up sequence (splash, save record,
// service start, loading bar, the first session's character choice) and decides where the
// player lands: straight in a match on the very first session, on the home screen afterwards.
// It carries the content of the loading scene (catalogues, popup templates, palette, names) and
// the session-wide flags other screens read and write.
//
// Start-up, in game-time waits:
//   0. load the save record; with isRemoveAllAds: splash off, show the form, bar on, music,
//      wait for the choice and go to 6; otherwise wait 0.1 s
//   1. start the services; 2.5 s
//   2. splash off; 0.5 s
//   3. bar on, music, first-open steps; until they are done
//   4. until the bar passes 1.25
//   5. show the loading screen; until the character is chosen
//   6. save; first session: the first match; later: home (or a match with isPlayMinigameNow)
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

  bool isStartupDone() const { return startupDone_; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  engine::time::Routine I_SessionClock();
  engine::time::Routine I_StartGame();
  void SetSplash(bool shown);
  bool startupDone_ = false;
  bool startupBegun_ = false;
};

}  // namespace game
