#pragma once
// Deployment settings of the local ad networks (assets/config/ads.json): the SDK key and unit
// identifiers the managers pass on, and how the house ads behave (fill rate, latencies, error
// texts, countdowns, revenue). Nothing here is built into the code: a missing file or field keeps
// a harmless default after a line "Lỗi LoadAdSettings:<file> field ..." naming the field. The SDK
// key and unit identifiers never appear in a log line.
#include <string>

namespace engine::sdk {

struct AdUnitIds {
  std::string interstitial;
  std::string rewarded;
  std::string banner;
};

struct AdSettings {
  std::string sdkKey;
  AdUnitIds android;
  AdUnitIds ios;
  std::string appOpenUnit;

  // Share of loads that fill (0..1); the rest fail with the load error.
  double fillRate = 1.0;
  // Share of shows that fail with the display error instead of coming on screen.
  double displayFailRate = 0.0;
  // Real seconds from a request to its answer.
  double initLatencySeconds = 0.2;
  double loadLatencySeconds = 0.5;
  int loadErrorCode = 204;
  std::string loadErrorText = "No fill";
  int displayErrorCode = -23;
  std::string displayErrorText = "Failed to display ad";
  // Real seconds of countdown before the close button appears (a rewarded ad pays at its end).
  double interstitialSeconds = 5.0;
  double rewardedSeconds = 15.0;
  double appOpenSeconds = 3.0;
  double revenue = 0.0;  // US dollars per impression
  std::string networkName = "HouseAds";
  std::string countryCode = "US";
  // The device's connectivity as the networks report it.
  bool online = true;
};

// Reads the settings file; problems are logged and keep the defaults.
AdSettings LoadAdSettings(const std::string& path);

// The command line's fill mode: "always" fills every load and shows every ad, "never" fills
// none, "flaky" fills about half and fails some shows. Empty keeps the file's values; anything
// else is logged and ignored. Returns whether the mode was understood.
bool ApplyAdFillMode(AdSettings& settings, const std::string& mode);

// The forms the network accepts: an SDK key of 86 letters, digits, '-' or '_'; a unit
// identifier of 16 lowercase hexadecimal digits.
bool IsAdSdkKey(const std::string& text);
bool IsAdUnitId(const std::string& text);

}  // namespace engine::sdk
