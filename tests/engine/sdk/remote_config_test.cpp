// The remote configuration of the local analytics service against a real server: a fetch
// reports success only with its values already active, typed reads and the missing-key rule,
// and every way a fetch can go wrong leaving the earlier values and reporting a failure.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/log.h"
#include "engine/sdk/local_analytics.h"
#include "engine/sdk/services_settings.h"
#include "tests/engine/sdk/local_server.h"

namespace {

using namespace engine::sdk;
using engine::platform::HttpClient;
using engine::platform::Json;
using engine::platform::LogCapture;
using sdk_test::LocalServer;
using sdk_test::RunUntil;

class RemoteConfigTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalAnalytics> Make(AnalyticsSettings settings) {
    auto analytics = std::make_unique<LocalAnalytics>(client, std::move(settings), "");
    harness.engine().AddSystem(*analytics);
    return analytics;
  }
  AnalyticsSettings Web(const std::string& path) {
    AnalyticsSettings s;
    s.remoteConfig = server.Url(path);
    return s;
  }
  // Fetches and waits for the answer; the result is checked to arrive only in a later frame.
  std::optional<FetchResult> Fetch(LocalAnalytics& analytics) {
    std::optional<FetchResult> result;
    analytics.FetchRemoteConfig([&](const FetchResult& r) { result = r; });
    EXPECT_FALSE(result) << "a completion ran inside the call";
    EXPECT_TRUE(RunUntil(harness, client, [&] { return result.has_value(); }));
    return result;
  }
  void TearDown() override { client.CancelAll(); }

  LocalServer server;
  HttpClient client;
  engine::runtime::Harness harness;
};

TEST_F(RemoteConfigTest, FetchedValuesAreActiveWhenSuccessIsReported) {
  server.SetConfig(200, R"({"flag": true, "count": 9007199254740993, "ratio": 0.25, "name": "night",
                            "flagText": "FALSE", "countText": "-17", "wrong": "abc", "half": 2.5})");
  auto analytics = Make(Web("/config"));
  EXPECT_FALSE(analytics->HasRemoteKey("flag"));

  std::optional<std::int64_t> countSeenAtCompletion;
  bool done = false;
  analytics->FetchRemoteConfig([&](const FetchResult& r) {
    EXPECT_TRUE(r.succeeded());
    countSeenAtCompletion = analytics->GetRemoteValue("count").AsInt();
    done = true;
  });
  ASSERT_TRUE(RunUntil(harness, client, [&] { return done; }));
  EXPECT_EQ(countSeenAtCompletion, 9007199254740993);

  EXPECT_TRUE(analytics->GetBool("flag"));
  EXPECT_FALSE(analytics->GetBool("flagText"));
  EXPECT_EQ(analytics->GetInt("countText"), -17);
  EXPECT_DOUBLE_EQ(analytics->GetDouble("ratio"), 0.25);
  EXPECT_DOUBLE_EQ(analytics->GetDouble("count"), 9007199254740993.0);
  EXPECT_EQ(analytics->GetString("name"), "night");
  EXPECT_EQ(analytics->GetString("count"), "9007199254740993");

  // A key the configuration lacks: the service's empty answers, and a way to keep one's own.
  EXPECT_FALSE(analytics->HasRemoteKey("NodeStart_WinAll"));
  EXPECT_FALSE(analytics->GetBool("NodeStart_WinAll"));
  EXPECT_EQ(analytics->GetInt("NodeStart_WinAll"), 0);
  EXPECT_EQ(analytics->GetString("NodeStart_WinAll"), "");

  // Nothing is left to activate after a successful fetch.
  std::optional<bool> activated;
  analytics->ActivateRemoteConfig([&](bool a) { activated = a; });
  harness.Step();
  EXPECT_EQ(activated, false);
  EXPECT_TRUE(analytics->GetBool("flag"));
}

