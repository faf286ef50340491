// Events and user properties of the local analytics service: the JSON-lines file (one record a
// line, fields and parameters in order, kinds of values kept, bad text never fatal, safe from
// several threads) and the collector (batches, retry after a server error, a bounded queue,
// the token kept out of the log).
#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/log.h"
#include "engine/sdk/local_analytics.h"
#include "tests/engine/sdk/local_server.h"

namespace {

using namespace engine::sdk;
using engine::platform::HttpClient;
using engine::platform::LogCapture;
using sdk_test::LocalServer;
using sdk_test::RunUntil;

std::vector<RecordJson> ParseLines(const std::string& path) {
  std::vector<RecordJson> records;
  for (const std::string& line : sdk_test::ReadLines(path)) {
    RecordJson r = RecordJson::parse(line, nullptr, false);
    EXPECT_FALSE(r.is_discarded()) << line;
    records.push_back(r);
  }
  return records;
}

std::vector<std::string> Keys(const RecordJson& object) {
  std::vector<std::string> keys;
  for (const auto& [k, v] : object.items()) keys.push_back(k);
  return keys;
}

TEST(AnalyticsEvents, EachRecordIsOneJsonLineWithOrderedTypedParameters) {
  sdk_test::TempDir dir("events");
  HttpClient client;
  LocalAnalytics analytics(client, AnalyticsSettings{}, dir.str());
  analytics.LogEvent("level_start", {{"name_game_cur", std::string("WackyRun")},
                                     {"rank", std::string("2")},
                                     {"map", std::string("0")},
                                     {"level", std::string("1")},
                                     {"current_money", std::string("250")}});
  analytics.LogEvent("earn_virtual_currency", {{"virtual_currency_name", std::string("money")},
                                               {"value", std::int64_t{9007199254740993}},
                                               {"source", std::string("Home_EndGame")}});
  analytics.LogEvent("ad_impression", {{"value", 0.00125}, {"ad_format", std::string("Banner")}});
  analytics.LogEvent("first_open", {});
  analytics.SetUserProperty("retent_type", "3");
  // Text that is not UTF-8 (a name typed on a broken keyboard) is replaced, not fatal.
  analytics.LogEvent("odd", {{"name", std::string("bad\xff\xfe text\n\"quoted\"")}});
  LogCapture log;
  analytics.LogEvent("", {});
  EXPECT_TRUE(log.Contains("Lỗi LogEvent:"));

  const std::vector<RecordJson> records = ParseLines(dir.File("analytics.jsonl"));
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(Keys(records[0]), (std::vector<std::string>{"time", "kind", "name", "parameters"}));
  EXPECT_EQ(records[0]["kind"], "event");
  EXPECT_EQ(records[0]["name"], "level_start");
  EXPECT_EQ(Keys(records[0]["parameters"]),
            (std::vector<std::string>{"name_game_cur", "rank", "map", "level", "current_money"}));
  EXPECT_EQ(records[0]["parameters"]["rank"], "2");
  EXPECT_TRUE(records[1]["parameters"]["value"].is_number_integer());
  EXPECT_EQ(records[1]["parameters"]["value"].get<std::int64_t>(), 9007199254740993);
  EXPECT_TRUE(records[2]["parameters"]["value"].is_number_float());
  EXPECT_DOUBLE_EQ(records[2]["parameters"]["value"].get<double>(), 0.00125);
  EXPECT_TRUE(records[3]["parameters"].is_object() && records[3]["parameters"].empty());
  EXPECT_EQ(records[4]["kind"], "user_property");
  EXPECT_EQ(records[4]["name"], "retent_type");
  EXPECT_EQ(records[4]["value"], "3");
  EXPECT_NE(records[5]["parameters"]["name"].get<std::string>().find("text\n\"quoted\""), std::string::npos);
  // "2026-12-23T10:40:00.123Z"
  const std::string time = records[0]["time"];
  EXPECT_EQ(time.size(), 24u);
  EXPECT_EQ(time.back(), 'Z');
  EXPECT_EQ(time[10], 'T');
}

TEST(AnalyticsEvents, LinesStayWholeWhenSentFromSeveralThreads) {
  sdk_test::TempDir dir("threads");
  HttpClient client;
  LocalAnalytics analytics(client, AnalyticsSettings{}, dir.str());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i)
        analytics.LogEvent("e" + std::to_string(t), {{"i", std::int64_t{i}}, {"pad", std::string(100, 'x')}});
    });
  }
  for (auto& th : threads) th.join();
  const std::vector<RecordJson> records = ParseLines(dir.File("analytics.jsonl"));
  ASSERT_EQ(records.size(), 800u);
  std::map<std::string, std::int64_t> next;  // each thread's own events stay in order
  for (const RecordJson& r : records) {
    EXPECT_EQ(r["parameters"]["i"].get<std::int64_t>(), next[r["name"]]++);
  }
}

TEST(AnalyticsEvents, UnwritableFolderCostsOneLogLineNotTheEvent) {
  HttpClient client;
  LogCapture log;
  LocalAnalytics analytics(client, AnalyticsSettings{}, "/proc/no-such-folder");
  analytics.LogEvent("a", {});
  analytics.LogEvent("b", {});
  EXPECT_EQ(log.Count("Lỗi JsonLinesFile:cannot write"), 1);
}

