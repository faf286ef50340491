// The rewarded flow: the reward only on close after the network's reward, the failure callback
// otherwise, the grant without an ad, and the funnel events each path reports.
#include <gtest/gtest.h>

#include "tests/game/services/ads_fixture.h"

namespace {

using namespace ads_test;
using engine::platform::LogCapture;

// Counts the calls instead of keeping flags, so that a callback that runs twice shows up as 2. A
// finished request leaves exactly one of the two at 1.
struct Outcome {
  int finished = 0;
  int failed = 0;
};

// Makes a rewarded request whose two callbacks count into o, and passes on the result: true when
// an ad is being shown or the reward was granted without one, false when the request failed inside
// the call. The callbacks hold o by reference, so it has to live as long as either may still run.
bool Request(AdsRun& run, Outcome& o, const std::string& placement = "Revive",
             const std::string& reward = "Revive_WackyRun") {
  return run.max->ShowRewardedAd(
      placement, reward, [&o] { ++o.finished; }, [&o] { ++o.failed; });
}

TEST(Rewarded, ClosedBeforeTheRewardFailsAndResetsTheClock) {
  AdsRun run;
  run.StartMax();
  run.network->rewardedReady = true;
  Outcome o;
  EXPECT_TRUE(Request(run, o));
  EXPECT_TRUE(run.max->isStartWaitting_Reward);
  EXPECT_TRUE(run.max->showingAds);
  run.network->FireDisplayed(Kind::Rewarded);
  EXPECT_FALSE(run.max->isStartWaitting_Reward);
  // Any value other than 0 will do; it makes the reset on close visible.
  run.max->timeWatchAds = 12;
  run.network->FireHidden(Kind::Rewarded);
  EXPECT_EQ(o.finished, 0);
  // No reward callback came before the close, so the close takes the failure path.
  EXPECT_EQ(o.failed, 1);
  EXPECT_EQ(run.max->timeWatchAds, 0);
  // Here the close itself clears the mark, while the interstitial leaves it set when it closes.
  EXPECT_FALSE(run.max->showingAds);
  EXPECT_EQ(run.Attribution(), (std::vector<std::string>{"af_rewarded_ad_eligible", "af_rewarded_displayed"}));
  EXPECT_FALSE(run.fb->Has("ads_reward_complete"));
  EXPECT_TRUE(run.fb->Has("ads_reward_displayed Revive Revive_WackyRun"));
  // The next load starts as the ad closes.
  EXPECT_EQ(run.network->CountCalls("LoadRewardedAd"), 2);
}

TEST(Rewarded, RewardIsGrantedOnlyOnCloseAfterTheRewardCallback) {
  AdsRun run;
  run.StartMax();
  run.network->rewardedReady = true;
  Outcome o;
  ASSERT_TRUE(Request(run, o, "Booster", "Booster_WackyRun"));
  run.network->FireDisplayed(Kind::Rewarded);
  run.network->FireRevenuePaid(Kind::Rewarded);
  run.network->FireRewardReceived();
  // The network's reward only sets recieveReward. Paying waits for the close, so nothing is
  // granted while the ad still covers the game.
  EXPECT_EQ(o.finished, 0);
  EXPECT_TRUE(run.max->recieveReward);
  run.network->FireHidden(Kind::Rewarded);
  EXPECT_EQ(o.finished, 1);
  EXPECT_EQ(o.failed, 0);
  // Cleared with the payment; left set, it would turn the next ad's early close into a reward.
  EXPECT_FALSE(run.max->recieveReward);
  EXPECT_TRUE(run.fb->Has("ads_reward_complete Booster Booster_WackyRun"));
  ASSERT_EQ(run.fb->revenues.size(), 1u);
  EXPECT_EQ(run.fb->revenues[0].AdFormat, "video_reward");
  EXPECT_EQ(run.Attribution(),
            (std::vector<std::string>{"af_rewarded_ad_eligible", "af_rewarded_displayed", "af_rewarded_ad_completed"}));
  // A repeated close, or a display failure arriving late, ends nothing a second time.
  run.network->FireHidden(Kind::Rewarded);
  run.network->FireDisplayFailed(Kind::Rewarded);
  EXPECT_EQ(o.finished, 1);
  EXPECT_EQ(o.failed, 0);
}

// isRemoveAllAds replaces the ad with the reward, while isNoAds leaves rewarded ads in place,
// since the player asks for those.
TEST(Rewarded, RemoveAllAdsGrantsAtOnceButNoAdsDoesNot) {
  AdsRun run;
  run.StartMax();
  run.gm->isRemoveAllAds = true;
  Outcome o;
  EXPECT_TRUE(Request(run, o, "Gold_Home", "Gold_Home"));
  // Granted inside the call although no ad was loaded, and still reported as complete.
  EXPECT_EQ(o.finished, 1);
  EXPECT_FALSE(run.max->isStartWaitting_Reward);
  EXPECT_TRUE(run.fb->Has("ads_reward_complete Gold_Home Gold_Home"));
  EXPECT_EQ(run.network->CountCalls("ShowRewardedAd"), 0);

  run.gm->isRemoveAllAds = false;
  run.save().isNoAds = true;
  run.network->rewardedReady = true;
  Outcome o2;
  EXPECT_TRUE(Request(run, o2));
  EXPECT_EQ(run.network->CountCalls("ShowRewardedAd"), 1);
  // The ad is up and the network has not answered, so nothing is granted yet.
  EXPECT_EQ(o2.finished, 0);
}

TEST(Rewarded, NotReadyFailsAtOnceAndReloads) {
  AdsRun run;
  run.StartMax();
  LogCapture log;
  Outcome o;
  EXPECT_FALSE(Request(run, o));
  EXPECT_EQ(o.failed, 1);
  EXPECT_TRUE(log.Contains("Lỗi chưa load đc Video Ads"));
  EXPECT_FALSE(run.max->isStartWaitting_Reward);
  EXPECT_FALSE(run.max->showingAds);
  // The load at the start plus the one the failed request asks for.
  EXPECT_EQ(run.network->CountCalls("LoadRewardedAd"), 2);
  // The click is reported even though no ad was ready, so clicks can outnumber shown ads.
  EXPECT_TRUE(run.fb->Has("ads_reward_click Revive Revive_WackyRun"));
}

TEST(Rewarded, FailuresEndTheirOwnRequestOnce) {
  AdsRun run;
  run.StartMax();
  run.network->rewardedReady = true;
  // Each request counts into its own Outcome, so a failure that reached the wrong callbacks would
  // show.
  Outcome earlier;
  ASSERT_TRUE(Request(run, earlier));
  // The network throws as the next request shows: that request fails, the earlier is untouched.
  run.network->FireHidden(Kind::Rewarded);
  ASSERT_EQ(earlier.failed, 1);
  run.network->rewardedReady = true;
  // The network reports an ad as ready and throws only at the show call, by which time the request
  // has already begun. The error path therefore has to undo both the waiting and the on-screen
  // mark, as the last two checks demand.
  run.network->throwOn.insert("ShowRewardedAd");
  LogCapture log;
  Outcome o;
  EXPECT_FALSE(Request(run, o));
  EXPECT_TRUE(log.Contains("Lỗi VideoAds: ShowRewardedAd failed"));
  EXPECT_EQ(o.failed, 1);
  EXPECT_EQ(earlier.failed, 1);
  EXPECT_FALSE(run.max->isStartWaitting_Reward);
  EXPECT_FALSE(run.max->showingAds);
}

TEST(Rewarded, DisplayFailureFailsAndReportsTheLabels) {
  AdsRun run;
  run.StartMax();
  run.network->rewardedReady = true;
  Outcome o;
  ASSERT_TRUE(Request(run, o, "NoAds", "NoAds"));
  run.network->FireDisplayFailed(Kind::Rewarded, "gone");
  EXPECT_EQ(o.failed, 1);
  EXPECT_FALSE(run.max->showingAds);
  // The text holds the placement, the reward and then the message with its prefix, in the order
  // the event sends them.
  EXPECT_TRUE(run.fb->Has("ads_reward_fail NoAds NoAds Display Fail: gone"));
  // A load failure later still names the last request.
  run.network->FireLoadFailed(Kind::Rewarded, "No fill");
  EXPECT_TRUE(run.fb->Has("ads_reward_fail NoAds NoAds Load Fail: No fill"));
}

TEST(Rewarded, NetworkThatNeverAnswersFailsTheRequestAfterTheTimeOut) {
  AdsRun run;
  run.StartMax();
  run.network->rewardedReady = true;
  Outcome o;
  ASSERT_TRUE(Request(run, o));
  LogCapture log;
  // Half a second past the limit in real time, with no callback from the network.
  run.harness.AdvanceReal(run.max->requestTimeout + 0.5);
  EXPECT_FALSE(run.max->isStartWaitting_Reward);
  EXPECT_FALSE(run.max->showingAds);
  EXPECT_EQ(o.failed, 1);
  EXPECT_TRUE(log.Contains("Lỗi VideoAds:no answer from the ad network"));
  // The complete sequence arrives late, reward included. The request has already ended as failed,
  // so it must neither pay nor fail a second time.
  run.network->FireDisplayed(Kind::Rewarded);
  run.network->FireRewardReceived();
  run.network->FireHidden(Kind::Rewarded);
  EXPECT_EQ(o.finished, 0);
  EXPECT_EQ(o.failed, 1);
}

TEST(Banner, FollowsTheNoAdsState) {
  AdsRun run;
  run.StartMax();
  EXPECT_TRUE(run.network->bannerCreated());
  // The start creates the banner hidden; ReloadBanner is what brings it up.
  EXPECT_FALSE(run.network->bannerVisible());
  EXPECT_EQ(run.network->bannerColor(), glm::vec4(0, 0, 0, 1));
  run.max->ReloadBanner();
  EXPECT_TRUE(run.network->bannerVisible());
  EXPECT_TRUE(run.max->isBannerShowing);
  run.save().isNoAds = true;
  run.max->ReloadBanner();
  EXPECT_FALSE(run.network->bannerVisible());
  EXPECT_FALSE(run.max->isBannerShowing);
  // Asking for the banner directly must not get round the no-ads state either.
  run.max->ShowBanner();
  EXPECT_FALSE(run.network->bannerVisible());
  // A payment is reported even while the banner is hidden.
  run.network->FireBannerRevenuePaid();
  ASSERT_EQ(run.fb->revenues.size(), 1u);
  EXPECT_EQ(run.fb->revenues[0].AdFormat, "Banner");
}

TEST(AdStartUp, StartsTheNetworkInOrderWithTheAttributionId) {
  AdsRun run;
  run.StartMax();
  const auto& calls = run.network->calls();
  // The exact order matters: user id and key are set before Initialize, and each format's
  // callbacks are registered before its first load, so that no answer can arrive unheard.
  const std::vector<std::string> expected{"SetInitializedCallback",
                                          "SetUserId",
                                          "SetSdkKey",
                                          "Initialize",
                                          "SetInterstitialCallbacks",
                                          "LoadInterstitial " + TestUnits().interstitial,
                                          "SetRewardedCallbacks",
                                          "LoadRewardedAd " + TestUnits().rewarded,
                                          "SetBannerRevenueCallback",
                                          "CreateBanner " + TestUnits().banner,
                                          "SetBannerBackgroundColor " + TestUnits().banner};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(run.network->userId(), run.attribution.DeviceId());
}

TEST(AdStartUp, AFailingNetworkIsLoggedAndTheGameGoesOn) {
  AdsRun run;
  // Must be set before StartMax, since two of the three calls happen during the start.
  run.network->throwOn = {"Initialize", "SetRewardedCallbacks", "ShowBanner"};
  LogCapture log;
  run.StartMax();
  EXPECT_TRUE(log.Contains("Lỗi Init MaxManager:Initialize failed"));
  EXPECT_TRUE(log.Contains("Lỗi InitializeRewardedAds:SetRewardedCallbacks failed"));
  // The banner is still created after two earlier steps threw, so each step has to catch its own
  // errors.
  EXPECT_EQ(run.network->CountCalls("CreateBanner"), 1);
  run.max->ShowBanner();
  EXPECT_TRUE(log.Contains("Lỗi ShowBanner:ShowBanner failed"));
  Outcome o;
  // With the rewarded set-up broken, a request still ends through its failure callback, and the
  // caller is not left waiting.
  EXPECT_FALSE(Request(run, o));
  EXPECT_EQ(o.failed, 1);
}

}  // namespace
