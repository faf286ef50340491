// Preferences: values by kind, flushes as one transaction that survives a killed process, and
// a broken database that is set aside instead of lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/platform/data_dir.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"

namespace {

namespace fs = std::filesystem;
using engine::platform::LogCapture;
using engine::platform::Prefs;

// Gives each test an empty folder and the path of a store that does not exist yet. The name holds
// the process id and the test's name, so tests running side by side stay apart.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("prefs-test-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left after a crash.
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
    // Quotes, a backslash and a piece of SQL: the text must come back unchanged, which it would
    // not if it were pasted into a statement.
    p.SetString("GameSave", R"({"username":"Bob \"the\" Builder'; DROP TABLE prefs;--"})");
    EXPECT_TRUE(p.HasKey("GameSave"));
    EXPECT_EQ(p.GetInt("volume", -1), -1);  // another kind reads as the default
    ASSERT_TRUE(p.Flush());
    // Changed after the flush, as is the delete below. Closing the store does not save them, so
    // the reopened one must show neither.
    p.SetInt("unflushed", 5);
    p.Delete("volume");
  }
  Prefs p(path);
  EXPECT_EQ(p.GetInt("CDPR/CCPA"), 1);
  EXPECT_DOUBLE_EQ(p.GetFloat("volume"), 0.25);  // its delete was never flushed
  EXPECT_EQ(p.GetString("GameSave"), R"({"username":"Bob \"the\" Builder'; DROP TABLE prefs;--"})");
  EXPECT_FALSE(p.HasKey("unflushed"));

  // The same delete as before, this time flushed, to show that it was the flush that was lacking.
  p.Delete("volume");
  ASSERT_TRUE(p.Flush());
  Prefs again(path);
  EXPECT_FALSE(again.HasKey("volume"));
}

// With a writer thread, flushes return at once and are committed in the order they were made:
// a key written many times ends with its last value, a delete stays deleted, and a process
// killed after the writer drained keeps everything up to its last flush.
TEST_F(PrefsTest, BackgroundFlushesCommitInOrderAndSurviveAKill) {
  // The child uses the pipe to say that it has reached the point where it may be killed.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Prefs p(path);
    p.WriteInBackground();
    for (int i = 0; i < 40; ++i) {
      p.SetInt("counter", i);
      // Seven keys are written in turn, and the length of the text tells the round: round 39
      // leaves 139 characters.
      p.SetString("k" + std::to_string(i % 7), std::string(static_cast<std::size_t>(100 + i), 'x'));
      // Set in round 20 and deleted in round 30, each followed by its own flush. Committed in the
      // wrong order, the key would come back.
      if (i == 20) p.SetInt("gone", 1);
      if (i == 30) p.Delete("gone");
      p.Flush();
    }
    // Flushes return before they are on disk here, so the child waits for the writer before it
    // reports; the parent would otherwise kill it in the middle of the work.
    p.Drain();
    p.SetInt("after", 1);  // never flushed
    const char byte = '1';
    (void)!write(ready[1], &byte, 1);
    pause();  // killed here, the writer idle and the store still open
    _exit(0);
  }
  // With the parent's copy of the write end closed, a child that dies early makes the read below
  // return 0 and fail; otherwise it would wait for ever.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  // SIGKILL cannot be caught, so no destructor runs and nothing gets a late chance to be saved.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // Makes sure that the signal ended the child, and that it had not left by itself before.
  ASSERT_TRUE(WIFSIGNALED(status));

  Prefs p(path);
  EXPECT_EQ(p.GetInt("counter", -1), 39);
  for (int k = 0; k < 7; ++k) {
    // The last of the rounds 0 to 39 that wrote key k: for k = 4 it is 39 itself, for k = 5 it is
    // 39 - 34 % 7 = 33, so a length of 133.
    const int last = 39 - ((39 - k) % 7);
    EXPECT_EQ(p.GetString("k" + std::to_string(k)).size(), static_cast<std::size_t>(100 + last)) << k;
  }
  EXPECT_FALSE(p.HasKey("gone"));
  EXPECT_FALSE(p.HasKey("after"));

  // The destructor waits for the writer: a store closed right after its flush has written it.
  {
    Prefs q(path);
    q.WriteInBackground();
    q.SetInt("counter", 100);
    q.Flush();
  }
  EXPECT_EQ(Prefs(path).GetInt("counter"), 100);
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
    // There is no writer thread in this test, so the flush has done its work when it returns.
    const bool ok = p.Flush();
    p.SetInt("after", 1);  // never flushed
    // The result travels in the byte, because a failed expectation in the child would not reach
    // the parent's test run.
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
  // All fifty numbers and the long text belong to one flush, so they must be there together.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(p.GetInt("k" + std::to_string(i), -1), i);
  EXPECT_EQ(p.GetString("GameSave").size(), 10000u);
  EXPECT_FALSE(p.HasKey("after"));
}

