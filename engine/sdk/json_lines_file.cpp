/*
 * Writes records to a file through a stream that is opened on first use and kept open until a
 * write fails or the file outgrows the cap. Either way the stream is closed, and the next Append
 * rotates the file if needed and opens it again.
 */
#include "engine/sdk/json_lines_file.h"

#include <chrono>
#include <ctime>

#include "engine/platform/log.h"

namespace engine::sdk {

std::string UtcTimestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // Keeps only the part below a second: 61250 ms leaves 250, and 7 is padded to 007 below.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  return fmt::format("{}.{:03}Z", text, millis);
}

std::string ToJsonLine(const RecordJson& record) {
  // An indent of -1 puts everything on one line; line breaks inside texts are escaped.
  return record.dump(-1, ' ', false, RecordJson::error_handler_t::replace);
}

JsonLinesFile::JsonLinesFile(std::string path) : path_(std::move(path)) {}

bool JsonLinesFile::Append(const RecordJson& record) {
  if (path_.empty()) return true;
  // Built before locking, so other threads wait only for the write.
  const std::string line = ToJsonLine(record);
  std::lock_guard lock(mutex_);
  if (!out_.is_open()) {
    platform::RotateIfLarger(path_, platform::log::kMaxFileBytes);
    out_.clear();
    out_.open(path_, std::ios::app | std::ios::binary);
  }
  if (out_.is_open()) {
    out_ << line << '\n';
    out_.flush();
  }
  if (!out_.is_open() || !out_) {
    if (!failing_) platform::log::Failure("JsonLinesFile", fmt::format("cannot write '{}'", path_));
    failing_ = true;
    out_.close();  // reopened by the next line
    return false;
  }
  failing_ = false;
  // Reopened, after the move, by the next line.
  if (out_.tellp() > static_cast<std::streamoff>(platform::log::kMaxFileBytes)) out_.close();
  return true;
}

}  // namespace engine::sdk
