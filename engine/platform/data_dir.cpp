/*
 * Chooses the folder the game writes to, then creates, probes and locks it. PrepareDataDir works
 * from the weakest outcome to the strongest: no folder at all, a folder that is only read, and,
 * once the probe file and the lock have both succeeded, a writable one. The lock is an open file
 * descriptor, so it moves along with the DataDir and ends when that is destroyed.
 */
#include "engine/platform/data_dir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace engine::platform {

namespace fs = std::filesystem;

std::string DefaultDataDir(const std::string& appName, const std::string& overrideDir) {
  if (!overrideDir.empty()) return overrideDir;
  // A variable that is set but empty counts as unset, here and for HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return (fs::path(xdg) / appName).string();
  }
  const char* home = std::getenv("HOME");
  fs::path base = (home != nullptr && *home != '\0') ? fs::path(home) : fs::current_path();
  return (base / ".local" / "share" / appName).string();
}

DataDirLock::DataDirLock(const std::string& dir) {
  const std::string path = (fs::path(dir) / ".lock").string();
  // Close-on-exec keeps a program started by the game from inheriting the descriptor, which would
  // hold the lock after the game has quit.
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) return;
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    // The lock held so far is released first; the -1 left in the source keeps its destructor from
    // closing the descriptor now owned here.
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

std::optional<DataDir> PrepareDataDir(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    log::Failure("DataDir", fmt::format("cannot create '{}' ({}); running without saving", dir, ec.message()));
    return std::nullopt;
  }
  DataDir result{dir, false, {}};
  fs::path probe = fs::path(dir) / ".write-probe";
  {
    std::ofstream out(probe);
    out << "ok";
    if (!out) {
      log::Failure("DataDir", fmt::format("cannot write in '{}'; the saved progress is read, this run will not save", dir));
      return result;
    }
  }
  fs::remove(probe, ec);
  result.lock = DataDirLock(dir);
  if (!result.lock.held()) {
    log::Failure("DataDir", fmt::format("the game is already running with the data folder '{}'; this run will not save",
                                        dir));
    return result;
  }
  result.writable = true;
  return result;
}

void PersistDataDir() {
#if defined(__EMSCRIPTEN__)
  // The page (web/pre.js) owns the copy: it mounts the folder and knows whether one is running.
  EM_ASM({
    if (Module.pocketPersist) Module.pocketPersist();
  });
#endif
}

}  // namespace engine::platform