class CollectorTest : public ::testing::Test {
 protected:
  std::unique_ptr<LocalAnalytics> Make(CollectorSettings c) {
    AnalyticsSettings settings;
    settings.collector = std::move(c);
    auto analytics = std::make_unique<LocalAnalytics>(client, std::move(settings), "");
    harness.engine().AddSystem(*analytics);
    return analytics;
  }
  CollectorSettings Collector() {
    CollectorSettings c;
    c.url = server.Url("/collect");
    c.batchSize = 3;
    c.intervalSeconds = 100;
    c.retrySeconds = 2;
    c.retryMaxSeconds = 8;
    return c;
  }
  static std::vector<std::int64_t> Numbers(const std::string& body) {
    std::vector<std::int64_t> out;
    for (const auto& r : RecordJson::parse(body)) out.push_back(r["parameters"]["n"].get<std::int64_t>());
    return out;
  }
  void Log(LocalAnalytics& a, int from, int to) {
    for (int n = from; n < to; ++n) a.LogEvent("e", {{"n", std::int64_t{n}}});
  }
  void TearDown() override { client.CancelAll(); }

  LocalServer server;
  HttpClient client;
  engine::runtime::Harness harness;
};

TEST_F(CollectorTest, BatchesAreRetriedAfterAServerErrorAndArriveInOrder) {
  CollectorSettings c = Collector();
  c.token = "secret-collector-token";
  auto analytics = Make(c);
  server.QueueCollectStatuses({500});
  LogCapture log;

  Log(*analytics, 0, 2);
  sdk_test::RunReal(harness, client, 1.0);
  EXPECT_TRUE(server.posted().empty()) << "two events wait for a full batch or the interval";

  Log(*analytics, 2, 7);
  ASSERT_TRUE(
      RunUntil(harness, client, [&] { return server.posted().size() == 1 && !analytics->collector().inFlight(); }));
  EXPECT_TRUE(log.Contains("Lỗi EventCollector:HTTP 500"));
  // The failed batch waits out its retry time before it goes again.
  sdk_test::RunReal(harness, client, 1.5);
  EXPECT_EQ(server.posted().size(), 1u);
  ASSERT_TRUE(RunUntil(harness, client, [&] { return analytics->collector().sent() == 6; }));

  const auto posted = server.posted();
  ASSERT_EQ(posted.size(), 3u);
  EXPECT_EQ(Numbers(posted[0].body), (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(Numbers(posted[1].body), (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_EQ(Numbers(posted[2].body), (std::vector<std::int64_t>{3, 4, 5}));
  EXPECT_EQ(posted[0].contentType, "application/json");
  EXPECT_EQ(posted[0].authorization, "Bearer secret-collector-token");
  EXPECT_EQ(analytics->collector().queued(), 1u);  // n = 6 waits for its interval

  // A flush (the app pausing) sends the rest without waiting.
  analytics->collector().Flush();
  ASSERT_TRUE(RunUntil(harness, client, [&] { return analytics->collector().sent() == 7; }));
  EXPECT_EQ(Numbers(server.posted().back().body), (std::vector<std::int64_t>{6}));
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("secret-collector-token"), std::string::npos);
}

TEST_F(CollectorTest, RetryWaitDoublesUpToItsCap) {
  auto analytics = Make(Collector());
  server.QueueCollectStatuses({503, 503, 503, 503});
  Log(*analytics, 0, 3);
  std::vector<double> sentAt;
  const double start = harness.clock().realTime();
  ASSERT_TRUE(RunUntil(
      harness, client,
      [&] {
        while (sentAt.size() < server.posted().size()) sentAt.push_back(harness.clock().realTime() - start);
        return analytics->collector().sent() == 3;
      },
      3000));
  ASSERT_EQ(sentAt.size(), 5u);
  const double expected[] = {2, 4, 8, 8};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(sentAt[i + 1] - sentAt[i], expected[i], 0.2) << i;
}

TEST_F(CollectorTest, FullQueueDropsTheOldestAndARefusedBatchIsNotResent) {
  CollectorSettings c = Collector();
  c.batchSize = 5;
  c.queueLimit = 5;
  auto analytics = Make(c);
  LogCapture log;
  Log(*analytics, 0, 8);  // before any frame: three give way
  EXPECT_EQ(analytics->collector().dropped(), 3u);
  EXPECT_EQ(log.Count("queue full"), 1);
  ASSERT_TRUE(RunUntil(harness, client, [&] { return analytics->collector().sent() == 5; }));
  EXPECT_EQ(Numbers(server.posted()[0].body), (std::vector<std::int64_t>{3, 4, 5, 6, 7}));

  server.QueueCollectStatuses({400});
  Log(*analytics, 8, 13);
  ASSERT_TRUE(RunUntil(harness, client, [&] { return log.Contains("events dropped"); }));
  sdk_test::RunReal(harness, client, 3.0);
  EXPECT_EQ(server.posted().size(), 2u);
  EXPECT_EQ(analytics->collector().queued(), 0u);
}

TEST_F(CollectorTest, NoCollectorAddressQueuesNothing) {
  auto analytics = Make(CollectorSettings{});
  Log(*analytics, 0, 50);
  harness.Step(10);
  EXPECT_EQ(analytics->collector().queued(), 0u);
  EXPECT_EQ(client.pending(), 0u);
}

}  // namespace
