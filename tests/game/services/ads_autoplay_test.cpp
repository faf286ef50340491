// The autoplay policy sits through every ad of the local networks and closes it, so a scripted
// run goes on: the rewarded ad pays, the interstitial ends its request, the app-open ad goes.
#include <gtest/gtest.h>

#include "engine/sdk/ad_local_app_open_network.h"
#include "engine/sdk/ad_local_network.h"
#include "engine/ui/ui_system.h"
#include "tests/game/services/ads_fixture.h"

namespace {

using namespace ads_test;

// Short latencies and ad lengths; the waits in the test are chosen to be longer than these.
engine::sdk::AdSettings Quick() {
  engine::sdk::AdSettings s;
  s.initLatencySeconds = 0.1;
  s.loadLatencySeconds = 0.3;
  s.interstitialSeconds = 2.0;
  s.rewardedSeconds = 4.0;
  s.appOpenSeconds = 1.0;
  return s;
}

struct AutoplayRun : AdsRun {
  AutoplayRun() {
    options.autoplay = true;
    pm->ShowInter_ByWin = -1;
    max->SetNetwork(std::make_shared<engine::sdk::LocalAdNetwork>(harness.engine(), Quick(), 5));
    max->SetUnits(TestUnits());
    max->Init();
    aoa->AD_UNIT_ID = "app-open";
    aoa->SetNetwork(std::make_shared<engine::sdk::LocalAppOpenAdNetwork>(harness.engine(), Quick(), 6));
    aoa->Init();
    // Initialising takes 0.1 seconds and loading 0.3, so one second is enough for the first ads to
    // be ready.
    harness.AdvanceReal(1.0);
  }
  // True when no ad is up and no request is pending in either manager; a flag left behind by
  // autoplay makes it false.
  bool Idle() const {
    return !max->showingAds && !max->isStartWaitting_Inter && !max->isStartWaitting_Reward && !aoa->isStartWaittingAd &&
           !aoa->isShowingAd;
  }
  // As a member it is built before the constructor body, hence before the networks start, and
  // destroyed before the harness in the base.
  engine::ui::UiSystem ui{harness.engine()};
};

TEST(AdsAutoplay, ClosesEveryKindOfAdAndLeavesNothingWaiting) {
  AutoplayRun run;
  ASSERT_TRUE(run.max->isRewardedVideoAvailable());
  ASSERT_TRUE(run.max->IsLoadInterstitial());
  ASSERT_TRUE(run.aoa->IsAdAvailable());

  int rewarded = 0;
  int failed = 0;
  ASSERT_TRUE(run.max->ShowRewardedAd(
      "Booster", "Booster_WackyRun", [&] { ++rewarded; }, [&] { ++failed; }));
  // Longer than the 4-second rewarded ad, leaving autoplay time to close it. It must pay once and
  // not also report a failure.
  run.harness.AdvanceReal(6.0);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(run.Idle());

  int ended = 0;
  run.max->timeWatchAds = 30;
  run.max->ShowInterstitial("EndGame", [&] { ++ended; });
  EXPECT_TRUE(run.max->isStartWaitting_Inter);
  // The interstitial lasts 2 seconds, so its end callback must have run exactly once by now.
  run.harness.AdvanceReal(4.0);
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(run.Idle());

  run.aoa->ShowAOA();
  // Within the ad's one second, so it is caught while showing; the next wait outlasts it.
  run.harness.AdvanceReal(0.2);
  EXPECT_TRUE(run.aoa->isShowingAd);
  run.harness.AdvanceReal(3.0);
  EXPECT_TRUE(run.Idle());
  // The next ads load by themselves.
  run.harness.AdvanceReal(1.0);
  EXPECT_TRUE(run.max->isRewardedVideoAvailable());
  EXPECT_TRUE(run.aoa->IsAdAvailable());
}

}  // namespace
