#include "engine/platform/log.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

namespace engine::platform {
namespace {

// Logging may come from the analytics worker thread too, so one lock guards the outputs.
struct LogState {
  std::mutex mutex;
  std::FILE* file = nullptr;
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
  std::vector<LogSink> sinks;
  {
    std::lock_guard lock(s.mutex);
    if (level >= s.stderrLevel) {
      std::fprintf(stderr, "[%s] %.*s\n", LevelTag(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file != nullptr) {
      std::fprintf(s.file, "[%s] %.*s\n", LevelTag(level), static_cast<int>(text.size()), text.data());
      std::fflush(s.file);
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
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  return s.file != nullptr;
}

void SetStderrLevel(LogLevel level) {
  std::lock_guard lock(State().mutex);
  State().stderrLevel = level;
}

int AddSink(LogSink sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextSinkId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void RemoveSink(int id) {
  std::lock_guard lock(State().mutex);
  State().sinks.erase(id);
}

}  // namespace log

LogCapture::LogCapture() {
  id_ = log::AddSink([this](const LogLine& line) { lines_.push_back(line); });
}

LogCapture::~LogCapture() { log::RemoveSink(id_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
  int n = 0;
  for (const auto& line : lines_) {
    if (line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

}  // namespace engine::platform
