// The remote values reaching the plugin manager through the local analytics service and a real
// server on 127.0.0.1: every value copied in its order with its log line, a wrong type stopping
// the copy where it occurs, an undefined key keeping its default, and a failed start or fetch
// (no server, not JSON, a failed dependency check) leaving the defaults after the 5 s wait.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/log.h"
#include "engine/sdk/local_analytics.h"
#include "tests/engine/sdk/local_server.h"
#include "tests/game/services/services_fixture.h"
#include "tests/support/free_port.h"

namespace {

using engine::platform::LogCapture;
using services_test::DefaultRemoteValues;
using services_test::RemoteValues;
using services_test::ServicesRun;

// Runs the local analytics service against an HTTP server on this machine and checks what ends up
// in the plugin manager's fields and in the log. FetchRun puts the service into a ServicesRun; a
// test then calls Init and steps frames while the network moves, until the remote step is reported
// done. The configuration below defines all nineteen keys, and other tests spoil, drop or replace
// parts of it. Its last number, 9000000000, does not fit in 32 bits, so a narrowing copy would
// show. The closing test goes the other way and sends events to a collector in batches.
constexpr const char* kEveryValue = R"({
  "AOA_FirstOpen": true, "AOA_SessionStart": true, "AOA_SwitchApps": true, "OpenMinigameTallmaWumbo": true,
  "isShowBooster": false, "FreeChar_Loading": true, "TryFree_FormHome": true, "PopupFail_ButtonHomeOnTop": true,
  "ShowInter_ByWin": 2, "CostReviveStart": 150, "CostReviveIncrease": 50, "Setting_BtnHome": 1,
  "timeOffer": 240, "NodeStart_WinAll": 4, "NodeIncease_WinAll": 1, "GoldOffer_Shop": 800,
  "Capping_Inter": 35, "Level_PopupTurnOnInternet": 3, "AOA_SwitchApps_Seconds": 9000000000})";

// The plugin and analytics managers over the local service fetching from `remoteConfig`.
struct FetchRun {
  explicit FetchRun(const std::string& remoteConfig, const std::string& dependency = "available") {
    engine::sdk::AnalyticsSettings s;
    s.remoteConfig = remoteConfig;
    s.dependencyStatus = dependency;
    // Shorter than the 5 s first-open wait, so a fetch that gets no answer has failed before that
    // wait ends.
    s.fetchTimeoutSeconds = 2.0;
    local = std::make_unique<engine::sdk::LocalAnalytics>(run.client, s, "");
    run.harness.engine().AddSystem(*local);
    // Takes the place of the FakeAnalytics that ServicesRun provided, and comes before AddManagers
    // so the managers start with this one.
    run.world().Provide<engine::sdk::Analytics>(local.get());
    run.AddManagers();
  }
  // `local` is declared after `run` and so destroyed first; the engine must drop it before that or
  // it would hold a dead system.
  ~FetchRun() { run.harness.engine().RemoveSystem(*local); }
  // Waits for both sides: the manager has marked the remote step done and the service has no
  // request open. Gives false if that takes more than RunUntil's 600 frames.
  bool Fetched() {
    return run.RunUntil([&] { return run.fb->is_remote_config_done.load() && !local->fetching(); });
  }
  ServicesRun run;
  std::unique_ptr<engine::sdk::LocalAnalytics> local;
};

// Keeps the lines that begin with the prefix and cuts off its 14 characters: "RemoteConfig:
// timeOffer = 240" becomes "timeOffer = 240". Searching with rfind from position 0 can match only
// at the start of the line.
std::vector<std::string> RemoteLines(const LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& line : log.lines()) {
    if (line.text.rfind("RemoteConfig: ", 0) == 0) out.push_back(line.text.substr(14));
  }
  return out;
}

