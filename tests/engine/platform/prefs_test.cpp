// Preferences: values by kind, flushes as one transaction that survives a killed process, and
// a broken database that is set aside instead of lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/data_dir.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::platform::LogCapture;
using engine::platform::Prefs;

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("prefs-test-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "prefs.sqlite").string();
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string path;
};

TEST_F(PrefsTest, ValuesByKindSurviveAReopenOnlyAfterAFlush) {
  {
    Prefs p(path);
    ASSERT_TRUE(p.persistent());
    p.SetInt("CDPR/CCPA", 1);
    p.SetFloat("volume", 0.25);
    p.SetString("GameSave", R"({"username":"Bob \"the\" Builder'; DROP TABLE prefs;--"})");
    EXPECT_TRUE(p.HasKey("GameSave"));
    EXPECT_EQ(p.GetInt("volume", -1), -1);  // another kind reads as the default
    ASSERT_TRUE(p.Flush());
    p.SetInt("unflushed", 5);
    p.Delete("volume");
  }
  Prefs p(path);
  EXPECT_EQ(p.GetInt("CDPR/CCPA"), 1);
  EXPECT_DOUBLE_EQ(p.GetFloat("volume"), 0.25);  // its delete was never flushed
  EXPECT_EQ(p.GetString("GameSave"), R"({"username":"Bob \"the\" Builder'; DROP TABLE prefs;--"})");
  EXPECT_FALSE(p.HasKey("unflushed"));

  p.Delete("volume");
  ASSERT_TRUE(p.Flush());
  Prefs again(path);
  EXPECT_FALSE(again.HasKey("volume"));
}

TEST_F(PrefsTest, AFlushSurvivesAProcessKilledRightAfterIt) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Prefs p(path);
    for (int i = 0; i < 50; ++i) p.SetInt("k" + std::to_string(i), i);
    p.SetString("GameSave", std::string(10000, 'x'));
    const bool ok = p.Flush();
    p.SetInt("after", 1);  // never flushed
    const char byte = ok ? '1' : '0';
    (void)!write(ready[1], &byte, 1);
    pause();  // killed here, with the store still open
    _exit(0);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, '1');
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  Prefs p(path);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(p.GetInt("k" + std::to_string(i), -1), i);
  EXPECT_EQ(p.GetString("GameSave").size(), 10000u);
  EXPECT_FALSE(p.HasKey("after"));
}

TEST_F(PrefsTest, AFileThatIsNotADatabaseIsMovedAsideAndAFreshOneIsMade) {
  {
    std::ofstream junk(path);
    junk << "this is not a database, but it is somebody's data";
  }
  LogCapture log;
  Prefs p(path);
  ASSERT_TRUE(p.persistent());
  EXPECT_FALSE(p.HasKey("anything"));
  p.SetInt("fresh", 1);
  EXPECT_TRUE(p.Flush());

  std::string aside;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find("prefs.sqlite.broken-") == 0) aside = entry.path().string();
  }
  ASSERT_FALSE(aside.empty());
  std::ifstream kept(aside);
  std::string content((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(content, "this is not a database, but it is somebody's data");
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find(path), std::string::npos);
  EXPECT_NE(log.lines()[0].text.find(aside), std::string::npos);
}

TEST_F(PrefsTest, AFolderThatCannotBeWrittenLeavesAStoreInMemory) {
  const fs::path blocker = dir / "a-file";
  std::ofstream(blocker) << "x";
  LogCapture log;
  // A folder inside a regular file can never be made, even by root.
  EXPECT_FALSE(engine::platform::PrepareDataDir((blocker / "data").string()));
  EXPECT_TRUE(log.Contains("running without saving"));

  Prefs p((blocker / "prefs.sqlite").string());
  EXPECT_FALSE(p.persistent());
  p.SetInt("still", 3);
  EXPECT_TRUE(p.Flush());
  EXPECT_EQ(p.GetInt("still"), 3);
}

TEST(DataDir, FollowsTheOverrideThenXdgThenHome) {
  EXPECT_EQ(engine::platform::DefaultDataDir("game", "/given"), "/given");
  setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(engine::platform::DefaultDataDir("game"), "/xdg/game");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(engine::platform::DefaultDataDir("game"), "/home/someone/.local/share/game");
}

}  // namespace
