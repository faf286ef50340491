#include "engine/platform/prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/platform/data_dir.h"
#include "engine/platform/log.h"
#include "engine/platform/threads.h"

namespace engine::platform {

namespace fs = std::filesystem;

namespace {

// A statement that finalises itself on every path out of the function that made it.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return rc_ == SQLITE_OK; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_;
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Moves a database that cannot be used out of the way, with its journal files, so that nothing
// of it is lost and a fresh one can take its place. Returns the new name of the main file.
std::string MoveAside(const std::string& path) {
  std::string base = path + ".broken-" + Timestamp();
  std::string target = base;
  for (int i = 1; fs::exists(target); ++i) target = base + "-" + std::to_string(i);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) return "";
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    if (fs::exists(path + suffix)) fs::rename(path + suffix, target + suffix, ec);
  }
  return target;
}

}  // namespace

Prefs::Prefs() = default;

Prefs::Prefs(const std::string& path, Access access) : path_(path) {
  if (access == Access::ReadOnly) {
    LoadReadOnly();
    return;
  }
  const int rc = OpenDatabase(path);
  if (rc == SQLITE_OK) return;
  if (!fs::exists(path)) {
    log::Failure("Prefs", fmt::format("cannot create '{}'; preferences will not be saved", path));
    return;
  }
  // Only a file SQLite itself calls damaged is set aside. A database that is busy, locked by
  // another program or on a full disk is healthy: it is read if it can be and left as it is, and
  // this run saves nothing rather than start the player over.
  if (rc != SQLITE_NOTADB && rc != SQLITE_CORRUPT) {
    log::Failure("Prefs", fmt::format("cannot open '{}' for writing ({}); this run will not save, the file is left as it is",
                                      path, sqlite3_errstr(rc)));
    LoadReadOnly();
    return;
  }
  std::string aside = MoveAside(path);
  if (aside.empty()) {
    log::Failure("Prefs", fmt::format("'{}' is unusable and cannot be moved; preferences will not be saved", path));
    return;
  }
  log::Failure("Prefs", fmt::format("'{}' could not be opened as a database; moved it to '{}' and started a fresh one",
                                    path, aside));
  if (OpenDatabase(path) != SQLITE_OK) {
    log::Failure("Prefs", fmt::format("cannot create '{}'; preferences will not be saved", path));
  }
}

struct Prefs::Writer {
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::deque<Batch> queue;
  std::unordered_set<std::string> failed;  // keys of writes that failed, pending again
  bool busy = false;
  bool stop = false;
  std::thread thread;
};

Prefs::~Prefs() {
  if (writer_) {
    Drain();
    {
      std::lock_guard lock(writer_->mutex);
      writer_->stop = true;
    }
    writer_->wake.notify_all();
    writer_->thread.join();
  }
  CloseDatabase();
}

void Prefs::WriteInBackground() {
  if (!kHaveThreads || writer_ || db_ == nullptr) return;
  writer_ = std::make_unique<Writer>();
  writer_->thread = std::thread([this, w = writer_.get()] {
    std::unique_lock lock(w->mutex);
    for (;;) {
      w->wake.wait(lock, [w] { return w->stop || !w->queue.empty(); });
      if (w->queue.empty()) return;
      Batch batch = std::move(w->queue.front());
      w->queue.pop_front();
      w->busy = true;
      lock.unlock();
      const bool ok = Write(batch);
      lock.lock();
      if (!ok) {
        for (const auto& entry : batch) w->failed.insert(entry.first);
      }
      w->busy = false;
      if (w->queue.empty()) w->idle.notify_all();
    }
  });
}

void Prefs::Drain() {
  if (!writer_) return;
  std::unique_lock lock(writer_->mutex);
  writer_->idle.wait(lock, [this] { return writer_->queue.empty() && !writer_->busy; });
}

int Prefs::OpenDatabase(const std::string& path) {
  int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    CloseDatabase();
    return rc & 0xff;
  }
  sqlite3_busy_timeout(db_, 2000);
  // WAL with FULL sync: a committed flush survives both a killed process and a power cut, and a
  // flush happens only at the moments the game saves, so its cost (well under a millisecond
  // here) is paid rarely.
  // The browser's file system has no shared memory for WAL's index, and its copy in the page's
  // storage is taken file by file: there the rollback journal keeps the database one whole file.
  const char* journal = kPersistsBySync ? "PRAGMA journal_mode=DELETE;" : "PRAGMA journal_mode=WAL;";
  bool ok = Exec(db_, journal) && Exec(db_, "PRAGMA synchronous=FULL;") &&
            Exec(db_, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value);") && LoadAll();
  if (ok) return SQLITE_OK;
  rc = sqlite3_errcode(db_);
  values_.clear();
  CloseDatabase();
  return rc == SQLITE_OK ? SQLITE_ERROR : rc;
}

