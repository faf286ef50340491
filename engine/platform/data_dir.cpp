#include "engine/platform/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/log.h"

namespace engine::platform {

namespace fs = std::filesystem;

std::string DefaultDataDir(const std::string& appName, const std::string& overrideDir) {
  if (!overrideDir.empty()) return overrideDir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    return (fs::path(xdg) / appName).string();
  }
  const char* home = std::getenv("HOME");
  fs::path base = (home != nullptr && *home != '\0') ? fs::path(home) : fs::current_path();
  return (base / ".local" / "share" / appName).string();
}

std::optional<std::string> PrepareDataDir(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    log::Failure("DataDir", fmt::format("cannot create '{}' ({}); running without saving", dir, ec.message()));
    return std::nullopt;
  }
  fs::path probe = fs::path(dir) / ".write-probe";
  {
    std::ofstream out(probe);
    out << "ok";
    if (!out) {
      log::Failure("DataDir", fmt::format("cannot write in '{}'; running without saving", dir));
      return std::nullopt;
    }
  }
  fs::remove(probe, ec);
  return dir;
}

}  // namespace engine::platform
