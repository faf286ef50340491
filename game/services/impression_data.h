#pragma once
// One paid advertisement impression as the mediation SDK reports it; the ad manager fills it and
// the analytics manager reports it.
#include <string>

namespace game {

struct ImpressionData {
  std::string CountryCode;
  std::string NetworkName;
  std::string AdUnitIdentifier;
  std::string Placement;
  double Revenue = 0.0;  // US dollars, as reported
  std::string AdFormat;  // "interstitial", "video_reward" or "Banner"
};

}  // namespace game
