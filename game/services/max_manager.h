#pragma once
// The rewarded advertisements the loading screen asks for, and the waiting flags the screen
// manager shows its overlay for. This stand-in has no advertisement to show: a request fails at
// once, unless the build removes all advertising, when the reward is granted at once. The ads
// issue fills it in.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registration.h"

namespace game {

class MaxManager : public engine::core::Component {
 public:
  static MaxManager* ins() { return Registration().Live(); }

  virtual void ShowRewardedAd(const std::string& placement, const std::string& reward, std::function<void()> OnFinish,
                              std::function<void()> OnFail);

  bool isStartWaitting_Inter = false;
  bool isStartWaitting_Reward = false;

 protected:
  void OnCreate() override { Registration().Register(*this); }

 private:
  static engine::core::FirstWins<MaxManager>& Registration() {
    static engine::core::FirstWins<MaxManager> r;
    return r;
  }
};

// Drops a pending app-open advertisement when the screen changes; the ads issue fills it in.
class AppOpenAdsManager : public engine::core::Component {
 public:
  static AppOpenAdsManager* ins() { return Registration().Live(); }

  virtual void DropShowAOA() {}

  bool isStartWaittingAd = false;

 protected:
  void OnCreate() override { Registration().Register(*this); }

 private:
  static engine::core::FirstWins<AppOpenAdsManager>& Registration() {
    static engine::core::FirstWins<AppOpenAdsManager> r;
    return r;
  }
};

}  // namespace game
