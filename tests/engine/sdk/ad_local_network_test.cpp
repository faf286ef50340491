// The local ad networks: the order of their callbacks around the app's pause and resume, the
// reward only at the end of the countdown, fills and failures from the settings, and the
// settings file itself (secrets never logged).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "engine/sdk/ad_local_app_open_network.h"
#include "engine/sdk/ad_local_network.h"
#include "engine/sdk/ad_settings.h"
#include "engine/ui/button.h"

namespace engine::sdk {
namespace {

using platform::LogCapture;

// Where PauseRecorder writes. A test points it at its own vector and sets it back to null before
// that vector goes away; while it is null, pauses go unrecorded.
std::vector<std::string>* gTrace = nullptr;

class PauseRecorder : public core::Component {
 protected:
  void OnAppPause(bool paused) override {
    if (gTrace) gTrace->push_back(paused ? "pause" : "resume");
  }
};

AdSettings Quick() {
  AdSettings s;
  s.initLatencySeconds = 0.1;
  s.loadLatencySeconds = 0.5;
  s.interstitialSeconds = 2.0;
  s.rewardedSeconds = 3.0;
  s.appOpenSeconds = 1.0;
  s.revenue = 0.01;
  return s;
}

// A harness and an ad network whose callbacks share one trace with the application's pause and
// resume, so a test can compare the order of both as a single list.
struct NetworkRun {
  explicit NetworkRun(AdSettings settings = Quick()) : network(harness.engine(), std::move(settings), 7) {
    gTrace = &trace;
    harness.world().CreateObject("Recorder").AddComponent<PauseRecorder>();
    harness.Step();
    FullscreenAdCallbacks cb;
    // Makes a callback that notes a fixed word. The captured pointer stays good because the words
    // passed in are string literals.
    auto add = [this](const char* what) {
      return [this, what](const std::string&, const AdInfo&) { trace.push_back(what); };
    };
    cb.loaded = add("loaded");
    cb.displayed = add("displayed");
    cb.revenuePaid = add("revenue");
    cb.hidden = add("hidden");
    cb.clicked = add("clicked");
    cb.loadFailed = [this](const std::string&, const AdError& e) { trace.push_back("load failed: " + e.ToString()); };
    cb.displayFailed = [this](const std::string&, const AdError& e, const AdInfo&) {
      trace.push_back("display failed: " + e.message);
    };
    cb.rewardReceived = [this](const std::string&, const AdReward&, const AdInfo&) { trace.push_back("reward"); };
    // Both kinds of ad get the same callbacks, so the trace tells what happened but not to which
    // kind.
    network.SetInterstitialCallbacks(cb);
    network.SetRewardedCallbacks(cb);
    network.SetInitializedCallback(
        [this](const AdSdkConfiguration& c) { trace.push_back("initialized " + c.countryCode); });
    // The key and the callbacks are in place before Initialize, whose result arrives only once
    // time is advanced.
    network.SetSdkKey(std::string(86, 'k'));
    network.Initialize();
  }
  // Runs before the members are destroyed, so a resume sent while the network or harness goes down
  // is not recorded.
  ~NetworkRun() { gTrace = nullptr; }
  // Waits 0.2 s for the 0.1 s initialization, then 0.6 s for the 0.5 s load. On return the trace
  // holds the initialization and the outcome of the load, which is why tests clear it before
  // showing an ad.
  void LoadRewarded() {
    harness.AdvanceReal(0.2);
    network.LoadRewardedAd("2222222222222222");
    harness.AdvanceReal(0.6);
  }

