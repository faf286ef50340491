#pragma once
// The start of the service SDKs, the first-open sequence (consent, the wait for the remote
// values, the start-up app-open ad, the run's user properties) and every value the remote
// configuration can change, as public fields with their built-in defaults. Each remote field's
// name is also its remote key. The rest of the game reads them when it needs them.
//
// A later duplicate destroys itself. InitAll and FirstOpen are virtual so tests can script them.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/registration.h"
#include "engine/time/routine.h"
#include "game/core/progression.h"

namespace game {

class PluginManager : public engine::core::Component,
                      private engine::core::ClassRegistration<PluginManager, engine::core::FirstWins> {
 public:
  static PluginManager* ins() { return Registration().Live(); }

  // How long the first-open sequence waits for the remote values, counted from its start.
  static constexpr double kRemoteConfigWaitSeconds = 5.0;
  // How long it waits for a start-up app-open ad to load.
  static constexpr double kAppOpenAdWaitSeconds = 3.0;

  // Starts the service SDKs, one per frame over four consecutive frames; nothing is awaited.
  virtual void InitAll();
  // Starts the first-open sequence; isFirstOpen_Done is set at its end.
  virtual void FirstOpen();

  // --- Remote values (defaults built in) ---
  bool AOA_FirstOpen = false;                  // app-open ad in the first-open sequence of the very first start
  bool AOA_SessionStart = false;               // ... of every later start
  bool AOA_SwitchApps = false;                 // app-open ad on return from another app
  std::int64_t AOA_SwitchApps_Seconds = 15;    // minimum seconds away for that
  std::int64_t ShowInter_ByWin = 0;            // N >= 1: interstitial after N wins or N + 1 losses; 0: time cap
  std::int64_t Capping_Inter = 20;             // seconds between interstitials (and after a rewarded ad)
  std::int64_t Level_PopupTurnOnInternet = 2;  // ended matches from which the no-internet popup shows
  bool OpenMinigameTallmaWumbo = false;        // the two boss minigames are in the rotation
  std::int64_t CostReviveStart = 100;          // gold price of the first revive in a match
  std::int64_t CostReviveIncrease = 100;       // added per revive already used (price capped at 300)
  bool isShowBooster = true;                   // booster button at the match intro
  std::int64_t timeOffer = 180;                // session seconds before the free-skin offer may show
  std::int64_t Setting_BtnHome = 0;            // settings popup home button: 0 middle, 1 top, 2 disabled
  bool FreeChar_Loading = false;               // first start: the alternative characters are free
  bool TryFree_FormHome = false;               // home-screen skins by ad are a one-match trial
  std::int64_t NodeStart_WinAll = 6;           // wins on the first ladder
  std::int64_t NodeIncease_WinAll = 0;         // wins added per completed ladder
  std::int64_t GoldOffer_Shop = 500;           // gold of the home screen's free-gold button
  bool PopupFail_ButtonHomeOnTop = false;      // lost-match popup: home button on top

  // --- Other state ---
  // Run the consent step at start-up (a deployment setting; off by default).
  bool isCDPR_CCPA = false;
  // The wait for the remote values has timed out.
  bool isNoWait_RemoteConfig = false;
  // The wait for a start-up app-open ad has timed out.
  bool isSkipAOA = false;
  // The first-open sequence has finished; the start-up waits for it.
  bool isFirstOpen_Done = false;

  ProgressionSettings progression() const {
    return {OpenMinigameTallmaWumbo, static_cast<int>(NodeStart_WinAll), static_cast<int>(NodeIncease_WinAll)};
  }

 protected:
  void OnCreate() override { Registration().Register(*this); }

  engine::time::Routine I_InitAll();
  engine::time::Routine I_FirstOpen();
};

}  // namespace game
