#pragma once
// The mediation network run locally: loads answer after the settings' latency and fill as the
// fill rate says; a shown ad is our own house ad (AdScreen) over everything, during which the
// application counts as paused and game time stands still. Callbacks come in the order a real
// network gives them, each from a later frame than the call that caused it:
//
//   show:   [pause] displayed, revenue paid, (clicked), (reward received at the countdown's end)
//           ... close pressed: [resume] hidden
//   or      display failed
#include <cstdint>
#include <string>

#include "engine/core/random.h"
#include "engine/runtime/engine.h"
#include "engine/sdk/ad_event_queue.h"
#include "engine/sdk/ad_network.h"
#include "engine/sdk/ad_screen.h"
#include "engine/sdk/ad_settings.h"

namespace engine::sdk {

class LocalAdNetwork final : public AdNetwork, public runtime::System {
 public:
  LocalAdNetwork(runtime::Engine& engine, AdSettings settings, std::uint64_t seed);
  ~LocalAdNetwork() override;

  void SetInitializedCallback(std::function<void(const AdSdkConfiguration&)> callback) override;
  void SetUserId(const std::string& userId) override { userId_ = userId; }
  void SetSdkKey(const std::string& sdkKey) override { sdkKey_ = sdkKey; }
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }

  void SetInterstitialCallbacks(FullscreenAdCallbacks callbacks) override {
    slots_[0].callbacks = std::move(callbacks);
  }
  void SetRewardedCallbacks(FullscreenAdCallbacks callbacks) override { slots_[1].callbacks = std::move(callbacks); }
  void SetBannerRevenueCallback(std::function<void(const std::string&, const AdInfo&)> callback) override {
    bannerRevenue_ = std::move(callback);
  }

  void LoadInterstitial(const std::string& unit) override { Load(0, unit); }
  void LoadRewardedAd(const std::string& unit) override { Load(1, unit); }
  bool IsInterstitialReady(const std::string& unit) const override { return Ready(0, unit); }
  bool IsRewardedAdReady(const std::string& unit) const override { return Ready(1, unit); }
  void ShowInterstitial(const std::string& unit) override { Show(0, unit); }
  void ShowRewardedAd(const std::string& unit) override { Show(1, unit); }

  void CreateBanner(const std::string& unit, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) override;
  void ShowBanner(const std::string& unit) override;
  void HideBanner(const std::string& unit) override;

  std::string CountryCode() const override { return settings_.countryCode; }
  bool HasNetworkConnection() const override { return settings_.online; }
  ui::Button* CloseButton() const override { return screen_.closeButton(); }

  void SetOnline(bool online) { settings_.online = online; }
  // The player leaves the ad before its countdown ends (the system back gesture): no reward.
  void CloseEarly();
  const AdScreen& screen() const { return screen_; }
  AdScreen& screen() { return screen_; }
  bool showing() const { return showing_ >= 0; }
  const std::string& userId() const { return userId_; }

  void Frame(runtime::Engine& engine) override;

 private:
  struct Slot {
    FullscreenAdCallbacks callbacks;
    std::string unit;
    bool loading = false;
    bool ready = false;
  };

  void Load(int kind, const std::string& unit);
  bool Ready(int kind, const std::string& unit) const;
  void Show(int kind, const std::string& unit);
  void Close();
  void Post(std::function<void()> callback, double delay = 0.0);
  AdInfo Info(int kind, const std::string& unit) const;
  double Now() const { return engine_.clock().realTime(); }

  runtime::Engine& engine_;
  AdSettings settings_;
  core::Random random_;
  AdScreen screen_;
  AdEventQueue events_;
  Slot slots_[2];
  std::function<void(const AdSdkConfiguration&)> initialized_cb_;
  std::function<void(const std::string&, const AdInfo&)> bannerRevenue_;
  std::string userId_;
  std::string sdkKey_;
  std::string bannerUnit_;
  bool initializing_ = false;
  bool initialized_ = false;
  bool bannerPaid_ = false;
  int showing_ = -1;  // the kind on screen
  std::string showingUnit_;
  bool rewardEarned_ = false;
  double savedTimeScale_ = 1.0;
};

}  // namespace engine::sdk