  // The order matters: the trace outlives everything that writes to it, and the network is
  // destroyed before the harness whose engine it was given.
  std::vector<std::string> trace;
  runtime::Harness harness;
  LocalAdNetwork network;
};

TEST(LocalAdNetwork, RewardedWatchedToTheEndPaysBetweenPauseAndResume) {
  NetworkRun run;
  run.LoadRewarded();
  ASSERT_TRUE(run.network.IsRewardedAdReady("2222222222222222"));
  EXPECT_FALSE(run.network.IsRewardedAdReady("other"));
  run.trace.clear();
  run.network.ShowRewardedAd("2222222222222222");
  // Nothing comes from inside the call.
  EXPECT_TRUE(run.trace.empty());
  const double gameBefore = run.harness.clock().gameTime();
  run.harness.AdvanceReal(1.0);
  EXPECT_EQ(run.trace, (std::vector<std::string>{"pause", "displayed", "revenue"}));
  // One second into a 3 s ad there is no close button yet, so a player cannot leave this way
  // before the reward.
  EXPECT_EQ(run.network.CloseButton(), nullptr);
  // This brings the ad to 3.5 s, past its 3 s countdown, so the reward has been paid and the
  // button is there.
  run.harness.AdvanceReal(2.5);
  EXPECT_EQ(run.trace.back(), "reward");
  ASSERT_NE(run.network.CloseButton(), nullptr);
  // Game time stood still while the ad was up.
  EXPECT_LT(run.harness.clock().gameTime() - gameBefore, 0.05);
  run.network.CloseButton()->Click();
  run.harness.Step(2);
  // The resume comes before hidden, so the game is already running again when it hears that the ad
  // has closed.
  EXPECT_EQ(run.trace, (std::vector<std::string>{"pause", "displayed", "revenue", "reward", "resume", "hidden"}));
  // Showing an ad uses it up; the unit needs another load before it is ready again.
  EXPECT_FALSE(run.network.IsRewardedAdReady("2222222222222222"));
  const double gameAfter = run.harness.clock().gameTime();
  run.harness.Step(6);
  EXPECT_GT(run.harness.clock().gameTime(), gameAfter);
}

TEST(LocalAdNetwork, ClosedEarlyGivesNoReward) {
  NetworkRun run;
  run.LoadRewarded();
  run.trace.clear();
  run.network.ShowRewardedAd("2222222222222222");
  run.harness.AdvanceReal(1.0);
  run.network.CloseEarly();
  // Waits well past the rest of the 3 s countdown, so a reward still pending after the early close
  // would turn up in the trace.
  run.harness.AdvanceReal(5.0);
  EXPECT_EQ(run.trace, (std::vector<std::string>{"pause", "displayed", "revenue", "resume", "hidden"}));
}

TEST(LocalAdNetwork, GoingAwayWithItsAdUpLeavesTheGameRunning) {
  std::vector<std::string> trace;
  gTrace = &trace;
  runtime::Harness harness;
  harness.world().CreateObject("Recorder").AddComponent<PauseRecorder>();
  harness.Step();
  // Held by pointer so that the test can destroy the network while the harness lives on.
  auto network = std::make_unique<LocalAdNetwork>(harness.engine(), Quick(), 8);
  network->Initialize();
  harness.AdvanceReal(0.2);
  network->LoadInterstitial("1111111111111111");
  harness.AdvanceReal(0.6);
  // A scale other than 1 tells restoring the earlier value apart from simply resetting it to
  // normal speed.
  harness.clock().SetTimeScale(0.5);
  network->ShowInterstitial("1111111111111111");
  harness.Step(3);
  ASSERT_EQ(harness.clock().timeScale(), 0.0);
  network.reset();
  EXPECT_EQ(harness.clock().timeScale(), 0.5);
  harness.Step(2);
  // No ad callbacks were set here, so the trace holds only what the application heard: the pause
  // and its matching resume.
  EXPECT_EQ(trace, (std::vector<std::string>{"pause", "resume"}));
  gTrace = nullptr;
}

TEST(LocalAdNetwork, LoadsFillAsTheSettingsSay) {
  struct Case {
    const char* mode;
    bool online;
    const char* first;
  };
  // The last row pairs a mode that fills every load with no connection: being offline must win
  // over the fill mode.
  for (const Case& c : {Case{"always", true, "loaded"}, Case{"never", true, "load failed: No fill (code 204)"},
                        Case{"always", false, "load failed: No network connection (code -1009)"}}) {
    AdSettings s = Quick();
    ASSERT_TRUE(ApplyAdFillMode(s, c.mode));
    s.online = c.online;
    NetworkRun run(s);
    run.LoadRewarded();
    // Exactly two entries, the initialization and one outcome, so a load cannot report both
    // success and failure or report twice.
    ASSERT_EQ(run.trace.size(), 2u) << c.mode;
    EXPECT_EQ(run.trace[0], "initialized US");
    EXPECT_EQ(run.trace[1], c.first) << c.mode;
  }
}

TEST(LocalAdNetwork, ShowingWithoutALoadedAdFailsToDisplay) {
  NetworkRun run;
  run.harness.AdvanceReal(0.2);
  run.trace.clear();
  run.network.ShowInterstitial("1111111111111111");
  run.harness.Step(2);
  // The failure comes through the callback with no pause around it, so a refused show never stops
  // the game.
  EXPECT_EQ(run.trace, (std::vector<std::string>{"display failed: Ad not ready"}));
  EXPECT_FALSE(run.network.showing());
}

TEST(LocalAdNetwork, FlakyModeFillsSomeAndFailsSome) {
  AdSettings s = Quick();
  ASSERT_TRUE(ApplyAdFillMode(s, "flaky"));
  NetworkRun run(s);
  run.harness.AdvanceReal(0.2);
  int loaded = 0;
  int failed = 0;
  for (int i = 0; i < 40; ++i) {
    run.trace.clear();
    run.network.LoadInterstitial("1111111111111111");
    run.harness.AdvanceReal(0.6);
    for (const auto& t : run.trace) {
      // A comparison adds 0 or 1. Failures are matched by prefix because the entry goes on with
      // the error's text.
      loaded += t == "loaded";
      failed += t.rfind("load failed", 0) == 0;
    }
    // A filled load is shown and closed before the next round, so each load starts with no ad
    // waiting. The 3 s wait outlasts the 2 s interstitial and brings up its close button.
    if (run.network.IsInterstitialReady("1111111111111111")) {
      run.network.ShowInterstitial("1111111111111111");
      run.harness.AdvanceReal(3.0);
      if (run.network.CloseButton() != nullptr) run.network.CloseButton()->Click();
      run.harness.Step(2);
    }
  }
  // Asks only that both outcomes occur within 40 loads; the share of each is left open.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(failed, 0);
  EXPECT_FALSE(run.network.showing());
}

TEST(LocalAppOpenAdNetwork, PresentsBetweenPauseAndResumeAndClosesAfterTheResume) {
  std::vector<std::string> trace;
  gTrace = &trace;
  runtime::Harness harness;
  harness.world().CreateObject("Recorder").AddComponent<PauseRecorder>();
  harness.Step();
  LocalAppOpenAdNetwork network(harness.engine(), Quick(), 3);
  network.Initialize([&] { trace.push_back("initialized"); });
  harness.AdvanceReal(0.2);
  std::shared_ptr<AppOpenAd> ad;
  // An empty unit id is refused through the same callback, with an error, and the refusal is
  // expected ahead of the valid load's result.
  network.Load("", ScreenOrientation::Portrait, [&](std::shared_ptr<AppOpenAd> a, const AdError* e) {
    trace.push_back(e != nullptr ? "failed: " + e->message : "loaded");
  });
  network.Load("unit", ScreenOrientation::Portrait, [&](std::shared_ptr<AppOpenAd> a, const AdError* e) {
    // Keeps the ad alive beyond the callback so that it can be shown later, and shown a second
    // time.
    ad = a;
    trace.push_back(e != nullptr ? "failed: " + e->message : "loaded");
  });
  harness.AdvanceReal(0.6);
  ASSERT_NE(ad, nullptr);
  AppOpenAd::Handlers h;
  h.presented = [&] { trace.push_back("presented"); };
  h.impressionRecorded = [&] { trace.push_back("impression"); };
  // The amount is in millionths of the currency: revenue of 0.01 becomes 10000, noted as USD10000.
  h.paid = [&](const std::string& currency, long long micros) { trace.push_back(currency + std::to_string(micros)); };
  h.closed = [&] { trace.push_back("closed"); };
  h.failedToPresent = [&](const AdError& e) { trace.push_back("failed to present: " + e.message); };
  ad->SetHandlers(h);
  ad->Show();
  harness.AdvanceReal(1.5);
  ASSERT_NE(network.CloseButton(), nullptr);
  network.CloseButton()->Click();
  harness.Step(2);
  // The ad is spent after one showing. This second call must add only a failure to the trace, with
  // no new pause.
  ad->Show();
  harness.Step(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"initialized", "failed: Invalid ad unit", "loaded", "pause", "presented",
                                             "impression", "USD10000", "resume", "closed",
                                             "failed to present: The ad has already been shown"}));
  gTrace = nullptr;
}

