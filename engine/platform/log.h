#pragma once
// Logging for the whole game. Lines go to stderr and, once a data folder is known, to a log file
// in it. Tests capture lines through a sink. Error lines follow the game's convention:
// "Lỗi " + operation + ":" + text.
#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

using LogSink = std::function<void(const LogLine&)>;

namespace log {

void Write(LogLevel level, std::string_view text);

inline void Info(std::string_view text) { Write(LogLevel::Info, text); }
inline void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
inline void Error(std::string_view text) { Write(LogLevel::Error, text); }

// "Lỗi <operation>:<text>", the form every caught failure is reported in.
void Failure(std::string_view operation, std::string_view text);

template <class... Args>
void Infof(fmt::format_string<Args...> f, Args&&... args) {
  Info(fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warningf(fmt::format_string<Args...> f, Args&&... args) {
  Warning(fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Errorf(fmt::format_string<Args...> f, Args&&... args) {
  Error(fmt::format(f, std::forward<Args>(args)...));
}

// Opens (appends to) the log file; an empty path closes it. Returns false if it cannot be opened.
// A file that grows past kMaxFileBytes moves to "<path>.1" (replacing the older one) and a new
// one starts.
bool OpenFile(const std::string& path);
inline constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
// Seconds on a steady clock, for spacing repeated lines; tests set their own (nullptr: the real one).
void SetSteadyClock(std::function<double()> clock);
double SteadyNow();
// Lines below this level are not written to stderr (the file and sinks still get them).
void SetStderrLevel(LogLevel level);
// Adds a sink and returns its id; sinks are called on the thread that logs.
int AddSink(LogSink sink);
void RemoveSink(int id);

}  // namespace log

// Moves a file that has grown past `maxBytes` to "<path>.1", replacing the older one, so that a
// log or events file never grows without bound. Returns whether it moved.
bool RotateIfLarger(const std::string& path, std::uintmax_t maxBytes);

// A failure that repeats at every attempt (a full disk at every save) is said once, then at most
// once a minute with how often it happened meanwhile; after a success the next failure is said at
// once again.
class RepeatedFailure {
 public:
  explicit RepeatedFailure(std::string operation, double intervalSeconds = 60.0)
      : operation_(std::move(operation)), interval_(intervalSeconds) {}
  void Report(std::string_view text);
  void Succeeded() { failing_ = false; }

 private:
  std::string operation_;
  double interval_;
  bool failing_ = false;
  double lastSaid_ = 0.0;
  int unsaid_ = 0;
};

// Collects every line logged while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<LogLine> lines_;
};

}  // namespace engine::platform