TEST_F(PrefsTest, AFileThatIsNotADatabaseIsMovedAsideAndAFreshOneIsMade) {
  {
    // The inner scope closes the stream, so the text is on disk before the store opens the file.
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
    // The name goes on after this prefix with a part the test does not know, so the folder is
    // searched for it.
    if (name.find("prefs.sqlite.broken-") == 0) aside = entry.path().string();
  }
  ASSERT_FALSE(aside.empty());
  std::ifstream kept(aside);
  std::string content((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(content, "this is not a database, but it is somebody's data");
  // One message, which names both the old path and the new one, so that a reader of the log can
  // find the data.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find(path), std::string::npos);
  EXPECT_NE(log.lines()[0].text.find(aside), std::string::npos);
}

// Writes a database with a gold value, the way an earlier run of the game left it.
void WriteHealthySave(const std::string& path) {
  Prefs p(path);
  p.SetInt("gold", 13800);
  // ASSERT returns from this helper, not from the test that called it. The store is closed on
  // return, so it holds no lock when the tests begin to make trouble.
  ASSERT_TRUE(p.Flush());
}

// Lists the files that were set aside as broken; an empty list means that the store left the
// database where it was.
std::vector<std::string> BrokenCopies(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".broken-") != std::string::npos) names.push_back(name);
  }
  return names;
}

// A disk with no space left: every write and every growth of the shared-memory index fails as
// SQLite reports a full disk. Registered as the default while it lives.
class FullDisk {
 public:
  FullDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    // Starts as a copy of the default VFS, so calls that are not replaced below keep their real
    // behaviour.
    vfs_ = *real_;
    vfs_.zName = "full-disk";
    // SQLite allocates this many bytes for each file it opens: room for the wrapper and, straight
    // after it, for the real VFS's own file object.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &FullDisk::Open;
    self_ = this;
    // The 1 makes it the default, so a store that names no VFS is opened through it without
    // knowing.
    sqlite3_vfs_register(&vfs_, 1);
  }
  // Puts the real VFS back as the default. Connections opened through this one must be closed by
  // then, since their files point to methods held in this object.
  ~FullDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }

 private:
  struct File {
    // Has to be the first member: SQLite passes a pointer to it, which is cast back to `File`.
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    FullDisk& self = *static_cast<FullDisk*>(vfs->pAppData);
    File* wrapper = reinterpret_cast<File*>(file);
    // The real file lies directly behind the wrapper, in the space asked for through `szOsFile`.
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    // The real VFS is handed its own record, not the copy, whose `pAppData` now points to this
    // object.
    const int rc = self.real_->xOpen(self.real_, name, wrapper->real, flags, outFlags);
    if (rc != SQLITE_OK) {
      // A null here tells SQLite that there is nothing to close after the failed open.
      wrapper->base.pMethods = nullptr;
      return rc;
    }
    // Filled in at the first successful open, and shared by the files that follow. Copying the
    // real table keeps its version, so SQLite expects the same set of calls as before.
    if (self.methods_.iVersion == 0) {
      self.methods_ = *wrapper->real->pMethods;
      // Calls are forwarded with the real file in place of the wrapper, because the real methods
      // know only their own layout. Reads, locks and sizes thus work as usual; just the calls that
      // write or need room fail.
      self.methods_.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
      self.methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return Real(f)->pMethods->xRead(Real(f), b, n, o);
      };
      self.methods_.xWrite = [](sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_FULL; };
      self.methods_.xTruncate = [](sqlite3_file*, sqlite3_int64) { return SQLITE_FULL; };
      self.methods_.xSync = [](sqlite3_file* f, int fl) { return Real(f)->pMethods->xSync(Real(f), fl); };
      self.methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); };
      self.methods_.xLock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); };
      self.methods_.xUnlock = [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); };
      self.methods_.xCheckReservedLock = [](sqlite3_file* f, int* r) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
      };
      self.methods_.xFileControl = [](sqlite3_file* f, int op, void* a) {
        return Real(f)->pMethods->xFileControl(Real(f), op, a);
      };
      self.methods_.xSectorSize = [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); };
      self.methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
      };
      self.methods_.xShmMap = [](sqlite3_file*, int, int, int, void volatile**) { return SQLITE_FULL; };
      self.methods_.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
        return Real(f)->pMethods->xShmLock(Real(f), o, n, fl);
      };
      self.methods_.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
      self.methods_.xShmUnmap = [](sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); };
      self.methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return Real(f)->pMethods->xFetch(Real(f), o, n, p);
      };
      self.methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
        return Real(f)->pMethods->xUnfetch(Real(f), o, p);
      };
    }
    wrapper->base.pMethods = &self.methods_;
    return SQLITE_OK;
  }

  static inline FullDisk* self_ = nullptr;
  sqlite3_vfs* real_;
  sqlite3_vfs vfs_;
  // Zeroed at the start: a version of 0 is the sign that the table has not been filled in yet.
  sqlite3_io_methods methods_{};
};

