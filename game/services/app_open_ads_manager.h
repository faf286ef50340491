#pragma once
// Full-screen app-open ads at three moments: the first open, the start of a later run (both
// asked for by the start-up) and the return to the game after a while in another app (decided
// here on resume). At most one ad is kept loaded; a pending show is dropped when the screen
// changes, and nothing is shown over another ad of the ad manager.
//
// A persistent manager: the first live instance stays, a later duplicate destroys itself.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registration.h"
#include "engine/time/routine.h"

namespace engine::sdk {
class AppOpenAdNetwork;
}

namespace game {

class AppOpenAdsManager : public engine::core::Component,
                          private engine::core::ClassRegistration<AppOpenAdsManager, engine::core::FirstWins> {
 public:
  static AppOpenAdsManager* ins() { return Registration().Live(); }

  AppOpenAdsManager();
  ~AppOpenAdsManager() override;

  // Starts the app-open network; the first load follows its completion.
  virtual void Init();
  void SetNetwork(std::shared_ptr<engine::sdk::AppOpenAdNetwork> network);
  engine::sdk::AppOpenAdNetwork* network() const { return network_.get(); }

  // Waits for a loaded ad (up to showWaitLimit seconds of game time) and shows it unless the
  // request was dropped meanwhile.
  virtual void ShowAOA();
  // Cancels a pending show; an ad already on screen is not affected.
  virtual void DropShowAOA();
  virtual void ShowAdIfAvailable();
  virtual void LoadAd();
  virtual bool IsAdAvailable() const;

  std::string AD_UNIT_ID;
  bool isStartWaittingAd = false;
  bool isShowingAd = false;
  bool dropAOA = false;
  bool _isLoading = false;
  // Local seconds since the epoch when the application was last paused; unset until the first
  // pause, so a resume without a pause is not taken for a long absence.
  double switchAppsTime = -1;
  // A show request that finds no ad after this long (game time) gives up with a log line, so an
  // ad that loads much later does not pop up in the middle of a match.
  double showWaitLimit = 5.0;
  // A show whose network never answers clears the waiting overlay after this many real seconds.
  double requestTimeout = 20.0;

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnFrame() override;
  void OnAppPause(bool paused) override;
  engine::time::Routine I_ShowAOA();
  engine::time::Routine I_Autoplay();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<engine::sdk::AppOpenAdNetwork> network_;
  friend struct Impl;
};

}  // namespace game