TEST(RemoteFetch, EveryValueIsCopiedInOrderWithItsLogLine) {
  sdk_test::LocalServer server;
  server.SetConfig(200, kEveryValue);
  FetchRun f(server.Url("/config"));
  LogCapture log;
  f.run.fb->Init();
  ASSERT_TRUE(f.Fetched());
  EXPECT_TRUE(f.run.fb->fireBaseReady);
  EXPECT_TRUE(f.run.fb->is_remote_config_success);
  EXPECT_TRUE(log.Contains("fetchTask Firebase Commplete"));

  const std::vector<std::string> copied = RemoteValues(*f.run.pm);
  EXPECT_EQ(copied.front(), "AOA_FirstOpen=True");
  EXPECT_EQ(copied.back(), "AOA_SwitchApps_Seconds=9000000000");
  // Guards the comparison below: without it, a log that lists untouched defaults could pass as
  // well.
  EXPECT_NE(copied, DefaultRemoteValues());
  std::vector<std::string> lines = RemoteLines(log);
  std::vector<std::string> expected;
  // Works on a copy of each entry and turns "timeOffer=240" into the log's form, "timeOffer =
  // 240".
  for (std::string kv : copied) expected.push_back(kv.replace(kv.find('='), 1, " = "));
  EXPECT_EQ(lines, expected);
}

TEST(RemoteFetch, AWrongTypeStopsTheCopyWhereItOccurs) {
  struct Case {
    const char* key;
    const char* value;
  };
  // The keys stand at positions 6, 12 and 0 of the copy order, so the stop is tried in the middle
  // of the switches, among the numbers and before anything has been copied.
  const Case cases[] = {{"TryFree_FormHome", "\"maybe\""}, {"timeOffer", "2.5"}, {"AOA_FirstOpen", "{}"}};
  // What a clean copy of the same configuration gives.
  std::vector<std::string> fetched;
  {
    ServicesRun scratch;
    scratch.AddManagers();
    scratch.analytics.SetActiveValues(engine::platform::Json::parse(kEveryValue));
    // Copies straight from the fake's values, with no network, to give a reference for the entries
    // read before the faulty key.
    scratch.fb->RefrectProperties();
    ASSERT_TRUE(scratch.fb->is_remote_config_success);
    fetched = RemoteValues(*scratch.pm);
  }
  for (const Case& c : cases) {
    sdk_test::LocalServer server;
    engine::platform::Json config = engine::platform::Json::parse(kEveryValue);
    config[c.key] = engine::platform::Json::parse(c.value);
    server.SetConfig(200, config.dump());
    FetchRun f(server.Url("/config"));
    LogCapture log;
    f.run.fb->Init();
    ASSERT_TRUE(f.Fetched()) << c.key;
    EXPECT_FALSE(f.run.fb->is_remote_config_success) << c.key;
    EXPECT_TRUE(log.Contains(std::string("Lỗi RefrectProperties: ") + c.key)) << c.key;

    // Values read before the key are the fetched ones, the key and every later one the defaults.
    const std::vector<std::string> now = RemoteValues(*f.run.pm);
    const std::vector<std::string> defaults = DefaultRemoteValues();
    // Finds the key's position in the copy order. The "=" in the search keeps a key from matching
    // a longer one that begins with it, as AOA_SwitchApps does with AOA_SwitchApps_Seconds.
    std::size_t at = 0;
    while (at < now.size() && now[at].rfind(std::string(c.key) + "=", 0) != 0) ++at;
    ASSERT_LT(at, now.size());
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i], i < at ? fetched[i] : defaults[i]) << c.key;
    // One line for each value copied before the stop and none after: 12 for timeOffer, 0 for
    // AOA_FirstOpen.
    EXPECT_EQ(RemoteLines(log).size(), at) << c.key;
  }
}

TEST(RemoteFetch, AnUndefinedKeyKeepsItsDefaultAndIsNamed) {
  sdk_test::LocalServer server;
  engine::platform::Json config = engine::platform::Json::parse(kEveryValue);
  config.erase("NodeStart_WinAll");
  config.erase("isShowBooster");
  server.SetConfig(200, config.dump());
  FetchRun f(server.Url("/config"));
  LogCapture log;
  f.run.fb->Init();
  ASSERT_TRUE(f.Fetched());
  // A missing key is no failure, unlike one of the wrong type.
  EXPECT_TRUE(f.run.fb->is_remote_config_success);
  EXPECT_EQ(f.run.pm->NodeStart_WinAll, 6);
  // The configuration held false before the key was erased, so true can only be the default.
  EXPECT_TRUE(f.run.pm->isShowBooster);
  // This key is copied after both missing ones, so its value shows that the copy goes on past
  // them.
  EXPECT_EQ(f.run.pm->GoldOffer_Shop, 800);
  EXPECT_TRUE(log.Contains("RemoteConfig: NodeStart_WinAll is not defined; keeps 6"));
  EXPECT_TRUE(log.Contains("RemoteConfig: isShowBooster is not defined; keeps True"));
}

