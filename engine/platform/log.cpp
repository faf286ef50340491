/*
 * Sends lines to stderr from a set level up, to a log file and to registered sinks, and thins out
 * failures that repeat. One process-wide state under one mutex holds the outputs and the clock;
 * sinks and clock are copied out under the lock and run after it is released. The file is rotated
 * by size both on opening and after a write. RepeatedFailure and LogCapture build on these
 * functions and keep their own state outside that lock.
 */
#include "engine/platform/log.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace engine::platform {
namespace {

// Logging may come from the analytics worker thread too, so one lock guards the outputs.
struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  std::string path;
  std::function<double()> clock;
  LogLevel stderrLevel = LogLevel::Info;
  std::map<int, LogSink> sinks;
  int nextSinkId = 1;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* LevelTag(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

}  // namespace

namespace log {

void Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  // Copies, because a sink that removes itself would otherwise destroy the function being run.
  std::vector<LogSink> sinks;
  {
    std::lock_guard lock(s.mutex);
    if (level >= s.stderrLevel) {
      std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file != nullptr) {
      std::fprintf(s.file, "[%s] %.*s\n", LevelTag(level), static_cast<int>(text.size()), text.data());
      std::fflush(s.file);
      if (std::ftell(s.file) > static_cast<long>(kMaxFileBytes)) {
        // Closed before the rename so that the reopened path is a new file; if the rename fails,
        // appending goes on in the old one.
        std::fclose(s.file);
        RotateIfLarger(s.path, kMaxFileBytes);
        s.file = std::fopen(s.path.c_str(), "a");
      }
    }
    for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
  }
  // Sinks run outside the lock so that a sink may log or remove itself.
  LogLine line{level, std::string(text)};
  for (auto& sink : sinks) sink(line);
}

void Failure(std::string_view operation, std::string_view text) { Error(fmt::format("Lỗi {}:{}", operation, text)); }

bool OpenFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file != nullptr) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  s.path = path;
  if (path.empty()) return true;
  RotateIfLarger(path, kMaxFileBytes);
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void SetSteadyClock(std::function<double()> clock) {
  std::lock_guard lock(State().mutex);
  State().clock = std::move(clock);
}

double SteadyNow() {
  std::function<double()> clock;
  {
    std::lock_guard lock(State().mutex);
    // The mutex is not recursive, so a clock that logs would deadlock if called under it.
    clock = State().clock;
  }
  if (clock) return clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SetStderrLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().stderrLevel = level;
}

int AddSink(LogSink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Ids are not reused, so removing an old one cannot hit a newer sink.
  int id = s.nextSinkId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}

}  // namespace log

bool RotateIfLarger(const std::string& path, std::uintmax_t maxBytes) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // A missing file counts as nothing to move, and a size of exactly maxBytes stays.
  if (ec || size <= maxBytes) return false;
  std::filesystem::rename(path, path + ".1", ec);
  return !ec;
}

void RepeatedFailure::Report(std::string_view text) {
  const double now = log::SteadyNow();
  // With a 60 s interval, failures at 0, 10, 20 and 70 s give two lines, the second ending "(and 2
  // more times in the last 70 s)". Succeeded leaves unsaid_ alone, so the first failure after a
  // success can carry a count too.
  if (failing_ && now - lastSaid_ < interval_) {
    ++unsaid_;
    return;
  }
  if (unsaid_ > 0) {
    log::Failure(operation_, fmt::format("{} (and {} more times in the last {:.0f} s)", text, unsaid_, now - lastSaid_));
  } else {
    log::Failure(operation_, text);
  }
  failing_ = true;
  lastSaid_ = now;
  unsaid_ = 0;
}

LogCapture::LogCapture() {
  id_ = log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, so a fragment found twice in one line adds 1.
int LogCapture::Count(std::string_view fragment) const {
  int n = 0;
  for (const auto& line : lines_) {
    if (line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine::platform
