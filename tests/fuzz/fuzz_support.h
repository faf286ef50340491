#pragma once
// What the fuzz targets share: quiet logs, a scratch folder of the process, and a check that
// stops the run (a finding) when a reader breaks a promise of its header.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/log.h"

namespace fuzz_support {

// Every bad input is logged by design; millions of such lines would only slow the run.
inline void QuietLogs() {
  engine::platform::log::SetStderrLevel(static_cast<engine::platform::LogLevel>(
      static_cast<int>(engine::platform::LogLevel::Error) + 1));
}

inline const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("pocket-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz_support
