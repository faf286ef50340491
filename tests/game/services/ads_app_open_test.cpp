// App-open ads: when a show is requested and when it is refused, the switch-apps rule on
// resume, dropping on a screen change, and loads that retry.
#include <gtest/gtest.h>

#include "tests/game/services/ads_fixture.h"

namespace {

using namespace ads_test;
using engine::platform::LogCapture;

TEST(AppOpen, StartUpRequestShowsALoadedAdAndReloadsAfterIt) {
  AdsRun run;
  auto ad = run.StartAppOpen();
  ASSERT_TRUE(run.aoa->IsAdAvailable());
  EXPECT_EQ(run.appOpen->lastUnit(), "app-open-unit");
  EXPECT_EQ(run.appOpen->lastOrientation(), engine::sdk::ScreenOrientation::Portrait);
  run.aoa->ShowAOA();
  run.harness.Step(2);
  // The network was asked to show, but its presented callback has not fired, so the manager is
  // still waiting. The test fires the callbacks by hand to walk through the states.
  EXPECT_EQ(ad->shows, 1);
  EXPECT_TRUE(run.aoa->isStartWaittingAd);
  ad->handlers().presented();
  EXPECT_FALSE(run.aoa->isStartWaittingAd);
  EXPECT_TRUE(run.aoa->isShowingAd);
  ad->handlers().closed();
  EXPECT_FALSE(run.aoa->isShowingAd);
  // An ad serves for one showing: closing it discards it and asks for the next load at once, which
  // stays unanswered until the test completes it.
  EXPECT_FALSE(run.aoa->IsAdAvailable());
  EXPECT_EQ(run.appOpen->waitingLoads(), 1);
  // A late failure of the closed ad does not throw away the next one.
  auto next = run.appOpen->CompleteLoad();
  ad->handlers().failedToPresent(engine::sdk::AdError{1, "late"});
  EXPECT_TRUE(run.aoa->IsAdAvailable());
}

// One row of the resume table. Rows use designated initializers, which must follow the order of
// these fields; a field left out keeps its default.
struct ResumeCase {
  const char* name;
  std::int64_t secondsAway;
  bool switchApps = true;
  bool maxShowing = false;
  bool noAds = false;
  bool requested;
};

class AppOpenResume : public ::testing::TestWithParam<ResumeCase> {};

TEST_P(AppOpenResume, SwitchAppsRule) {
  const ResumeCase& c = GetParam();
  AdsRun run;
  auto ad = run.StartAppOpen();
  run.pm->AOA_SwitchApps = c.switchApps;
  run.save().isNoAds = c.noAds;
  // The ad manager's flags are set beforehand so that their clearing on a refused return can be
  // seen.
  run.max->showingAds = c.maxShowing;
  run.max->isStartWaitting_Inter = true;
  run.max->isStartWaitting_Reward = true;
  run.Pause(true);
  // Only the wall clock moves, so the length of the absence is measured on it. 15 seconds away is
  // enough for a show, 14 is not.
  run.wall.Advance(c.secondsAway);
  LogCapture log;
  run.Pause(false);
  run.harness.Step(2);
  // An ad of the ad manager that was up overrides the time rule: 600 seconds away with one showing
  // requests nothing.
  EXPECT_EQ(ad->shows, c.requested ? 1 : 0) << c.name;
  EXPECT_EQ(log.Contains("AOA_Đủ điều kiện show SwitchApps"), c.requested && !c.noAds) << c.name;
  if (!c.requested) {
    // The return ends whatever ad of the ad manager was up, and its waiting flags.
    EXPECT_TRUE(log.Contains("AOA_Vừa xem Ads xong")) << c.name;
    EXPECT_FALSE(run.max->showingAds);
    EXPECT_FALSE(run.max->isStartWaitting_Inter);
    EXPECT_FALSE(run.max->isStartWaitting_Reward);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AppOpenResume,
    ::testing::Values(
        ResumeCase{.name = "away_15s", .secondsAway = 15, .requested = true},
        ResumeCase{.name = "away_14s", .secondsAway = 14, .requested = false},
        ResumeCase{.name = "away_10s", .secondsAway = 10, .requested = false},
        ResumeCase{.name = "switch_apps_off", .secondsAway = 60, .switchApps = false, .requested = false},
        ResumeCase{.name = "back_from_a_long_rewarded_ad", .secondsAway = 600, .maxShowing = true, .requested = false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AppOpen, NoAdsRefusesTheShowButTheResumeStillClearsTheFlags) {
  AdsRun run;
  auto ad = run.StartAppOpen();
  run.pm->AOA_SwitchApps = true;
  run.save().isNoAds = true;
  run.max->isStartWaitting_Reward = true;
  run.Pause(true);
  run.wall.Advance(100);
  // 100 seconds away passes the time rule, so this return takes the show path and leaves the
  // waiting flags as they are.
  run.Pause(false);
  run.harness.Step(2);
  EXPECT_EQ(ad->shows, 0);
  // The request went to ShowAOA, which refused it; the flags are cleared by the next return.
  run.Pause(true);
  // The clock has not moved since the pause, so this absence is 0 seconds; the short return takes
  // the clearing path.
  run.Pause(false);
  EXPECT_FALSE(run.max->isStartWaitting_Reward);
}

TEST(AppOpen, NeverOverAnInterstitialOrAnotherAppOpenAd) {
  AdsRun run;
  auto ad = run.StartAppOpen();
  run.max->showingAds = true;
  LogCapture log;
  run.aoa->ShowAOA();
  run.harness.Step(2);
  EXPECT_TRUE(log.Contains("AOA_Thoi gian_False_False_False_True"));
  EXPECT_TRUE(log.Contains("AOA_Loi thoi gian capping"));
  EXPECT_EQ(ad->shows, 0);
  // A refused request must not leave the waiting flag up, since nothing would come to answer it.
  EXPECT_FALSE(run.aoa->isStartWaittingAd);
  run.max->showingAds = false;
  // Now the app-open flag alone blocks. ShowAdIfAvailable is called directly, which shows that it
  // checks for itself and does not lean on ShowAOA.
  run.aoa->isShowingAd = true;
  run.aoa->ShowAdIfAvailable();
  EXPECT_EQ(ad->shows, 0);
}

TEST(AppOpen, ScreenChangeDropsAWaitingShowAndTheAdStaysForLater) {
  AdsRun run;
  // The first load is left unanswered, so the request below has to wait for an ad.
  run.StartAppOpen(false);
  run.aoa->ShowAOA();
  run.harness.Step(2);
  // Dropped while the load is still out. The ad that arrives next must be kept but not shown, and
  // a new request can then use it.
  run.aoa->DropShowAOA();
  auto ad = run.appOpen->CompleteLoad();
  run.harness.Step(3);
  EXPECT_EQ(ad->shows, 0);
  EXPECT_TRUE(run.aoa->IsAdAvailable());
  run.aoa->ShowAOA();
  run.harness.Step(2);
  EXPECT_EQ(ad->shows, 1);
}

TEST(AppOpen, AShowThatFindsNoAdInTimeGivesUp) {
  AdsRun run;
  run.StartAppOpen(false);
  LogCapture log;
  run.aoa->ShowAOA();
  // Just past the manager's own limit, read from it so that the test follows a changed value.
  run.harness.AdvanceGame(run.aoa->showWaitLimit + 0.1);
  EXPECT_TRUE(log.Contains("the show request is dropped"));
  auto ad = run.appOpen->CompleteLoad();
  run.harness.Step(3);
  // The request has ended, so an ad that loads afterwards does not pop up late.
  EXPECT_EQ(ad->shows, 0);
}

TEST(AppOpen, FailedLoadsRetryEverySecond) {
  AdsRun run;
  run.StartAppOpen(false);
  ASSERT_EQ(run.appOpen->loads(), 1);
  LogCapture log;
  run.appOpen->FailLoad("No fill");
  EXPECT_TRUE(log.Contains("Failed to load the ad. (reason: No fill)"));
  // 0.9 seconds and then 1.1 bracket the one-second retry: still one load, then the second.
  run.harness.AdvanceGame(0.9);
  EXPECT_EQ(run.appOpen->loads(), 1);
  run.harness.AdvanceGame(0.2);
  EXPECT_EQ(run.appOpen->loads(), 2);
}

TEST(AppOpen, PresentThatNeverComesClearsTheOverlayAfterTheTimeOut) {
  AdsRun run;
  auto ad = run.StartAppOpen();
  run.aoa->ShowAdIfAvailable();
  ASSERT_TRUE(run.aoa->isStartWaittingAd);
  LogCapture log;
  // The fake never reports presented, so the time-out has to end the wait. The test advances real
  // time here, not game time.
  run.harness.AdvanceReal(run.aoa->requestTimeout + 0.5);
  EXPECT_FALSE(run.aoa->isStartWaittingAd);
  EXPECT_TRUE(log.Contains("Lỗi ShowAdIfAvailable:no answer from the app-open network"));
  // The ad that did not answer is given up and a new load takes its place.
  EXPECT_EQ(run.appOpen->waitingLoads(), 1);
}

TEST(AppOpen, ResumeWithoutAPauseIsNoAbsence) {
  AdsRun run;
  auto ad = run.StartAppOpen();
  run.pm->AOA_SwitchApps = true;
  // No pause came first, so there is no start to measure from. The fixture's clock stands far from
  // zero, so counting from zero would look like a huge absence and show an ad.
  run.Pause(false);
  run.harness.Step(2);
  EXPECT_EQ(ad->shows, 0);
}

}  // namespace
