// What keeps logs and event files bounded: a file past its cap moves aside and a new one starts,
// and a failure that repeats at every save is said once a minute, not at every save.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/log.h"
#include "engine/sdk/json_lines_file.h"

namespace {

namespace fs = std::filesystem;
using engine::platform::LogCapture;
namespace log = engine::platform::log;

class BoundedFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("log-test-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(BoundedFiles, TheLogAndAnEventsFileMoveAsideOnceTheyPassTheCap) {
  const std::string line(1024, 'x');
  // A line takes at least 1024 bytes in the file, so ten lines more than the cap holds are sure to
  // pass it, and too few to fill a second file.
  const std::size_t linesPastTheCap = log::kMaxFileBytes / line.size() + 10;

  const std::string logPath = (dir / "game.log").string();
  ASSERT_TRUE(log::OpenFile(logPath));
  // Keeps the flood of lines out of the terminal; the file still receives them.
  log::SetStderrLevel(engine::platform::LogLevel::Error);
  for (std::size_t i = 0; i < linesPastTheCap; ++i) log::Info(line);
  log::SetStderrLevel(engine::platform::LogLevel::Info);
  log::Info("after the move");
  log::OpenFile("");

  const std::string eventsPath = (dir / "events.jsonl").string();
  {
    // The inner scope destroys the writer, so the file is closed before it is measured below.
    engine::sdk::JsonLinesFile events(eventsPath);
    for (std::size_t i = 0; i < linesPastTheCap; ++i) ASSERT_TRUE(events.Append({{"name", line}}));
    ASSERT_TRUE(events.Append({{"name", "after the move"}}));
  }
  for (const std::string& path : {logPath, eventsPath}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(fs::exists(path + ".1"));
    // The move may come a little after the cap is passed; two lines of slack are allowed.
    EXPECT_LE(fs::file_size(path + ".1"), log::kMaxFileBytes + 2 * line.size());
    EXPECT_LT(fs::file_size(path), 100 * line.size());  // a new file, far under the cap
    std::ifstream current(path);
    const std::string text((std::istreambuf_iterator<char>(current)), {});
    EXPECT_NE(text.find("after the move"), std::string::npos);
  }
}

TEST(RepeatedFailure, IsSaidOnceAMinuteWithTheCountAndAtOnceAfterASuccess) {
  double now = 1000.0;
  log::SetSteadyClock([&] { return now; });
  LogCapture capture;
  engine::platform::RepeatedFailure full("Save");
  // Reports fall at 1000, 1005 and so on to 1045 s. The first is written, the other nine are held
  // back.
  for (int i = 0; i < 10; ++i, now += 5.0) full.Report("disk full");
  EXPECT_EQ(capture.Count("Lỗi Save:disk full"), 1);
  // 61 s after the first report, just past the minute, so the next one is written and carries the
  // nine.
  now = 1061.0;
  full.Report("disk full");
  EXPECT_EQ(capture.Count("Lỗi Save:disk full"), 2);
  EXPECT_TRUE(capture.Contains("Lỗi Save:disk full (and 9 more times in the last 61 s)"));
  full.Succeeded();
  now += 1.0;
  // One second after the last message: without the success in between it would have been held
  // back.
  full.Report("disk full");
  EXPECT_EQ(capture.Count("Lỗi Save:disk full"), 3);
  // The clock reads the local `now` by reference and must not outlive it.
  log::SetSteadyClock(nullptr);
}

}  // namespace
