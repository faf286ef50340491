/*
 * Parks the callbacks of started calls and lets a test finish them by hand. Each start method
 * counts its call and stores the callback; the matching Complete or Fail method takes the oldest
 * one under the lock, then runs it after releasing the lock. One mutex guards the counters,
 * pending callbacks, active values and records, and the getters return copies.
 */
#include "engine/sdk/fake_analytics.h"

#include <stdexcept>

namespace engine::sdk {

namespace {

// The caller must hold the mutex and have checked that `pending` is not empty. Erasing at the
// front keeps the rest in call order.
template <class F>
F TakeOldest(std::vector<F>& pending) {
  F f = std::move(pending.front());
  pending.erase(pending.begin());
  return f;
}

}  // namespace

void FakeAnalytics::CheckDependencies(DependencyCallback onDone) {
  std::lock_guard lock(mutex_);
  ++checkCount_;
  // Thrown after counting but before storing, so the call shows in dependencyChecks() and leaves
  // nothing to complete.
  if (throwOnCheck) throw std::runtime_error("scripted dependency check failure");
  checks_.push_back(std::move(onDone));
}

void FakeAnalytics::FetchRemoteConfig(FetchCallback onDone) {
  std::lock_guard lock(mutex_);
  ++fetchCount_;
  if (throwOnFetch) throw std::runtime_error("scripted fetch failure");
  fetches_.push_back(std::move(onDone));
}

void FakeAnalytics::ActivateRemoteConfig(ActivateCallback onDone) {
  std::lock_guard lock(mutex_);
  ++activateCount_;
  activates_.push_back(std::move(onDone));
}

RemoteValue FakeAnalytics::GetRemoteValue(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = active_.find(key);
  // Dereferencing the iterator of a JSON object gives the value alone, without its key.
  return it == active_.end() ? RemoteValue() : RemoteValue(*it);
}

void FakeAnalytics::LogEvent(const std::string& name, const EventParameters& parameters) {
  std::lock_guard lock(mutex_);
  events_.push_back({name, parameters});
}

void FakeAnalytics::SetUserProperty(const std::string& name, const std::string& value) {
  std::lock_guard lock(mutex_);
  properties_.push_back({name, value});
}

bool FakeAnalytics::CompleteDependencyCheck(DependencyStatus status) {
  DependencyCallback cb;
  {
    std::lock_guard lock(mutex_);
    if (checks_.empty()) return false;
    cb = TakeOldest(checks_);
  }
  // Runs outside the lock because a callback may call back into this object, and locking a
  // std::mutex twice on one thread is not allowed. An empty callback is skipped, yet its call
  // still counts as completed.
  if (cb) cb(status);
  return true;
}

bool FakeAnalytics::CompleteFetch(const platform::Json& values) {
  FetchCallback cb;
  {
    std::lock_guard lock(mutex_);
    if (fetches_.empty()) return false;
    cb = TakeOldest(fetches_);
    // Replaced before the callback runs, so a read inside it finds the new values. Anything but an
    // object, such as an array, becomes an empty configuration and still reports success.
    active_ = values.is_object() ? values : platform::Json::object();
  }
  if (cb) cb({FetchStatus::Success, ""});
  return true;
}

// Leaves the active values as they were.
bool FakeAnalytics::FailFetch(FetchStatus status, const std::string& error) {
  FetchCallback cb;
  {
    std::lock_guard lock(mutex_);
    if (fetches_.empty()) return false;
    cb = TakeOldest(fetches_);
  }
  if (cb) cb({status, error});
  return true;
}

// The flag is only passed on; the active values do not change.
bool FakeAnalytics::CompleteActivate(bool activated) {
  ActivateCallback cb;
  {
    std::lock_guard lock(mutex_);
    if (activates_.empty()) return false;
    cb = TakeOldest(activates_);
  }
  if (cb) cb(activated);
  return true;
}

void FakeAnalytics::SetActiveValues(const platform::Json& values) {
  std::lock_guard lock(mutex_);
  active_ = values.is_object() ? values : platform::Json::object();
}

int FakeAnalytics::dependencyChecks() const {
  std::lock_guard lock(mutex_);
  return checkCount_;
}
int FakeAnalytics::fetches() const {
  std::lock_guard lock(mutex_);
  return fetchCount_;
}
int FakeAnalytics::activations() const {
  std::lock_guard lock(mutex_);
  return activateCount_;
}
std::size_t FakeAnalytics::pendingFetches() const {
  std::lock_guard lock(mutex_);
  return fetches_.size();
}
std::vector<FakeAnalytics::Event> FakeAnalytics::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}
std::vector<FakeAnalytics::Property> FakeAnalytics::properties() const {
  std::lock_guard lock(mutex_);
  return properties_;
}
std::vector<std::string> FakeAnalytics::eventNames() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const Event& e : events_) names.push_back(e.name);
  return names;
}
// Call counters and pending callbacks survive this.
void FakeAnalytics::ClearRecords() {
  std::lock_guard lock(mutex_);
  events_.clear();
  properties_.clear();
}

}  // namespace engine::sdk
