/*
 * Declares two test networks whose state a test can both set and read. In the first, public fields
 * steer the answers, operations store units and callbacks by ad kind, and the Fire methods join
 * the two when they call out. The second hands out ads that count their shows and expose their
 * handlers, for the test to invoke directly. Callbacks have to be registered before the matching
 * Fire or Complete call, which otherwise has nothing to call.
 */
#pragma once
// Ad networks for tests: they record every call and deliver nothing by themselves; the test
// fires each callback when it wants it (or never, to play a network that goes quiet), sets
// readiness and connectivity, and can make any operation throw.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/sdk/ad_network.h"

namespace engine::sdk {

// Showing does not look at readiness: ShowInterstitial is accepted with interstitialReady false,
// and a refusal is left to FireDisplayFailed.
class FakeAdNetwork final : public AdNetwork {
 public:
  // Selects which callback set and which last unit a Fire call uses.
  enum class Kind { Interstitial, Rewarded };

  // Operations named here throw std::runtime_error("<name> failed") when called.
  std::set<std::string> throwOn;
  // Set by FireLoaded and cleared by a show; a test may also write them directly.
  bool interstitialReady = false;
  bool rewardedReady = false;
  // Answers HasNetworkConnection and nothing else; loads are accepted while it is false.
  bool online = true;
  // Reported both by CountryCode() and in the configuration FireInitialized passes.
  std::string countryCode = "VN";
  // Copied into each AdInfo at the moment it is built, so a change affects later callbacks.
  double revenue = 0.02;

  void SetInitializedCallback(std::function<void(const AdSdkConfiguration&)> callback) override;
  void SetUserId(const std::string& userId) override;
  void SetSdkKey(const std::string& sdkKey) override;
  void Initialize() override;
  // False until FireInitialized; a call to Initialize alone does not change it.
  bool IsInitialized() const override { return initialized_; }
  void SetInterstitialCallbacks(FullscreenAdCallbacks callbacks) override;
  void SetRewardedCallbacks(FullscreenAdCallbacks callbacks) override;
  void SetBannerRevenueCallback(std::function<void(const std::string&, const AdInfo&)> callback) override;
  void LoadInterstitial(const std::string& unit) override;
  void LoadRewardedAd(const std::string& unit) override;
  bool IsInterstitialReady(const std::string& unit) const override;
  bool IsRewardedAdReady(const std::string& unit) const override;
  void ShowInterstitial(const std::string& unit) override;
  void ShowRewardedAd(const std::string& unit) override;
  void CreateBanner(const std::string& unit, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;
  std::string CountryCode() const override;
  bool HasNetworkConnection() const override { return online; }

  // The network reports that it is ready.
  void FireInitialized();
  // Each callback of a kind as the network would give it, for the last unit used with that kind.
  void FireLoaded(Kind kind);
  void FireLoadFailed(Kind kind, const std::string& message = "No fill");
  void FireDisplayFailed(Kind kind, const std::string& message = "Display failed");
  void FireDisplayed(Kind kind);
  void FireClicked(Kind kind);
  void FireRevenuePaid(Kind kind, const std::string& placement = "");
  void FireRewardReceived();
  void FireHidden(Kind kind);
  void FireBannerRevenuePaid();

  const std::vector<std::string>& calls() const { return calls_; }
  int CountCalls(const std::string& prefix) const;
  // Empties the log alone: units, callbacks, readiness and banner state stay.
  void ClearCalls() { calls_.clear(); }
  const std::string& userId() const { return userId_; }
  const std::string& sdkKey() const { return sdkKey_; }
  bool bannerVisible() const { return bannerVisible_; }
  // A banner counts as created once its unit is non-empty, so CreateBanner with an empty unit
  // reads as none.
  bool bannerCreated() const { return !bannerUnit_.empty(); }
  const glm::vec4& bannerColor() const { return bannerColor_; }
  AdInfo Info(const std::string& unit, const std::string& placement = "") const;

 private:
  void Record(const std::string& call, const std::string& operation);
  const FullscreenAdCallbacks& Callbacks(Kind kind) const { return kind == Kind::Interstitial ? inter_ : rewarded_; }
  const std::string& Unit(Kind kind) const { return kind == Kind::Interstitial ? interUnit_ : rewardedUnit_; }

  std::vector<std::string> calls_;
  std::function<void(const AdSdkConfiguration&)> initializedCb_;
  FullscreenAdCallbacks inter_;
  FullscreenAdCallbacks rewarded_;
  std::function<void(const std::string&, const AdInfo&)> bannerRevenue_;
  std::string userId_;
  std::string sdkKey_;
  // Last unit passed to a load or show of this kind, empty before the first.
  std::string interUnit_;
  std::string rewardedUnit_;
  std::string bannerUnit_;
  glm::vec4 bannerColor_{1.0f};
  bool bannerVisible_ = false;
  bool initialized_ = false;
};

class FakeAppOpenAdNetwork final : public AppOpenAdNetwork {
 public:
  // Show only counts; presenting, closing and the rest happen when the test calls them through
  // handlers().
  class Ad final : public AppOpenAd {
   public:
    void SetHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
    void Show() override { ++shows; }
    const Handlers& handlers() const { return handlers_; }
    int shows = 0;

   private:
    Handlers handlers_;
  };

  // The names looked up here are "Initialize" and "Load".
  std::set<std::string> throwOn;

  void Initialize(std::function<void()> onComplete) override;
  void Load(const std::string& unit, ScreenOrientation orientation, LoadCallback onLoaded) override;

  void CompleteInitialize();
  // Answers the oldest waiting load with a new ad, or with an error.
  std::shared_ptr<Ad> CompleteLoad();
  void FailLoad(const std::string& message = "No fill");
  int waitingLoads() const { return static_cast<int>(pendingLoads_.size()); }
  // Counts accepted loads for good, while waitingLoads() drops as they are answered.
  int loads() const { return loads_; }
  const std::string& lastUnit() const { return lastUnit_; }
  ScreenOrientation lastOrientation() const { return lastOrientation_; }

 private:
  std::function<void()> onInitialized_;
  std::vector<LoadCallback> pendingLoads_;
  int loads_ = 0;
  std::string lastUnit_;
  ScreenOrientation lastOrientation_ = ScreenOrientation::Landscape;
};

}  // namespace engine::sdk