TEST_F(RemoteConfigTest, WrongTypedValueReadsEmptyAndNamesTheKey) {
  server.SetConfig(200, R"({"wrong": "abc", "half": 2.5, "list": [1, 2], "long": ")" + std::string(100000, 'x') + "\"}");
  auto analytics = Make(Web("/config"));
  ASSERT_TRUE(Fetch(*analytics)->succeeded());

  EXPECT_TRUE(analytics->HasRemoteKey("wrong"));
  EXPECT_FALSE(analytics->GetRemoteValue("wrong").AsBool());
  EXPECT_FALSE(analytics->GetRemoteValue("half").AsInt());
  EXPECT_FALSE(analytics->GetRemoteValue("list").AsString());

  LogCapture log;
  EXPECT_FALSE(analytics->GetBool("wrong"));
  EXPECT_EQ(analytics->GetInt("half"), 0);
  EXPECT_TRUE(log.Contains("Lỗi RemoteConfig wrong:\"abc\" is not a boolean"));
  EXPECT_TRUE(log.Contains("Lỗi RemoteConfig half:2.5 is not a 64-bit whole number"));
  // A long bad value is named by its start, not copied whole into the log.
  log.Clear();
  EXPECT_FALSE(analytics->GetBool("long"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_LT(log.lines()[0].text.size(), 200u);
  EXPECT_TRUE(log.Contains("(100002 bytes) is not a boolean"));
}

TEST_F(RemoteConfigTest, FailedFetchKeepsEarlierValuesAndReportsFailure) {
  struct Case {
    const char* what;
    std::string url;
    int status;
    std::string body;
    std::size_t cap;
  };
  const std::string refused = "http://127.0.0.1:" + std::to_string(sdk_test::FreePort()) + "/config";
  const Case cases[] = {
      {"no server", refused, 200, "{}", 1 << 16},
      {"HTTP 500", server.Url("/config"), 500, R"({"flag": false})", 1 << 16},
      {"not JSON", server.Url("/config"), 200, "<html>flag</html>", 1 << 16},
      {"not an object", server.Url("/config"), 200, R"([{"flag": false}])", 1 << 16},
      {"over the cap", server.Url("/config"), 200, R"({"flag": false, "pad": ")" + std::string(200, 'x') + "\"}", 64},
      // Well under the size cap, but deep enough to overflow the stack of whatever recurses.
      {"nested 60000 deep", server.Url("/config"), 200,
       R"({"flag": )" + std::string(60000, '[') + std::string(60000, ']') + "}", 256 * 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.SetConfig(c.status, c.body);
    AnalyticsSettings settings;
    settings.remoteConfig = c.url;
    settings.maxRemoteConfigBytes = c.cap;
    auto analytics = Make(settings);
    LogCapture log;
    std::optional<FetchResult> result = Fetch(*analytics);
    harness.engine().RemoveSystem(*analytics);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, FetchStatus::Faulted);
    EXPECT_FALSE(result->error.empty());
    EXPECT_TRUE(log.Contains("Lỗi RemoteConfigFetch:"));
    EXPECT_FALSE(analytics->HasRemoteKey("flag"));  // a first install stays without values
  }
}

TEST_F(RemoteConfigTest, FailureAfterGoodFetchKeepsGoodValues) {
  auto analytics = Make(Web("/config"));
  server.SetConfig(200, R"({"flag": true, "count": 3})");
  ASSERT_TRUE(Fetch(*analytics)->succeeded());
  server.SetConfig(500, R"({"flag": false})");
  EXPECT_FALSE(Fetch(*analytics)->succeeded());
  server.SetConfig(200, "not json");
  EXPECT_FALSE(Fetch(*analytics)->succeeded());
  EXPECT_TRUE(analytics->GetBool("flag"));
  EXPECT_EQ(analytics->GetInt("count"), 3);
}

TEST_F(RemoteConfigTest, ConcurrentFetchesShareOneRequest) {
  server.SetConfig(200, R"({"count": 5})");
  auto analytics = Make(Web("/config"));
  int answers = 0;
  analytics->FetchRemoteConfig([&](const FetchResult& r) { answers += r.succeeded(); });
  analytics->FetchRemoteConfig([&](const FetchResult& r) { answers += r.succeeded(); });
  EXPECT_EQ(client.pending(), 1u);
  ASSERT_TRUE(RunUntil(harness, client, [&] { return answers == 2; }));
}

