// The local attribution service: events in insertion order in their own file, and one device
// identifier for the life of the installation, kept across a reopen of the preferences and
// never written to the log.
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/sdk/fake_attribution.h"
#include "engine/sdk/local_attribution.h"
#include "tests/engine/sdk/local_server.h"

namespace {

using namespace engine::sdk;
using engine::platform::LogCapture;
using engine::platform::Prefs;

TEST(TextMap, KeepsFirstInsertionOrderAndReplacesInPlace) {
  TextMap map{{"af_level", "3"}, {"content_id", "WackyRun"}};
  map.Set("af_win", "False");
  map.Set("af_level", "4");
  ASSERT_EQ(map.size(), 3u);
  EXPECT_EQ(map.entries()[0], (TextMap::Entry{"af_level", "4"}));
  EXPECT_EQ(map.entries()[2].first, "af_win");
  EXPECT_EQ(*map.Find("content_id"), "WackyRun");
  EXPECT_EQ(map.Find("none"), nullptr);
}

TEST(LocalAttribution, EventsAreJsonLinesInInsertionOrder) {
  sdk_test::TempDir dir("attribution");
  Prefs prefs;
  LocalAttribution attribution(prefs, AttributionSettings{}, dir.str());
  // Keys out of alphabetical order, so that a sorted map would show.
  attribution.SendEvent("af_level_achieved", {{"af_level", "3"}, {"content_id", "WackyRun"}, {"af_win", "False"}});
  attribution.SendEvent("af_inters_displayed", {});

  const auto lines = sdk_test::ReadLines(dir.File("attribution.jsonl"));
  ASSERT_EQ(lines.size(), 2u);
  const RecordJson first = RecordJson::parse(lines[0]);
  EXPECT_EQ(first["kind"], "event");
  EXPECT_EQ(first["name"], "af_level_achieved");
  std::vector<std::pair<std::string, std::string>> params;
  for (const auto& [k, v] : first["parameters"].items()) params.emplace_back(k, v.get<std::string>());
  EXPECT_EQ(params, (std::vector<std::pair<std::string, std::string>>{
                        {"af_level", "3"}, {"content_id", "WackyRun"}, {"af_win", "False"}}));
  EXPECT_TRUE(RecordJson::parse(lines[1])["parameters"].empty());
}

TEST(LocalAttribution, DeviceIdIsMadeOnceAndSurvivesAReopen) {
  sdk_test::TempDir dir("device-id");
  const std::string path = dir.File("prefs.sqlite");
  LogCapture log;
  std::string id;
  {
    Prefs prefs(path);
    AttributionSettings settings;
    settings.devKey = "dev-key-that-stays-secret";
    LocalAttribution attribution(prefs, settings, dir.str());
    id = attribution.DeviceId();
    EXPECT_TRUE(LocalAttribution::IsDeviceId(id)) << id;
    EXPECT_EQ(prefs.pendingChanges(), 0u) << "kept at once, not at the next save";
  }
  {
    Prefs reopened(path);
    EXPECT_EQ(LocalAttribution(reopened, AttributionSettings{}, "").DeviceId(), id);
    EXPECT_EQ(LocalAttribution(reopened, AttributionSettings{}, "").DeviceId(), id);
  }
  // Another installation (an empty store) gets another identifier.
  Prefs other;
  EXPECT_NE(LocalAttribution(other, AttributionSettings{}, "").DeviceId(), id);
  for (const auto& line : log.lines()) {
    EXPECT_EQ(line.text.find(id), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("dev-key-that-stays-secret"), std::string::npos) << line.text;
  }
}

TEST(LocalAttribution, UnusableStoredIdIsReplacedAndOffMeansNoFile) {
  sdk_test::TempDir dir("device-id-bad");
  Prefs prefs;
  prefs.SetString(LocalAttribution::kDeviceIdKey, "not an id\n");
  LogCapture log;
  AttributionSettings off;
  off.enabled = false;
  LocalAttribution attribution(prefs, off, dir.str());
  EXPECT_TRUE(LocalAttribution::IsDeviceId(attribution.DeviceId()));
  EXPECT_EQ(prefs.GetString(LocalAttribution::kDeviceIdKey), attribution.DeviceId());
  EXPECT_TRUE(log.Contains("Lỗi LocalAttribution:stored device identifier unusable"));
  attribution.SendEvent("af_rewarded_displayed", {});
  EXPECT_FALSE(std::filesystem::exists(dir.File("attribution.jsonl")));
}

TEST(FakeAttribution, RecordsEventsAndDeviceIdReads) {
  FakeAttribution fake("device-7");
  fake.SendEvent("af_level_achieved", {{"af_level", "1"}});
  EXPECT_EQ(fake.DeviceId(), "device-7");
  EXPECT_EQ(fake.deviceIdReads(), 1);
  EXPECT_EQ(fake.eventNames(), std::vector<std::string>{"af_level_achieved"});
  EXPECT_EQ(*fake.events()[0].values.Find("af_level"), "1");
}

}  // namespace
