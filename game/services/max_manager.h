#pragma once
// The game's single gateway to the ad network: interstitials by placement rules, rewarded ads
// with success and failure callbacks, the bottom banner, and revenue reporting. Screens never
// talk to the network directly: they call ShowInterstitial or ShowRewardedAd and continue in the
// callback they pass.
//
// A persistent manager: the first live instance stays, a later duplicate destroys itself.
// Every method is virtual so tests can derive fakes.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registration.h"
#include "engine/time/routine.h"
#include "game/services/app_open_ads_manager.h"

namespace engine::core {
class World;
}

namespace engine::sdk {
class AdNetwork;
struct AdSettings;
struct AdUnitIds;
struct AdInfo;
}  // namespace engine::sdk

namespace game {

// The run's ad settings: the deployment file (assets/config/ads.json) with the command line's
// fill mode (--ads) applied.
engine::sdk::AdSettings LoadRunAdSettings(const engine::core::World& world);

class MaxManager : public engine::core::Component,
                   private engine::core::ClassRegistration<MaxManager, engine::core::FirstWins> {
 public:
  static MaxManager* ins() { return Registration().Live(); }

  MaxManager();
  ~MaxManager() override;

  // Starts the ad network; interstitial, rewarded and banner slots are set up once it reports
  // that it is ready. Without a network given by SetNetwork, the one the run's deployment
  // settings describe is created.
  virtual void Init();
  // The network to talk to (tests pass a scriptable fake). Must be called before Init.
  void SetNetwork(std::shared_ptr<engine::sdk::AdNetwork> network);
  engine::sdk::AdNetwork* network() const { return network_.get(); }
  // The unit identifiers to use instead of the deployment settings' (tests).
  void SetUnits(const engine::sdk::AdUnitIds& units);
  // Seconds of game time before the n-th consecutive failed load is retried: 2, 4, 8, 16, 16...
  static double RetryDelay(int attempt);

  // placement is a label for the logs only; OnFinish runs exactly once when the request ends
  // (shown and closed, failed, not ready, or passed over by the rules — then synchronously).
  // isSkip passes the request over: callers following a request of moments ago pass
  // isInterLastSuccess.
  virtual void ShowInterstitial(const std::string& placement, std::function<void()> OnFinish, bool isSkip = false);
  // True when the ad is shown or the reward was granted without one; false when it failed at
  // once (OnFail has then run). OnFinish runs only when the ad was watched to the end and closed.
  virtual bool ShowRewardedAd(const std::string& placement, const std::string& reward, std::function<void()> OnFinish,
                              std::function<void()> OnFail);
  virtual bool isRewardedVideoAvailable();
  virtual bool IsLoadInterstitial();
  virtual void LoadInterstitial();
  virtual void LoadRewardedAd();

  // Shows or hides the banner to match the no-ads state.
  virtual void ReloadBanner();
  virtual void ShowBanner();
  virtual void HideBanner();

  // The interstitial rules as they stand now (true = blocks the interstitial).
  virtual bool WinRuleBlocks() const;
  virtual bool TimeCapBlocks() const;
  virtual bool AdFreeWindowBlocks() const;

  // Game time since the last rewarded ad closed / the last interstitial started or closed.
  double timeWatchAds = 30;
  double timeWatchAdsInter = 30;

  std::function<void()> OnRewardAds_Finish;
  std::function<void()> OnRewardAds_Fail;
  std::function<void()> OnInter_Finish;

  bool isBannerShowing = false;
  bool isVideoLoaded = false;
  bool recieveReward = false;
  // A full-screen ad of this manager is on screen or about to be; the app-open manager reads it
  // and clears it on resume.
  bool showingAds = false;
  // Requests pending; the screen manager shows its waiting overlay while either is set.
  bool isStartWaitting_Inter = false;
  bool isStartWaitting_Reward = false;
  bool isInterLastSuccess = false;
  bool isIOS = false;
  // Running inside a development editor, where no ad is ever shown (never so in this game's own
  // builds; tests set it).
  bool isEditor = false;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  std::string _rewardPlacement;
  std::string _reward;

  // A request whose network callback never comes clears its waiting flag after this many
  // seconds of real time, with a log line.
  double requestTimeout = 20.0;

 protected:
  // What the network's callbacks do, in the order the network registers them.
  virtual void InitializeInterstitialAds();
  virtual void InitializeRewardedAds();
  virtual void InitializeBannerAds();
  void OnInterstitialLoaded();
  void OnInterstitialLoadFailed(const std::string& error);
  void OnInterstitialDisplayFailed(const std::string& error);
  void OnInterstitialDisplayed();
  void OnInterstitialClicked();
  void OnInterstitialHidden();
  void OnRewardedLoaded();
  void OnRewardedLoadFailed(const std::string& error);
  void OnRewardedDisplayFailed(const std::string& error);
  void OnRewardedDisplayed();
  void OnRewardedHidden();
  void ReportRevenue(const engine::sdk::AdInfo& info, const std::string& format);
  // The autoplay policy's hand on the ad's close button.
  engine::time::Routine I_Autoplay();

  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnDestroy() override;
  // One line with what is still waiting or on screen, for runs that check nothing got stuck.
  void OnAppQuit() override;

 private:
  // The real time full-screen ads are up, for the session's figures at quit.
  void FullscreenOpened();
  void FullscreenClosed();
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<engine::sdk::AdNetwork> network_;
  friend struct Impl;
};

}  // namespace game