TEST_F(RemoteConfigTest, LocalFileStandsInAfterItsLatency) {
  sdk_test::TempDir dir("remote-file");
  std::ofstream(dir.File("remote.json")) << R"({"count": 12})";
  AnalyticsSettings settings;
  settings.remoteConfig = dir.File("remote.json");
  settings.fetchLatencySeconds = 2.0;
  auto analytics = Make(settings);
  std::optional<FetchResult> result;
  analytics->FetchRemoteConfig([&](const FetchResult& r) { result = r; });
  harness.AdvanceReal(1.9);
  EXPECT_FALSE(result);
  EXPECT_FALSE(analytics->HasRemoteKey("count"));
  harness.AdvanceReal(0.2);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->succeeded());
  EXPECT_EQ(analytics->GetInt("count"), 12);

  settings.remoteConfig = dir.File("missing.json");
  settings.fetchLatencySeconds = 0;
  LocalAnalytics missing(client, settings, "");
  result.reset();
  missing.FetchRemoteConfig([&](const FetchResult& r) { result = r; });
  missing.Update(0);
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->succeeded());

  LocalAnalytics none(client, AnalyticsSettings{}, "");
  result.reset();
  none.FetchRemoteConfig([&](const FetchResult& r) { result = r; });
  none.Update(0);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->error, "no remote configuration address");
}

TEST_F(RemoteConfigTest, ShippedSettingsFetchEveryRemoteKey) {
  LogCapture log;
  const ServicesSettings settings = LoadServicesSettings(sdk_test::SourceRoot() + "/assets/config/services.json");
  EXPECT_FALSE(log.Contains("Lỗi")) << "the shipped settings load cleanly";
  auto analytics = Make(settings.analytics);
  ASSERT_TRUE(Fetch(*analytics)->succeeded());
  const char* bools[] = {"AOA_FirstOpen", "AOA_SessionStart", "AOA_SwitchApps",   "OpenMinigameTallmaWumbo",
                         "isShowBooster", "FreeChar_Loading", "TryFree_FormHome", "PopupFail_ButtonHomeOnTop"};
  const char* ints[] = {"ShowInter_ByWin", "CostReviveStart",           "CostReviveIncrease",    "Setting_BtnHome",
                        "timeOffer",       "NodeStart_WinAll",          "NodeIncease_WinAll",    "GoldOffer_Shop",
                        "Capping_Inter",   "Level_PopupTurnOnInternet", "AOA_SwitchApps_Seconds"};
  for (const char* key : bools) EXPECT_TRUE(analytics->GetRemoteValue(key).AsBool()) << key;
  for (const char* key : ints) EXPECT_TRUE(analytics->GetRemoteValue(key).AsInt()) << key;
  EXPECT_EQ(analytics->GetInt("NodeStart_WinAll"), 6);
  EXPECT_TRUE(analytics->GetBool("isShowBooster"));
}

TEST(DependencyCheck, AnswersTheConfiguredStatusInTheNextUpdate) {
  HttpClient client;
  const std::pair<const char*, DependencyStatus> cases[] = {
      {"available", DependencyStatus::Available},
      {"UnavailableMissing", DependencyStatus::Missing},
      {"disabled", DependencyStatus::Disabled},
      {"nonsense", DependencyStatus::Other},
  };
  for (const auto& [name, expected] : cases) {
    AnalyticsSettings settings;
    settings.dependencyStatus = name;
    LocalAnalytics analytics(client, settings, "");
    std::optional<DependencyStatus> status;
    analytics.CheckDependencies([&](DependencyStatus s) { status = s; });
    EXPECT_FALSE(status);
    analytics.Update(0);
    EXPECT_EQ(status, expected) << name;
    EXPECT_EQ(ParseDependencyStatus(DependencyStatusName(expected)), expected);
  }
}

}  // namespace
