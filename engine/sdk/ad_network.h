#pragma once
// The ad networks as the game's ad managers see them: a mediation network for interstitial,
// rewarded and banner ads, and an app-open network. Every callback is delivered on the main
// thread, from the engine's frame, never from inside the call that caused it.
//
// A full-screen ad on screen is the application going to the background: the network reports
// the pause before `displayed` and the resume before `hidden` (or `closed`), so a return from an
// ad is seen as a resume while the ad manager still marks the ad as on screen.
#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace engine::ui {
class Button;
}

namespace engine::sdk {

struct AdInfo {
  std::string adUnitIdentifier;
  std::string networkName;
  std::string placement;
  std::string format;    // "INTER", "REWARDED", "BANNER"
  double revenue = 0.0;  // US dollars
};

struct AdError {
  int code = 0;
  std::string message;
  // The textual form the game logs and reports.
  std::string ToString() const;
};

struct AdReward {
  std::string label;
  int amount = 0;
};

struct AdSdkConfiguration {
  std::string countryCode;
};

// The callbacks of one full-screen ad kind; any may be empty. `rewardReceived` only for rewarded
// ads.
struct FullscreenAdCallbacks {
  std::function<void(const std::string& unit, const AdInfo&)> loaded;
  std::function<void(const std::string& unit, const AdError&)> loadFailed;
  std::function<void(const std::string& unit, const AdError&, const AdInfo&)> displayFailed;
  std::function<void(const std::string& unit, const AdInfo&)> displayed;
  std::function<void(const std::string& unit, const AdInfo&)> clicked;
  std::function<void(const std::string& unit, const AdInfo&)> hidden;
  std::function<void(const std::string& unit, const AdInfo&)> revenuePaid;
  std::function<void(const std::string& unit, const AdReward&, const AdInfo&)> rewardReceived;
};

enum class BannerPosition { BottomCenter, TopCenter };

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  virtual void SetInitializedCallback(std::function<void(const AdSdkConfiguration&)> callback) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetSdkKey(const std::string& sdkKey) = 0;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void SetInterstitialCallbacks(FullscreenAdCallbacks callbacks) = 0;
  virtual void SetRewardedCallbacks(FullscreenAdCallbacks callbacks) = 0;
  virtual void SetBannerRevenueCallback(std::function<void(const std::string& unit, const AdInfo&)> callback) = 0;

  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual void LoadRewardedAd(const std::string& unit) = 0;
  virtual bool IsInterstitialReady(const std::string& unit) const = 0;
  virtual bool IsRewardedAdReady(const std::string& unit) const = 0;
  virtual void ShowInterstitial(const std::string& unit) = 0;
  virtual void ShowRewardedAd(const std::string& unit) = 0;

  // A banner is created hidden.
  virtual void CreateBanner(const std::string& unit, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) = 0;
  virtual void ShowBanner(const std::string& unit) = 0;
  virtual void HideBanner(const std::string& unit) = 0;

  virtual std::string CountryCode() const = 0;
  // The device's connectivity as the network sees it (any kind of connection).
  virtual bool HasNetworkConnection() const = 0;

  // The close button of the ad on screen, once it may be pressed; null otherwise (and always for
  // networks without a screen). The autoplay policy taps it.
  virtual ui::Button* CloseButton() const { return nullptr; }
};

// One loaded app-open ad. Handlers are attached before Show.
class AppOpenAd {
 public:
  struct Handlers {
    std::function<void()> closed;
    std::function<void(const AdError&)> failedToPresent;
    std::function<void()> presented;
    std::function<void()> impressionRecorded;
    // Currency code and value in micros of that currency.
    std::function<void(const std::string& currency, long long valueMicros)> paid;
  };
  virtual ~AppOpenAd() = default;
  virtual void SetHandlers(Handlers handlers) = 0;
  virtual void Show() = 0;
};

enum class ScreenOrientation { Portrait, Landscape };

class AppOpenAdNetwork {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;
  virtual ~AppOpenAdNetwork() = default;
  virtual void Initialize(std::function<void()> onComplete) = 0;
  // Exactly one of ad and error is set in the callback.
  virtual void Load(const std::string& unit, ScreenOrientation orientation, LoadCallback onLoaded) = 0;
  virtual ui::Button* CloseButton() const { return nullptr; }
};

}  // namespace engine::sdk
