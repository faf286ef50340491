// The start of the SDKs and the first-open sequence on the engine's clock: one SDK per frame, the
// 5 s wait for the remote values counted from the start (consent time included), late values
// still applied, and the start-up app-open ad's 3 s wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "game/services/app_open_ads_manager.h"
#include "game/services/max_manager.h"
#include "tests/game/services/services_fixture.h"

namespace {

using engine::platform::Json;
using engine::platform::LogCapture;
using services_test::DefaultRemoteValues;
using services_test::RemoteValues;
using services_test::ServicesRun;

// Drives the plugin manager's start-up on a stepped engine clock and checks what has happened
// after a set number of frames or seconds. The recording services replace Init and push a name
// through g_started into a vector owned by the running test, so starts can be compared frame by
// frame. The first-open tests mostly feed the fake analytics service by hand: the dependency check
// first, then the fetch, with frames between them for the managers to react. g_started has to be
// null again before its vector goes out of scope.
std::vector<std::string>* g_started = nullptr;
// Does nothing while g_started is null, so a recording service also works in a test that keeps no
// list.
void Started(const char* what) {
  if (g_started != nullptr) g_started->push_back(what);
}

class RecordingFirebase : public game::FirebaseManager {
 public:
  void Init() override { Started("analytics"); }
};
class RecordingConsent : public game::CDPR_CCPA {
 public:
  void Init() override { Started("consent"); }
};
// Availability is a plain switch and `shows` counts the calls, so a test decides when an ad is
// loaded and can tell one showing from none or two.
class RecordingAppOpen : public game::AppOpenAdsManager {
 public:
  void Init() override { Started("app-open"); }
  bool IsAdAvailable() const override { return available; }
  void ShowAOA() override { ++shows; }
  bool available = false;
  int shows = 0;
};
class RecordingMax : public game::MaxManager {
 public:
  void Init() override { Started("mediation"); }
};

TEST(InitAll, StartsOneServicePerFrameOverFourFrames) {
  std::vector<std::string> started;
  g_started = &started;
  ServicesRun run;
  engine::core::Object& m = run.world().CreateObject("Managers");
  game::PluginManager& pm = m.AddComponent<game::PluginManager>();
  pm.isCDPR_CCPA = true;
  // Added in an order other than the expected one (consent comes before app-open here), so the
  // sequence checked below is InitAll's own and not that of the components.
  m.AddComponent<RecordingFirebase>();
  m.AddComponent<RecordingConsent>();
  m.AddComponent<RecordingAppOpen>();
  m.AddComponent<RecordingMax>();

  pm.InitAll();
  // Index 0 is copied before any Step and holds what InitAll started within the call; index n is
  // the state after n frames.
  std::vector<std::vector<std::string>> perFrame{started};
  for (int frame = 0; frame < 4; ++frame) {
    run.harness.Step();
    perFrame.push_back(started);
  }
  g_started = nullptr;
  using V = std::vector<std::string>;
  EXPECT_EQ(perFrame[0], (V{"analytics"}));
  EXPECT_EQ(perFrame[1], (V{"analytics", "app-open"}));
  EXPECT_EQ(perFrame[2], (V{"analytics", "app-open", "consent"}));
  EXPECT_EQ(perFrame[3], (V{"analytics", "app-open", "consent", "mediation"}));
  // The fourth frame adds nothing: no service is started a second time.
  EXPECT_EQ(perFrame[4], perFrame[3]);
}

TEST(InitAll, WithoutTheConsentSettingSkipsTheLookup) {
  std::vector<std::string> started;
  g_started = &started;
  ServicesRun run;
  engine::core::Object& m = run.world().CreateObject("Managers");
  game::PluginManager& pm = m.AddComponent<game::PluginManager>();
  m.AddComponent<RecordingFirebase>();
  // The consent component is present and only the setting is left unset, so it is the setting that
  // makes InitAll pass it over.
  m.AddComponent<RecordingConsent>();
  pm.InitAll();
  // Consent would start on the second frame, so four frames are enough for an unwanted start to
  // show.
  run.harness.Step(4);
  g_started = nullptr;
  EXPECT_EQ(started, (std::vector<std::string>{"analytics"}));
}

TEST(FirstOpen, OfflineStartFinishesFiveSecondsLaterOnTheDefaults) {
  ServicesRun run;  // the fake service never answers: no network
  run.AddManagers();
  run.pm->InitAll();
  run.harness.Step();
  run.pm->FirstOpen();
  const double start = run.harness.clock().gameTime();
  // 4.9 s and then 0.2 s more put one check on each side of the limit: still open at 4.9, done at
  // 5.1.
  run.harness.AdvanceGame(4.9);
  EXPECT_FALSE(run.pm->isFirstOpen_Done);
  run.harness.AdvanceGame(0.2);
  EXPECT_TRUE(run.pm->isFirstOpen_Done);
  // The clock stands about 5.1 s after the start here, so the tolerance has to cover that 0.1 s
  // overshoot.
  EXPECT_NEAR(run.harness.clock().gameTime() - start, 5.0, 0.15);
  EXPECT_EQ(RemoteValues(*run.pm), DefaultRemoteValues());
  EXPECT_FALSE(run.fb->is_remote_config_success);
}

TEST(FirstOpen, RemoteValuesArrivingEarlyEndTheWaitAndLateOnesStillApply) {
  {
    ServicesRun run;
    run.AddManagers();
    // Starts analytics alone, without InitAll, so nothing but the two answers below decides when
    // the values arrive.
    run.fb->Init();
    run.pm->FirstOpen();
    run.harness.AdvanceGame(1.0);
    ASSERT_TRUE(run.analytics.CompleteDependencyCheck(engine::sdk::DependencyStatus::Available));
    // Gives the manager frames to act on the dependency answer before the fetch is completed.
    run.harness.Step(2);
    ASSERT_TRUE(run.analytics.CompleteFetch(Json::parse(R"({"NodeStart_WinAll": 4})")));
    run.harness.Step(2);
    EXPECT_TRUE(run.pm->isFirstOpen_Done) << "at " << run.harness.clock().gameTime();
    // About 1 s plus four frames have passed; a start-up that sat out the full 5 s would fail
    // here.
    EXPECT_LT(run.harness.clock().gameTime(), 2.0);
    EXPECT_EQ(run.pm->NodeStart_WinAll, 4);
  }
  {
    ServicesRun run;
    run.AddManagers();
    run.fb->Init();
    run.pm->FirstOpen();
    ASSERT_TRUE(run.analytics.CompleteDependencyCheck(engine::sdk::DependencyStatus::Available));
    // The fetch stays unanswered past the limit, so the sequence ends on the defaults while the
    // request is still open.
    run.harness.AdvanceGame(5.2);
    ASSERT_TRUE(run.pm->isFirstOpen_Done);
    EXPECT_EQ(run.pm->CostReviveStart, 100);
    ASSERT_TRUE(run.analytics.CompleteFetch(Json::parse(R"({"CostReviveStart": 250, "NodeStart_WinAll": 4})")));
    run.harness.Step();
    EXPECT_EQ(run.pm->CostReviveStart, 250);
    // Read through progression() and not from the field, so the late value has to show there as
    // well.
    EXPECT_EQ(run.pm->progression().NodeStart_WinAll, 4);
  }
}

TEST(FirstOpen, TenSecondsInTheConsentPopupPassTheRemoteWaitAtOnce) {
  ServicesRun run;  // no lookup address: the lookup fails at once, general wording
  run.AddManagers(/*withConsent=*/true);
  run.pm->InitAll();
  // Four frames cover the whole start sequence, in which consent comes on the second.
  run.harness.Step(4);
  run.pm->FirstOpen();
  run.harness.AdvanceGame(10.0);
  ASSERT_TRUE(run.consent->GDPR->activeInHierarchy());
  EXPECT_FALSE(run.pm->isFirstOpen_Done) << "an unanswered popup holds the start-up";
  run.consent->Btn_Agree();
  // Two frames are enough because the 5 s count from the start: 10 s have already gone by, so the
  // answer does not open a new wait.
  run.harness.Step(2);
  EXPECT_TRUE(run.pm->isFirstOpen_Done);
  // The fallback of -1 tells a stored answer from a missing one; for the California key it
  // separates a written 0 from nothing written.
  EXPECT_EQ(run.prefs->GetInt(game::CDPR_CCPA::kAnswerKey, -1), 1);
  EXPECT_EQ(run.prefs->GetInt(game::CDPR_CCPA::kCaliforniaKey, -1), 0);
}

TEST(FirstOpen, StartUpAppOpenAdWaitsThreeSecondsAndALateAdIsNotShown) {
  struct Case {
    int totalSession;
    const char* remote;
    bool adLoaded;
    int shows;
    // True when the sequence is still open two frames after the fetch, held by the wait for an ad.
    bool waited;
  };
  const Case cases[] = {
      {0, R"({"AOA_FirstOpen": true})", false, 0, true},
      {0, R"({"AOA_FirstOpen": true})", true, 1, false},
      {3, R"({"AOA_FirstOpen": true})", true, 0, false},  // a later start asks AOA_SessionStart
      {3, R"({"AOA_SessionStart": true})", true, 1, false},
  };
  for (const Case& c : cases) {
    ServicesRun run;
    run.AddManagers();
    RecordingAppOpen& aoa = run.world().CreateObject("Ads").AddComponent<RecordingAppOpen>();
    aoa.available = c.adLoaded;
    // Set before FirstOpen because the session count picks the switch that is asked: 0 goes by
    // AOA_FirstOpen, 3 by AOA_SessionStart.
    run.dm->gameSave->totalSession = c.totalSession;
    LogCapture log;
    run.fb->Init();
    run.pm->FirstOpen();
    ASSERT_TRUE(run.analytics.CompleteDependencyCheck(engine::sdk::DependencyStatus::Available));
    run.harness.Step(2);
    ASSERT_TRUE(run.analytics.CompleteFetch(Json::parse(c.remote)));
    run.harness.Step(2);
    EXPECT_EQ(run.pm->isFirstOpen_Done, !c.waited) << c.remote << " session " << c.totalSession;
    // Takes the first row past the ad's 3 s limit; the other rows were done already and must stay
    // so.
    run.harness.AdvanceGame(3.1);
    EXPECT_TRUE(run.pm->isFirstOpen_Done);
    aoa.available = true;  // an ad that loads after the sequence is not its business
    run.harness.Step(3);
    EXPECT_EQ(aoa.shows, c.shows) << c.remote << " session " << c.totalSession;
    EXPECT_EQ(log.Contains("AOA_Goi ham show AOA"), c.shows == 1);
  }
}

}  // namespace
