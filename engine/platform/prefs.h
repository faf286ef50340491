#pragma once
// Key-value preferences kept in memory and written to an SQLite database by Flush().
//
// Reads never touch the disk: every value is loaded when the store opens. Set and Delete mark the
// key dirty; Flush writes every dirty key in one transaction, so a crash leaves either the old or
// the new set of values, never half of a change. A store without a file (the data folder could
// not be written, or a test asked for one) behaves the same but forgets everything at exit.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "engine/platform/log.h"

struct sqlite3;

namespace engine::platform {

class Prefs {
 public:
  using Value = std::variant<std::int64_t, double, std::string>;

  // A store that is never written anywhere.
  Prefs();
  enum class Access { ReadWrite, ReadOnly };
  // Opens (or creates) the database at `path`. A file that is not a database or is damaged is
  // moved aside under a timestamped name and a fresh one is made. A healthy file that cannot be
  // written now (busy, locked, disk full) is only read, and the store then keeps its changes in
  // memory, as it does if nothing can be opened at all. ReadOnly only reads.
  explicit Prefs(const std::string& path, Access access = Access::ReadWrite);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  bool HasKey(const std::string& key) const;
  // A value stored under another kind reads as the default.
  std::int64_t GetInt(const std::string& key, std::int64_t fallback = 0) const;
  double GetFloat(const std::string& key, double fallback = 0.0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;

  void SetInt(const std::string& key, std::int64_t value);
  void SetFloat(const std::string& key, double value);
  void SetString(const std::string& key, const std::string& value);
  void Delete(const std::string& key);
  void DeleteAll();
  // Every key and value, in key order.
  std::vector<std::pair<std::string, Value>> All() const;

  // Writes every change since the last flush in one transaction. Returns false (after a log
  // line) if the write failed; the changes then stay pending for the next flush.
  bool Flush();

  // From now on Flush hands the changes to a writer thread and returns at once, so a frame never
  // waits for the disk (in a build without threads Flush goes on writing at once). The writer commits the flushes in order, each in one transaction as
  // above; a write that fails is logged and its keys are pending again for the next flush.
  void WriteInBackground();
  // Waits until the writer has finished every flush handed to it. The destructor does too.
  void Drain();

  bool persistent() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  std::size_t pendingChanges() const { return dirty_.size(); }

 private:
  // SQLite's primary result code; SQLITE_OK when the store is open for writing.
  int OpenDatabase(const std::string& path);
  void LoadReadOnly();
  bool LoadAll();
  void CloseDatabase();
  void Set(const std::string& key, Value value);
  // Each changed key with its value, or without one when it was deleted.
  using Batch = std::vector<std::pair<std::string, std::optional<Value>>>;
  Batch TakeDirty();
  // One transaction; false after a log line.
  bool Write(const Batch& batch);
  struct Writer;

  std::string path_;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, Value> values_;
  std::unordered_set<std::string> dirty_;
  RepeatedFailure flushFailure_{"Prefs.Flush"};
  std::unique_ptr<Writer> writer_;
};

}  // namespace engine::platform
