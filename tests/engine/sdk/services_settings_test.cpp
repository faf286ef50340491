// Deployment settings: the shipped file is local and offline, and a missing file, malformed
// JSON or a field of the wrong kind keeps the defaults after a log line naming file and field.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/log.h"
#include "engine/sdk/services_settings.h"
#include "tests/engine/sdk/local_server.h"

namespace {

using namespace engine::sdk;
using engine::platform::LogCapture;

TEST(ServicesSettings, ShippedFileIsLocalAndReachesNoHost) {
  const std::string path = sdk_test::SourceRoot() + "/assets/config/services.json";
  // The capture has to exist before the load, or the lines logged while loading would be missed.
  LogCapture log;
  const ServicesSettings s = LoadServicesSettings(path);
  // The streamed message is evaluated only when the expectation fails, which means there is at
  // least one line, so element 0 exists whenever it is read.
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
  EXPECT_FALSE(IsWebAddress(s.analytics.remoteConfig));
  EXPECT_TRUE(std::filesystem::exists(s.analytics.remoteConfig)) << s.analytics.remoteConfig;
  EXPECT_EQ(s.analytics.collector.url, "");
  EXPECT_EQ(s.consent.geoLookupUrl, "");
  EXPECT_EQ(s.analytics.dependencyStatus, "available");
}

TEST(ServicesSettings, ProblemsNameFileAndFieldAndKeepDefaults) {
  sdk_test::TempDir dir("settings");
  const ServicesSettings defaults;
  struct Case {
    const char* json;
    const char* logged;  // empty: no failure line
  };
  // Most rows break one field by kind, range or form; the last two break the whole document. The
  // queueLimit row is a valid number on its own and fails against the default batchSize, since the
  // row sets none, so limits are checked across fields.
  const Case cases[] = {
      {R"({"analytics": {"collector": {"batchSize": "20"}}})",
       "field 'analytics.collector.batchSize': expected a number"},
      {R"({"analytics": {"collector": {"batchSize": 0}}})", "field 'analytics.collector.batchSize': 0 is out of range"},
      {R"({"analytics": {"collector": {"batchSize": 2.5}}})",
       "'analytics.collector.batchSize': expected a whole number"},
      {R"({"analytics": {"collector": {"url": "ftp://127.0.0.1/c"}}})", "'analytics.collector.url': not an http"},
      {R"({"analytics": {"collector": {"queueLimit": 5}}})",
       "'analytics.collector.queueLimit': smaller than batchSize"},
      {R"({"analytics": {"eventsFile": "../../etc/x"}})", "'analytics.eventsFile': expected a plain file name"},
      {R"({"analytics": []})", "field 'analytics': expected an object"},
      {R"({"attribution": {"enabled": "yes"}})", "field 'attribution.enabled': expected true or false"},
      {R"({"consent": {"geoLookupUrl": "javascript:x"}})", "'consent.geoLookupUrl': not an http"},
      {R"([1, 2])", "expected an object; defaults kept"},
      {R"({"analytics": )", "malformed JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string path = dir.File("services.json");
    // The temporary stream closes at the end of this statement, which flushes the text before the
    // load below reads it. Opening it again truncates the previous row's content at the same path.
    std::ofstream(path) << c.json;
    // A new capture per row keeps an earlier row's log line from satisfying this row's
    // expectations.
    LogCapture log;
    const ServicesSettings s = LoadServicesSettings(path);
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_TRUE(log.Contains("Lỗi "));
    EXPECT_TRUE(log.Contains(path));
    // The same defaults are checked for all rows, so a row that breaks one field also shows that
    // the other fields keep their values.
    EXPECT_EQ(s.analytics.collector.batchSize, defaults.analytics.collector.batchSize);
    EXPECT_EQ(s.analytics.collector.queueLimit, defaults.analytics.collector.queueLimit);
    EXPECT_EQ(s.analytics.collector.url, "");
    EXPECT_EQ(s.analytics.eventsFile, "analytics.jsonl");
    EXPECT_TRUE(s.attribution.enabled);
    EXPECT_EQ(s.consent.geoLookupUrl, "");
  }

  LogCapture log;
  // Nothing wrote this name into the directory, so the load takes the missing-file path.
  LoadServicesSettings(dir.File("absent.json"));
  EXPECT_TRUE(log.Contains("absent.json"));
}

TEST(ServicesSettings, GoodFieldsAreReadAndRelativeFilesResolved) {
  sdk_test::TempDir dir("settings-good");
  const std::string path = dir.File("services.json");
  std::ofstream(path) << R"({"analytics": {"remoteConfig": "remote.json", "collector":
      {"url": "http://127.0.0.1:9/c", "token": "t0k3n", "batchSize": 7, "queueLimit": 70},
      "typo": 1}, "attribution": {"enabled": false, "appId": "a.b"}})";
  LogCapture log;
  const ServicesSettings s = LoadServicesSettings(path);
  // An unknown key is reported without the failure word, and the known fields around it are still
  // read.
  EXPECT_FALSE(log.Contains("Lỗi"));
  EXPECT_TRUE(log.Contains("unknown field 'analytics.typo'"));
  // The relative name is resolved against the folder of the settings file, not the working
  // directory.
  EXPECT_EQ(s.analytics.remoteConfig, dir.File("remote.json"));
  EXPECT_EQ(s.analytics.collector.url, "http://127.0.0.1:9/c");
  EXPECT_EQ(s.analytics.collector.token, "t0k3n");
  EXPECT_EQ(s.analytics.collector.batchSize, 7);
  EXPECT_EQ(s.analytics.collector.queueLimit, 70);
  EXPECT_FALSE(s.attribution.enabled);
  EXPECT_EQ(s.attribution.appId, "a.b");
  // The redacted form gives away the length of the token but none of its characters.
  EXPECT_EQ(Redacted("t0k3n"), "(5 characters)");
}

}  // namespace
