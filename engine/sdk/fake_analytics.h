#pragma once
// An analytics service for tests: records every call and leaves each dependency check, fetch
// and activation pending until the test completes it, with the status, values or failure the
// test chooses. A completion runs on the thread that calls Complete…, so a test can also finish
// a fetch from another thread, as a service whose completions arrive on a worker would.
#include <mutex>
#include <string>
#include <vector>

#include "engine/sdk/analytics.h"

namespace engine::sdk {

class FakeAnalytics final : public Analytics {
 public:
  struct Event {
    std::string name;
    EventParameters parameters;
  };
  struct Property {
    std::string name;
    std::string value;
  };

  void CheckDependencies(DependencyCallback onDone) override;
  void FetchRemoteConfig(FetchCallback onDone) override;
  void ActivateRemoteConfig(ActivateCallback onDone) override;
  RemoteValue GetRemoteValue(const std::string& key) const override;
  void LogEvent(const std::string& name, const EventParameters& parameters) override;
  void SetUserProperty(const std::string& name, const std::string& value) override;

  // Completes the oldest pending call of its kind; false when none is pending.
  bool CompleteDependencyCheck(DependencyStatus status);
  // Makes `values` (a JSON object) active, then reports success.
  bool CompleteFetch(const platform::Json& values);
  bool FailFetch(FetchStatus status = FetchStatus::Faulted, const std::string& error = "scripted failure");
  bool CompleteActivate(bool activated = false);
  // Replaces the active configuration at once, without a fetch.
  void SetActiveValues(const platform::Json& values);

  // Starting a call throws instead, to exercise a caller's guard.
  bool throwOnCheck = false;
  bool throwOnFetch = false;

  int dependencyChecks() const;
  int fetches() const;
  int activations() const;
  std::size_t pendingFetches() const;
  std::vector<Event> events() const;
  std::vector<Property> properties() const;
  std::vector<std::string> eventNames() const;
  void ClearRecords();

 private:
  mutable std::mutex mutex_;
  std::vector<DependencyCallback> checks_;
  std::vector<FetchCallback> fetches_;
  std::vector<ActivateCallback> activates_;
  int checkCount_ = 0, fetchCount_ = 0, activateCount_ = 0;
  platform::Json active_ = platform::Json::object();
  std::vector<Event> events_;
  std::vector<Property> properties_;
};

}  // namespace engine::sdk