TEST(RemoteFetch, FailedStartsKeepTheDefaultsAndFirstOpenEndsAfterFiveSeconds) {
  sdk_test::LocalServer server;
  server.SetConfig(200, "this is not json");
  struct Case {
    const char* what;
    std::string url;
    std::string dependency;
    const char* logged;
  };
  // The first three get through the dependency check and fail at the fetch; the last is stopped at
  // the check itself, which is why it logs another message.
  const Case cases[] = {
      {"no server", "http://127.0.0.1:" + std::to_string(testing_support::FreePort()) + "/config", "available",
       "fetchTask Firebase Fail"},
      {"not JSON", server.Url("/config"), "available", "fetchTask Firebase Fail"},
      {"server error", server.Url("/missing"), "available", "fetchTask Firebase Fail"},
      {"dependency missing", server.Url("/config"), "missing", "Lỗi dependencies của Firebase: UnavailableMissing"},
  };
  for (const Case& c : cases) {
    FetchRun f(c.url, c.dependency);
    LogCapture log;
    f.run.pm->InitAll();
    // Called in the same frame as InitAll, so the wait and the failing request run side by side.
    f.run.pm->FirstOpen();
    const double start = f.run.harness.clock().gameTime();
    ASSERT_TRUE(f.run.RunUntil([&] { return log.Contains(c.logged); })) << c.what;
    // The failure has to be known well before the limit, which leaves time to see that it does not
    // end the wait early.
    EXPECT_LT(f.run.harness.clock().gameTime() - start, 4.5) << c.what;
    // Moves on to 4.9 s after the start however long the failure took: if it was seen at 0.3 s,
    // this advances 4.6 s.
    f.run.harness.AdvanceGame(start + 4.9 - f.run.harness.clock().gameTime());
    EXPECT_FALSE(f.run.pm->isFirstOpen_Done) << c.what;
    f.run.harness.AdvanceGame(0.2);
    EXPECT_TRUE(f.run.pm->isFirstOpen_Done) << c.what;
    EXPECT_EQ(RemoteValues(*f.run.pm), DefaultRemoteValues()) << c.what;
    EXPECT_FALSE(f.run.fb->is_remote_config_success) << c.what;
  }
}

}  // namespace

namespace {

// With a batch size of 3 and an interval of 60 s, only the size can trigger a post here.
// level_start gives two events and earn_virtual_currency the third, which fills the batch;
// ads_inter_click is the fourth and stays queued.
TEST(CollectedEvents, TheGamesEventsReachTheCollectorInBatchesInOrder) {
  sdk_test::LocalServer server;
  ServicesRun run;
  engine::sdk::AnalyticsSettings s;
  s.collector.url = server.Url("/collect");
  s.collector.batchSize = 3;
  s.collector.intervalSeconds = 60.0;
  engine::sdk::LocalAnalytics local(run.client, s, "");
  run.harness.engine().AddSystem(local);
  run.world().Provide<engine::sdk::Analytics>(&local);
  run.AddManagers();
  run.fb->level_start("WackyRun", 1, 2, 3, 40);  // two events
  run.fb->earn_virtual_currency("money", 40, "Home_EndGame");
  run.fb->ads_inter_click();  // waits for two more, or the interval
  ASSERT_TRUE(run.RunUntil([&] { return server.posted().size() == 1; }));
  // Extra frames in which a second post for the lone fourth event would turn up.
  run.harness.Step(5);
  ASSERT_EQ(server.posted().size(), 1u);
  const engine::platform::Json batch = engine::platform::Json::parse(server.posted()[0].body);
  ASSERT_TRUE(batch.is_array());
  std::vector<std::string> names;
  for (const auto& record : batch) names.push_back(record.value("name", ""));
  EXPECT_EQ(names, (std::vector<std::string>{"level_start", "level_start_WackyRun", "earn_virtual_currency"}));
  // Compared as a number: the parameter must not arrive as the text "40".
  EXPECT_EQ(batch[2]["parameters"]["value"], 40);
  // `local` is destroyed before `run`, so it is taken out of the engine first.
  run.harness.engine().RemoveSystem(local);
}

}  // namespace
