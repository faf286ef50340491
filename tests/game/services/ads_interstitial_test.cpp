// The interstitial's placement rules, its log line, its callbacks, retries and the ways a
// request ends (once, and always).
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/services/ads_fixture.h"

namespace {

using namespace ads_test;
using engine::platform::LogCapture;

// One row of the rule table. With the defaults the ad would show: both clocks stand at 30 s
// against a cap of 20, five levels have ended and no block is set. A row changes just the fields
// its rule depends on, in declaration order as designated initializers require, and has to give
// logged itself, which has no default and is joined to a std::string below.
struct RuleCase {
  const char* name;
  // Picks the rule: above zero the wins and losses decide and the time cap is ignored, zero
  // applies the time cap, and a negative value applies neither.
  std::int64_t byWin = 0;     // ShowInter_ByWin
  std::int64_t capping = 20;  // Capping_Inter
  int wins = 0;
  int losses = 0;
  // Either clock alone can block. With the cap of 20, 19 s here passes the ad over and exactly 20
  // s lets it show; 19.5 s on the clock below blocks as well.
  double sinceRewarded = 30;  // timeWatchAds
  double sinceInter = 30;     // timeWatchAdsInter
  int levelEnded = 5;
  bool isSkip = false;
  bool isNoAds = false;
  bool removeAll = false;
  int noAdsSecondsAgo = -1;  // the no-ads reward this many seconds ago today (-1: none)
  // Looked at only when noAdsSecondsAgo is negative, so a row sets one of the two.
  bool noAdsYesterday = false;
  bool shown = false;
  // Judged by the rows, the second flag follows isNoAds, the third removeAll, the fourth the win
  // and loss count, the fifth the time cap and the sixth a recent no-ads reward. The first stays
  // False throughout. Skip and a low levelEnded pass the ad over without turning a flag True.
  const char* logged;  // the six flags of the log line
};

class InterstitialRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(InterstitialRules, PassOverOrShowAsTheRulesSay) {
  const RuleCase& c = GetParam();
  AdsRun run;
  run.StartMax();
  run.network->interstitialReady = true;
  run.pm->ShowInter_ByWin = c.byWin;
  run.pm->Capping_Inter = c.capping;
  run.save().amountWin_AfterShowInter = c.wins;
  run.save().amountLose_AfterShowInter = c.losses;
  run.save().levelEnded = c.levelEnded;
  run.save().isNoAds = c.isNoAds;
  run.gm->isRemoveAllAds = c.removeAll;
  // Seconds since midnight of day kDay: with LocalSeconds() at kDay * 86400 + 43200 this is 43200,
  // and a reward 179 s ago is stored as 43021. The test clock must stand at least 180 s past
  // midnight, or the stored second would be negative.
  const std::int64_t secondOfDay = run.wall.LocalSeconds() - kDay * 86400;
  if (c.noAdsSecondsAgo >= 0) {
    run.save().dayNoAds = kDay;
    run.save().secondNoAds = static_cast<std::int32_t>(secondOfDay - c.noAdsSecondsAgo);
  } else if (c.noAdsYesterday) {
    // The last second of the day before. The row expects the ad to show, because the ad-free time
    // belongs to the day it was earned on.
    run.save().dayNoAds = kDay - 1;
    run.save().secondNoAds = 86399;
  }
  run.max->timeWatchAds = c.sinceRewarded;
  run.max->timeWatchAdsInter = c.sinceInter;
  // Drops whatever the start-up recorded, so that the exact comparisons below see this one
  // request.
  run.fb->events.clear();

  LogCapture log;
  int finished = 0;
  run.max->ShowInterstitial(
      "EndGame", [&] { ++finished; }, c.isSkip);

