#pragma once
// The analytics and remote-configuration service run locally.
//
// - Dependency check: answers the status the settings name ("available" unless a failure is
//   configured).
// - Remote configuration: one JSON object, fetched over HTTP from the configured address or read
//   from a local file. Anything but an object is a failed fetch. A successful fetch activates the
//   fetched values before it reports success (see analytics.h).
// - Events and user properties: one JSON line each (time, kind, name, parameters or value) in a
//   file of the data folder, and, when a collector address is set, sent to it in batches.
//
// Every completion runs inside Update, on the thread that calls it (the main thread, once per
// frame); the HTTP client is polled by its owner.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/http.h"
#include "engine/runtime/engine.h"
#include "engine/sdk/analytics.h"
#include "engine/sdk/event_collector.h"
#include "engine/sdk/json_lines_file.h"
#include "engine/sdk/services_settings.h"

namespace engine::sdk {

class LocalAnalytics final : public Analytics, public runtime::System {
 public:
  using Values = std::unordered_map<std::string, platform::Json>;

  // `dataDir` empty: no events file (a run without persistence).
  LocalAnalytics(platform::HttpClient& client, AnalyticsSettings settings, const std::string& dataDir);
  ~LocalAnalytics() override;

  // The dependency check, the fetch and the activation are started on the main thread.
  void CheckDependencies(DependencyCallback onDone) override;
  void FetchRemoteConfig(FetchCallback onDone) override;
  void ActivateRemoteConfig(ActivateCallback onDone) override;
  RemoteValue GetRemoteValue(const std::string& key) const override;
  void LogEvent(const std::string& name, const EventParameters& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;

  // Runs due completions and moves the collector along. `realNow`: real time in seconds.
  void Update(double realNow);
  // As a system of the engine: Update with the engine's real time every frame.
  void Frame(runtime::Engine& engine) override { Update(engine.clock().realTime()); }

  const std::string& eventsPath() const { return events_.path(); }
  EventCollector& collector() { return collector_; }
  bool fetching() const { return fetching_; }

 private:
  void FinishFetch(FetchResult result, std::shared_ptr<const Values> values);
  void OnFetchBody(const std::string& body);
  void Write(RecordJson record);

  platform::HttpClient& client_;
  AnalyticsSettings settings_;
  JsonLinesFile events_;
  EventCollector collector_;

  // Completions wait here until the next Update.
  std::vector<std::function<void()>> due_;
  double now_ = 0.0;

  bool fetching_ = false;
  std::vector<FetchCallback> fetchCallbacks_;
  bool fileFetchPending_ = false;
  double fileFetchAt_ = 0.0;

  // Replaced whole, so a reader on any thread sees one configuration or the other.
#if defined(__EMSCRIPTEN__)
  // The browser build's C++ library has no atomic shared_ptr yet; its free functions do the same.
  struct ActiveValues {
    explicit ActiveValues(std::shared_ptr<const Values> v) : values(std::move(v)) {}
    void store(std::shared_ptr<const Values> v) { std::atomic_store(&values, std::move(v)); }
    std::shared_ptr<const Values> load() const { return std::atomic_load(&values); }
    std::shared_ptr<const Values> values;
  };
  ActiveValues active_;
#else
  std::atomic<std::shared_ptr<const Values>> active_;
#endif
  std::shared_ptr<LocalAnalytics*> self_;
};

}  // namespace engine::sdk