// Runs `body` in a child process without root's right to write anywhere; its exit status is
// the number of failed expectations, or 100 if it could not drop the right.
int RunUnprivileged(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first, since a process that has given up root may no longer change it.
    // Without this step a run as root would ignore the folder's permissions and prove nothing.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    // Leaves without running the test framework's exit code a second time in the child.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // 101 stands for a child that did not exit by itself, for instance after a crash.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

TEST_F(PrefsTest, AHealthyDatabaseThatCannotBeWrittenNowIsReadAndLeftAsItIs) {
  WriteHealthySave(path);
  struct Case {
    const char* name;
    // Calling it starts the trouble, and calling what it returns ends it, so the loop below can
    // open the store in between.
    std::function<std::function<void()>()> makeTrouble;  // returns what ends it
  };
  const Case cases[] = {
      {"busy: another program holds an exclusive lock",
       [&] {
         sqlite3* other = nullptr;
         sqlite3_open(path.c_str(), &other);
         // A second connection takes the lock and keeps its transaction open, which leaves the
         // store unable to get in until the rollback.
         sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
         return std::function<void()>([other] {
           sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
           sqlite3_close(other);
         });
       }},
      {"disk full",
       [&] {
         // Held by a shared pointer because std::function needs something it can copy, while the
         // registered VFS has to stay at one address.
         auto disk = std::make_shared<FullDisk>();
         return std::function<void()>([disk]() mutable { disk.reset(); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::function<void()> end = c.makeTrouble();
    {
      LogCapture log;
      Prefs p(path);
      EXPECT_FALSE(p.persistent());
      EXPECT_EQ(log.Count("this run will not save"), 1);
      p.SetInt("gold", 100);
      // Reports success although nothing reaches the disk: the game goes on with values in memory,
      // and the one message has already said that they will not be kept.
      EXPECT_TRUE(p.Flush());
    }
    // The store was closed with the scope above, so no connection is still using the lock or the
    // VFS that goes away here.
    end();
    EXPECT_TRUE(BrokenCopies(dir).empty());
    Prefs after(path);
    EXPECT_TRUE(after.persistent());
    // The old value, not the 100 set during the trouble, which must not reach the file later
    // either.
    EXPECT_EQ(after.GetInt("gold"), 13800);
  }
}

TEST_F(PrefsTest, AFolderThatIsReadOnlyOrHeldByAnotherCopyKeepsTheProgressReadable) {
  WriteHealthySave(path);
  {
    // A second copy of the game started on the same folder.
    auto first = engine::platform::PrepareDataDir(dir.string());
    // `first` stays alive to the end of the scope and holds the folder; that is what makes the
    // second attempt come back as not writable.
    ASSERT_TRUE(first && first->writable);
    LogCapture log;
    auto second = engine::platform::PrepareDataDir(dir.string());
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->writable);
    EXPECT_TRUE(log.Contains("already running"));
  }
  auto again = engine::platform::PrepareDataDir(dir.string());
  ASSERT_TRUE(again && again->writable);  // the lock went with its holder
  // Lets go of the lock, so that what the child meets below is the missing right to write and not
  // another holder.
  again.reset();

  ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
  const int failures = RunUnprivileged([&] {
    // Counts the checks that went wrong, one for each false condition, as the exit status is all
    // that gets back to the parent.
    int failed = 0;
    LogCapture log;
    auto data = engine::platform::PrepareDataDir(dir.string());
    failed += !data || data->writable;
    failed += log.Count("this run will not save") != 1;
    Prefs p(path, Prefs::Access::ReadOnly);
    failed += p.persistent();
    // The progress is still readable, though the store may not write beside the file.
    failed += p.GetInt("gold") != 13800;
    p.SetInt("gold", 5);
    failed += !p.Flush();
    return failed;
  });
  // Given back before the checks, so that the folder can be written again whatever they find and
  // `TearDown` can remove it.
  chmod(dir.c_str(), 0755);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(Prefs(path).GetInt("gold"), 13800);
}

TEST_F(PrefsTest, AFolderThatCannotBeWrittenLeavesAStoreInMemory) {
  const fs::path blocker = dir / "a-file";
  // The temporary stream is closed at the end of the statement, so the file exists from here on.
  std::ofstream(blocker) << "x";
  LogCapture log;
  // A folder inside a regular file can never be made, even by root.
  EXPECT_FALSE(engine::platform::PrepareDataDir((blocker / "data").string()));
  EXPECT_TRUE(log.Contains("running without saving"));

  // The same obstacle met by the store itself: it still opens, and serves reads and writes from
  // memory.
  Prefs p((blocker / "prefs.sqlite").string());
  EXPECT_FALSE(p.persistent());
  p.SetInt("still", 3);
  EXPECT_TRUE(p.Flush());
  EXPECT_EQ(p.GetInt("still"), 3);
}

TEST(DataDir, FollowsTheOverrideThenXdgThenHome) {
  // The override is used as it stands; the game's name is added to the other two, as the next
  // checks show.
  EXPECT_EQ(engine::platform::DefaultDataDir("game", "/given"), "/given");
  setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(engine::platform::DefaultDataDir("game"), "/xdg/game");
  // XDG_DATA_HOME has to be gone for HOME to be looked at.
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(engine::platform::DefaultDataDir("game"), "/home/someone/.local/share/game");
}

}  // namespace