  // The line is expected in the rows that show the ad too, so finding it in a log does not mean
  // the ad was passed over; the flags have to be read.
  EXPECT_TRUE(log.Contains(std::string("Ko đủ ĐK show Inter") + c.logged)) << c.name;
  EXPECT_EQ(run.network->CountCalls("ShowInterstitial"), c.shown ? 1 : 0) << c.name;
  if (c.shown) {
    // The completion has to wait for the network, and no callback has been fired yet.
    EXPECT_EQ(finished, 0) << c.name;
    EXPECT_TRUE(run.max->isStartWaitting_Inter);
    EXPECT_TRUE(run.max->showingAds);
    // The clock and both counters restart with the request itself, before the network reports a
    // display.
    EXPECT_EQ(run.max->timeWatchAdsInter, 0);
    EXPECT_EQ(run.save().amountWin_AfterShowInter, 0);
    EXPECT_EQ(run.save().amountLose_AfterShowInter, 0);
    EXPECT_EQ(run.fb->events, (std::vector<std::string>{"ads_inter_click", "ads_inter_start_show"}));
    EXPECT_EQ(run.Attribution(), std::vector<std::string>{"af_inters_ad_eligible"});
  } else {
    // Passed over: synchronously, inside the call, and nothing reported.
    EXPECT_EQ(finished, 1) << c.name;
    EXPECT_FALSE(run.max->isStartWaitting_Inter);
    EXPECT_TRUE(run.max->isInterLastSuccess);
    // Not even the click event goes out, so the rules must be decided before the funnel starts.
    EXPECT_TRUE(run.fb->events.empty()) << c.name;
    // The count is kept, so the wins go on adding up towards the next request.
    EXPECT_EQ(run.save().amountWin_AfterShowInter, c.wins);
  }
}

// With byWin 2, one win and two losses are too few, while a second win or a third loss is enough.
// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, InterstitialRules,
    ::testing::Values(
        RuleCase{.name = "N2_one_win_two_losses",
                 .byWin = 2,
                 .wins = 1,
                 .losses = 2,
                 .logged = "False_False_False_True_False_False"},
        RuleCase{.name = "N2_second_win",
                 .byWin = 2,
                 .wins = 2,
                 .losses = 2,
                 .shown = true,
                 .logged = "False_False_False_False_False_False"},
        RuleCase{.name = "N2_third_loss",
                 .byWin = 2,
                 .wins = 1,
                 .losses = 3,
                 .shown = true,
                 .logged = "False_False_False_False_False_False"},
        RuleCase{.name = "N0_19s_after_rewarded", .sinceRewarded = 19, .logged = "False_False_False_False_True_False"},
        RuleCase{.name = "N0_20s_after_rewarded",
                 .sinceRewarded = 20,
                 .shown = true,
                 .logged = "False_False_False_False_False_False"},
        RuleCase{
            .name = "N0_19s_after_interstitial", .sinceInter = 19.5, .logged = "False_False_False_False_True_False"},
        RuleCase{.name = "N2_ignores_time_cap",
                 .byWin = 2,
                 .wins = 2,
                 .sinceRewarded = 0,
                 .sinceInter = 0,
                 .shown = true,
                 .logged = "False_False_False_False_False_False"},
        RuleCase{.name = "negative_N_no_win_rule_no_cap",
                 .byWin = -1,
                 .sinceRewarded = 0,
                 .sinceInter = 0,
                 .shown = true,
                 .logged = "False_False_False_False_False_False"},
        RuleCase{.name = "ad_free_179s", .noAdsSecondsAgo = 179, .logged = "False_False_False_False_False_True"},
        RuleCase{.name = "ad_free_180s",
                 .noAdsSecondsAgo = 180,
                 .shown = true,
                 .logged = "False_False_False_False_False_False"},
        RuleCase{.name = "ad_free_ends_at_midnight",
                 .noAdsYesterday = true,
                 .shown = true,
                 .logged = "False_False_False_False_False_False"},
        RuleCase{.name = "level_ended_1", .levelEnded = 1, .logged = "False_False_False_False_False_False"},
        RuleCase{.name = "level_ended_0", .levelEnded = 0, .logged = "False_False_False_False_False_False"},
        RuleCase{.name = "skip", .isSkip = true, .logged = "False_False_False_False_False_False"},
        RuleCase{.name = "no_ads", .isNoAds = true, .logged = "False_True_False_False_False_False"},
        RuleCase{.name = "remove_all_ads", .removeAll = true, .logged = "False_False_True_False_False_False"}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows one ad through its callbacks: the display ends the waiting, the payment is reported with
// the ad's labels, and the close runs the completion, restarts the clock and asks for the next ad.
TEST(Interstitial, ShownAdEndsOnceOnCloseAndReloads) {
  AdsRun run;
  run.StartMax();
  run.network->interstitialReady = true;
  int finished = 0;
  run.max->ShowInterstitial("EndGame", [&] { ++finished; });
  run.network->FireDisplayed(Kind::Interstitial);
  EXPECT_FALSE(run.max->isStartWaitting_Inter);
  EXPECT_TRUE(run.max->isInterLastSuccess);
  run.network->FireRevenuePaid(Kind::Interstitial, "EndGame");
  ASSERT_EQ(run.fb->revenues.size(), 1u);
  EXPECT_EQ(run.fb->revenues[0].AdFormat, "interstitial");
  EXPECT_EQ(run.fb->revenues[0].CountryCode, "VN");
  EXPECT_EQ(run.fb->revenues[0].Placement, "EndGame");
  EXPECT_EQ(run.fb->revenues[0].AdUnitIdentifier, TestUnits().interstitial);
  EXPECT_DOUBLE_EQ(run.fb->revenues[0].Revenue, run.network->revenue);
  // The request has already set the clock to 0, so a value other than 0 is needed to see that the
  // close resets it again.
  run.max->timeWatchAdsInter = 7;
  // The start has loaded once already, so the close is measured as a difference.
  const int loadsBefore = run.network->CountCalls("LoadInterstitial");
  run.network->FireHidden(Kind::Interstitial);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(run.max->timeWatchAdsInter, 0);
  EXPECT_EQ(run.network->CountCalls("LoadInterstitial"), loadsBefore + 1);
  // The interstitial's callbacks leave the on-screen mark to the resume.
  EXPECT_TRUE(run.max->showingAds);
  // A late or repeated callback of the same ad never runs the completion again.
  run.network->FireDisplayFailed(Kind::Interstitial);
  run.network->FireHidden(Kind::Interstitial);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(run.Attribution() == (std::vector<std::string>{"af_inters_ad_eligible", "af_inters_displayed"}));
}

// Two ways to end without an ad: none is loaded, which fails inside the call, and a loaded one
// that the network cannot display, which fails in the callback.
TEST(Interstitial, NotReadyOrFailingToDisplayEndsTheRequestAndReloads) {
  AdsRun run;
  run.StartMax();
  LogCapture log;
  int finished = 0;
  run.max->ShowInterstitial("EndGame", [&] { ++finished; });
  EXPECT_TRUE(log.Contains("Lỗi chưa load đc Inter"));
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(run.max->isStartWaitting_Inter);
  EXPECT_FALSE(run.max->isInterLastSuccess);
  // One load from the start and one from the failed request.
  EXPECT_EQ(run.network->CountCalls("LoadInterstitial"), 2);

  run.network->interstitialReady = true;
  // Adding 10 instead of 1 tells the two completions apart: 11 means each ran once, while 12 would
  // mean the first ran again and 21 that the second ran twice.
  run.max->ShowInterstitial("EndGame", [&] { finished += 10; });
  run.network->FireDisplayFailed(Kind::Interstitial, "broken");
  EXPECT_EQ(finished, 11);
  // Nothing is on screen, so an app-open ad may show again.
  EXPECT_FALSE(run.max->showingAds);
  EXPECT_FALSE(run.max->isStartWaitting_Inter);
  EXPECT_FALSE(run.max->isInterLastSuccess);
  EXPECT_TRUE(run.fb->Has("ads_inter_fail Display Fail: broken"));
}

// The new completion must be in place before the network is asked whether an ad is ready. If it
// were stored later, the error path would run the completion left from the request before.
TEST(Interstitial, FailureInsideTheRequestEndsThisRequestNotThePreviousOne) {
  AdsRun run;
  run.StartMax();
  // Turns off both the win rule and the time cap; otherwise the second request, made right after
  // the first ad closed and reset the clock, would be passed over and never reach the throwing
  // call.
  run.pm->ShowInter_ByWin = -1;
  run.network->interstitialReady = true;
  int first = 0;
  int second = 0;
  run.max->ShowInterstitial("EndGame", [&] { ++first; });
  run.network->FireHidden(Kind::Interstitial);
  ASSERT_EQ(first, 1);
  // Armed only now, so that the first request runs its normal course.
  run.network->throwOn.insert("IsInterstitialReady");
  LogCapture log;
  run.max->ShowInterstitial("Home", [&] { ++second; });
  EXPECT_TRUE(log.Contains("Lỗi Inter: IsInterstitialReady failed"));
  EXPECT_EQ(second, 1);
  EXPECT_EQ(first, 1);
  EXPECT_FALSE(run.max->isStartWaitting_Inter);
  EXPECT_FALSE(run.max->isInterLastSuccess);
}

TEST(Interstitial, NetworkThatNeverAnswersTimesOut) {
  AdsRun run;
  run.StartMax();
  run.network->interstitialReady = true;
  int finished = 0;
  run.max->ShowInterstitial("EndGame", [&] { ++finished; });
  LogCapture log;
  // Stops one second short of the limit, where the request must still be waiting. The next step of
  // 1.5 s lands half a second past it.
  run.harness.AdvanceReal(run.max->requestTimeout - 1.0);
  EXPECT_TRUE(run.max->isStartWaitting_Inter);
  EXPECT_EQ(finished, 0);
  run.harness.AdvanceReal(1.5);
  EXPECT_FALSE(run.max->isStartWaitting_Inter);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(log.Contains("Lỗi Inter:no answer from the ad network"));
  // The ad that finally comes and goes does not end the request a second time.
  run.network->FireDisplayed(Kind::Interstitial);
  run.network->FireHidden(Kind::Interstitial);
  EXPECT_EQ(finished, 1);
}

// Both kinds retry a failed load after 2, 4, 8, 16, 16 s of game time, and a load resets the
// count.
TEST(AdLoading, FailedLoadsRetryWithBackOff) {
  for (Kind kind : {Kind::Interstitial, Kind::Rewarded}) {
    AdsRun run;
    run.StartMax();
    const std::string call = kind == Kind::Interstitial ? "LoadInterstitial" : "LoadRewardedAd";
    // The start's own load, which the first failure below answers.
    ASSERT_EQ(run.network->CountCalls(call), 1);
    std::vector<double> delays;
    for (int i = 0; i < 5; ++i) {
      const int before = run.network->CountCalls(call);
      run.network->FireLoadFailed(kind);
      const double start = run.harness.clock().gameTime();
      // Waits for the next load call, but gives up after 40 s of game time, so a missing retry
      // fails the comparison instead of hanging the test.
      while (run.network->CountCalls(call) == before && run.harness.clock().gameTime() - start < 40) {
        run.harness.StepPhysics(1);
      }
      // A retry is noticed only at the end of a physics step; rounding makes a delay of, say, 2.02
      // s count as 2.
      delays.push_back(std::round(run.harness.clock().gameTime() - start));
    }
    // The delay doubles from 2 up to 16 and stays there, which the fifth failure shows.
    EXPECT_EQ(delays, (std::vector<double>{2, 4, 8, 16, 16}));
    run.network->FireLoaded(kind);
    EXPECT_EQ(kind == Kind::Interstitial ? run.max->interstitialRetryAttempt : run.max->rewardedRetryAttempt, 0);
  }
}

TEST(AdLoading, NoLoadWhileOfflineOrAlreadyLoaded) {
  AdsRun run;
  run.network->online = false;
  run.StartMax();
  EXPECT_EQ(run.network->CountCalls("Load"), 0);
  run.network->online = true;
  // Only the rewarded ad counts as loaded, so once online the interstitial is requested and the
  // rewarded one is not.
  run.network->rewardedReady = true;
  run.max->LoadInterstitial();
  run.max->LoadRewardedAd();
  EXPECT_EQ(run.network->CountCalls("LoadInterstitial"), 1);
  EXPECT_EQ(run.network->CountCalls("LoadRewardedAd"), 0);
}

}  // namespace