TEST(AdSettings, BadFieldsKeepDefaultsAndSecretsAreNeverLogged) {
  // The process id keeps test processes running at the same time from writing to one another's
  // file.
  const auto path = std::filesystem::temp_directory_path() / ("pocket-ads-" + std::to_string(::getpid()) + ".json");
  {
    std::ofstream f(path);
    // Mixes good fields with bad ones: a malformed key and unit id, a rate above 1, a number where
    // a name belongs and an unknown field. Each bad one must fall back alone, leaving its
    // neighbours' values in force.
    f << R"({"sdkKey": "short-secret-key", "android": {"interstitial": "0123456789abcdef", "rewarded": "NOT-HEX-SECRET!!"},
             "appOpenUnit": "app-open", "local": {"fillRate": 1.5, "rewardedSeconds": 12, "networkName": 3},
             "extra": true})";
  }
  LogCapture log;
  const AdSettings s = LoadAdSettings(path.string());
  // Removed before the checks, so a failing one leaves no file behind.
  std::filesystem::remove(path);
  EXPECT_EQ(s.sdkKey, "");
  EXPECT_EQ(s.android.interstitial, "0123456789abcdef");
  EXPECT_EQ(s.android.rewarded, "");
  EXPECT_EQ(s.appOpenUnit, "app-open");
  EXPECT_EQ(s.fillRate, 1.0);
  EXPECT_EQ(s.rewardedSeconds, 12.0);
  EXPECT_EQ(s.networkName, "HouseAds");
  EXPECT_TRUE(log.Contains("Lỗi LoadAdSettings:"));
  EXPECT_TRUE(log.Contains("field 'sdkKey'"));
  EXPECT_TRUE(log.Contains("field 'android.rewarded'"));
  EXPECT_TRUE(log.Contains("field 'local.fillRate'"));
  EXPECT_TRUE(log.Contains("unknown field 'extra'"));
  // The log may name a bad field but must not quote its value, so every captured line is searched
  // for both rejected secrets.
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find("short-secret-key"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("NOT-HEX-SECRET"), std::string::npos) << line.text;
  }
}

