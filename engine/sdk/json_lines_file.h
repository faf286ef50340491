#pragma once
// A file of records, one JSON object per line, appended and flushed line by line so that a
// crash loses at most the line being written. Safe to use from several threads.
#include <fstream>
#include <mutex>
#include <string>

#include "engine/platform/json.h"

namespace engine::sdk {

// Records keep their fields in the order they were set: time, kind, name, parameters.
using RecordJson = nlohmann::ordered_json;

// The current wall-clock time in UTC, ISO 8601 with milliseconds ("2026-01-31T12:00:00.250Z").
std::string UtcTimestamp();

// One line of JSON text. Text that is not valid UTF-8 is replaced, never thrown over.
std::string ToJsonLine(const RecordJson& record);

class JsonLinesFile {
 public:
  // An empty path writes nothing (a run without a data folder). A file past the log's size cap
  // moves to "<path>.1" and a new one starts.
  explicit JsonLinesFile(std::string path);

  // Returns false when the line could not be written; the first failure of a run of failures
  // is logged with the path.
  bool Append(const RecordJson& record);

  const std::string& path() const { return path_; }

 private:
  std::mutex mutex_;
  std::string path_;
  std::ofstream out_;
  bool failing_ = false;
};

}  // namespace engine::sdk
