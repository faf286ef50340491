#pragma once
// The analytics and remote-configuration service as the game sees it: a dependency check, one
// fetch of the remote configuration, typed reads of its values, events with ordered parameters
// and user properties.
//
// Activation: a fetch reports success only once the fetched values are active, so a reader
// that starts after a successful fetch always sees them (never the empty configuration of a
// first install). Activate() is kept for callers that ask for it and reports whether anything
// new became active; after a successful fetch there is nothing left to activate.
//
// Completions may run on another thread in some implementations (the local one runs them on
// the main thread inside Update); the active configuration is replaced as a whole, so a
// reader on any thread sees either the old or the new set, never a mix. Events and properties
// may be sent from any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/sdk/remote_value.h"

namespace engine::sdk {

enum class DependencyStatus { Available, Missing, Disabled, UpdateRequired, Invalid, Other };
std::string_view DependencyStatusName(DependencyStatus status);
// Reads a name as written by DependencyStatusName (any case); unknown names read as Other.
DependencyStatus ParseDependencyStatus(std::string_view name);

enum class FetchStatus { Success, Faulted, Cancelled };

struct FetchResult {
  FetchStatus status = FetchStatus::Faulted;
  std::string error;  // empty on success
  bool succeeded() const { return status == FetchStatus::Success; }
};

// An event parameter's value: text, a 64-bit whole number or a real.
using EventValue = std::variant<std::string, std::int64_t, double>;

struct EventParameter {
  std::string name;
  EventValue value;
  bool operator==(const EventParameter&) const = default;
};
using EventParameters = std::vector<EventParameter>;

class Analytics {
 public:
  using DependencyCallback = std::function<void(DependencyStatus)>;
  using FetchCallback = std::function<void(const FetchResult&)>;
  using ActivateCallback = std::function<void(bool activated)>;

  virtual ~Analytics() = default;

  // Completions never run inside these calls.
  virtual void CheckDependencies(DependencyCallback onDone) = 0;
  virtual void FetchRemoteConfig(FetchCallback onDone) = 0;
  virtual void ActivateRemoteConfig(ActivateCallback onDone) = 0;

  // The active value under `key`; absent when the active configuration has no such key.
  virtual RemoteValue GetRemoteValue(const std::string& key) const = 0;

  virtual void LogEvent(const std::string& name, const EventParameters& parameters) = 0;
  virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;

  // The service's usual answers: a missing key reads false / 0 / 0.0 / "". A present value of
  // another kind reads the same, after a log line naming the key; HasRemoteKey (or
  // GetRemoteValue) lets a caller keep its own default instead.
  bool HasRemoteKey(const std::string& key) const { return GetRemoteValue(key).present(); }
  bool GetBool(const std::string& key) const;
  std::int64_t GetInt(const std::string& key) const;
  double GetDouble(const std::string& key) const;
  std::string GetString(const std::string& key) const;
};

}  // namespace engine::sdk