void Prefs::LoadReadOnly() {
  if (!fs::exists(path_)) return;
  auto load = [&](const std::string& name, int flags) {
    bool ok = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) == SQLITE_OK;
    if (ok) {
      sqlite3_busy_timeout(db_, 2000);
      ok = LoadAll();
    }
    if (!ok) values_.clear();
    std::string error = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    CloseDatabase();
    return ok ? std::string() : error;
  };
  std::string error = load(path_, SQLITE_OPEN_READONLY);
  if (error.empty()) return;
  // A WAL database in a folder that cannot be written has no shared-memory index to read
  // through; read the main file as it stands instead.
  std::string uri = "file:";
  for (char c : path_) {
    if (c == '%' || c == '?' || c == '#') {
      uri += fmt::format("%{:02x}", static_cast<unsigned char>(c));
    } else {
      uri += c;
    }
  }
  if (load(uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI).empty()) return;
  log::Failure("Prefs", fmt::format("cannot read '{}' ({}); starting from defaults", path_, error));
}

bool Prefs::LoadAll() {
  Statement select(db_, "SELECT key, value FROM prefs;");
  if (!select.ok()) return false;
  int rc;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), 0));
    if (key == nullptr) continue;
    switch (sqlite3_column_type(select.get(), 1)) {
      case SQLITE_INTEGER:
        values_[key] = static_cast<std::int64_t>(sqlite3_column_int64(select.get(), 1));
        break;
      case SQLITE_FLOAT:
        values_[key] = sqlite3_column_double(select.get(), 1);
        break;
      default: {
        const unsigned char* text = sqlite3_column_text(select.get(), 1);
        int size = sqlite3_column_bytes(select.get(), 1);
        values_[key] = std::string(text ? reinterpret_cast<const char*>(text) : "", static_cast<std::size_t>(size));
        break;
      }
    }
  }
  return rc == SQLITE_DONE;
}

void Prefs::CloseDatabase() {
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

std::int64_t Prefs::GetInt(const std::string& key, std::int64_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<std::int64_t>(&it->second)) return *v;
  return fallback;
}

double Prefs::GetFloat(const std::string& key, double fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<double>(&it->second)) return *v;
  return fallback;
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

void Prefs::Set(const std::string& key, Value value) {
  values_[key] = std::move(value);
  dirty_.insert(key);
}

void Prefs::SetInt(const std::string& key, std::int64_t value) { Set(key, value); }
void Prefs::SetFloat(const std::string& key, double value) { Set(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

void Prefs::Delete(const std::string& key) {
  if (values_.erase(key) != 0) dirty_.insert(key);
}

std::vector<std::pair<std::string, Prefs::Value>> Prefs::All() const {
  std::vector<std::pair<std::string, Value>> all(values_.begin(), values_.end());
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return all;
}

void Prefs::DeleteAll() {
  for (auto& [key, value] : values_) dirty_.insert(key);
  values_.clear();
}

Prefs::Batch Prefs::TakeDirty() {
  Batch batch;
  batch.reserve(dirty_.size());
  for (const std::string& key : dirty_) {
    auto it = values_.find(key);
    batch.emplace_back(key, it == values_.end() ? std::nullopt : std::optional<Value>(it->second));
  }
  dirty_.clear();
  return batch;
}

bool Prefs::Flush() {
  if (writer_) {
    // Keys whose background write failed go again, with the values they have now.
    {
      std::lock_guard lock(writer_->mutex);
      dirty_.merge(writer_->failed);
      writer_->failed.clear();
    }
    if (dirty_.empty()) return true;
    Batch batch = TakeDirty();
    {
      std::lock_guard lock(writer_->mutex);
      writer_->queue.push_back(std::move(batch));
    }
    writer_->wake.notify_one();
    return true;
  }
  if (dirty_.empty()) return true;
  if (db_ == nullptr) {
    dirty_.clear();  // nowhere to write: memory is the whole store
    return true;
  }
  // On failure the changes stay pending; the values are still in memory.
  std::unordered_set<std::string> keys = dirty_;
  if (!Write(TakeDirty())) {
    dirty_ = std::move(keys);
    return false;
  }
  return true;
}

bool Prefs::Write(const Batch& batch) {
  auto fail = [&](const char* what) {
    flushFailure_.Report(fmt::format("{} ({}); changes kept for the next flush", what, sqlite3_errmsg(db_)));
    Exec(db_, "ROLLBACK;");
    return false;
  };
  if (!Exec(db_, "BEGIN IMMEDIATE;")) return fail("cannot begin");
  Statement upsert(db_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=?2;");
  Statement remove(db_, "DELETE FROM prefs WHERE key=?1;");
  if (!upsert.ok() || !remove.ok()) return fail("cannot prepare");
  for (const auto& [key, value] : batch) {
    sqlite3_stmt* stmt = value ? upsert.get() : remove.get();
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) {
      const Value& v = *value;
      if (auto* i = std::get_if<std::int64_t>(&v)) {
        sqlite3_bind_int64(stmt, 2, *i);
      } else if (auto* d = std::get_if<double>(&v)) {
        sqlite3_bind_double(stmt, 2, *d);
      } else {
        const auto& str = std::get<std::string>(v);
        sqlite3_bind_text(stmt, 2, str.c_str(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
      }
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) return fail("cannot write");
  }
  if (!Exec(db_, "COMMIT;")) return fail("cannot commit");
  PersistDataDir();
  flushFailure_.Succeeded();
  return true;
}

}  // namespace engine::platform