TEST(AdSettings, DeploymentFileHasKeyAndUnitsOfTheNetworksForm) {
  LogCapture log;
  // Climbs from this source file's folder to the assets folder. If the compiler was given a
  // relative path, the result depends on the working directory of the test.
  const AdSettings s =
      LoadAdSettings((std::filesystem::path(__FILE__).parent_path() / "../../../assets/config/ads.json").string());
  // Has to come before the unknown mode is tried below, since that logs an error with this same
  // word.
  EXPECT_FALSE(log.Contains("Lỗi"));
  EXPECT_TRUE(IsAdSdkKey(s.sdkKey));
  for (const AdUnitIds* u : {&s.android, &s.ios}) {
    EXPECT_TRUE(IsAdUnitId(u->interstitial));
    EXPECT_TRUE(IsAdUnitId(u->rewarded));
    EXPECT_TRUE(IsAdUnitId(u->banner));
  }
  EXPECT_FALSE(s.appOpenUnit.empty());
  AdSettings copy = s;
  // An unknown mode returns false, leaves the fill rate as it was and logs the name it was given.
  EXPECT_FALSE(ApplyAdFillMode(copy, "sometimes"));
  EXPECT_EQ(copy.fillRate, s.fillRate);
  EXPECT_TRUE(log.Contains("Lỗi AdFillMode:unknown mode 'sometimes'"));
}

}  // namespace
}  // namespace engine::sdk
