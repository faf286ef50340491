#pragma once
// Where the game keeps what it writes: preferences, logs, analytics files.
#include <optional>
#include <string>

namespace engine::platform {

// The folder the game writes to: `overrideDir` when given, otherwise
// $XDG_DATA_HOME/<appName>, otherwise ~/.local/share/<appName>.
std::string DefaultDataDir(const std::string& appName, const std::string& overrideDir = "");

// An advisory lock on a data folder, held while it lives, so that a second copy of the game
// started on the same folder cannot overwrite the first one's progress.
class DataDirLock {
 public:
  DataDirLock() = default;
  // Takes the lock without waiting; held() says whether it was got.
  explicit DataDirLock(const std::string& dir);
  ~DataDirLock();
  DataDirLock(DataDirLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

struct DataDir {
  std::string path;
  // False when the folder cannot be written or another copy of the game holds it: what is stored
  // there is read, and this run writes nothing.
  bool writable = false;
  DataDirLock lock;
};

// Creates the folder (and its parents), checks that a file can be written in it and locks it.
// Returns nothing after a log line when the folder cannot even be made: the game then runs
// without persistence. A folder that exists but cannot be written or is locked comes back
// read-only, after one log line.
std::optional<DataDir> PrepareDataDir(const std::string& dir);

// In the browser the data folder lives in memory and is copied to the page's lasting storage
// after each committed write; on the desktop every write already lands on disk.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kPersistsBySync = true;
#else
inline constexpr bool kPersistsBySync = false;
#endif
// Starts that copy (no-op on the desktop). Writes that come while one runs go in the next.
void PersistDataDir();

}  // namespace engine::platform
