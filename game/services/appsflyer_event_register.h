#pragma once
// The attribution events: one per ended match and one per step of the interstitial and rewarded
// funnels. Sent in every build kind, development builds included. The events go to the service
// set with Use() (the boot puts the run's attribution service there); with none they are dropped.
// Tests pass an engine::sdk::FakeAttribution to Use() to see them.
#include <string>

#include "engine/sdk/attribution.h"

namespace game {

class AppsflyerEventRegister {
 public:
  static void Use(engine::sdk::Attribution* service);
  static engine::sdk::Attribution* service();

  // af_level_achieved {af_level, content_id, af_win "True"/"False"}: `level` is the save record's
  // levelEnded after this match was counted, `nameMinigame` the minigame's name.
  static void af_achievement_unlocked(int level, const std::string& nameMinigame, bool isWin);
  static void af_inters_ad_eligible();
  static void af_inters_api_called();
  static void af_inters_displayed();
  static void af_rewarded_ad_eligible();
  static void af_rewarded_api_called();
  static void af_rewarded_displayed();
  static void af_rewarded_ad_completed();

 private:
  static void Send(const std::string& name, const engine::sdk::TextMap& values);
};

}  // namespace game
