#pragma once
// The attribution service run locally: every event is one JSON line (time, kind, name,
// parameters in insertion order) in its own file of the data folder. The device identifier is
// made once per installation (random, UUID-shaped) and kept in the preferences, flushed at once
// so that a crash before the next save cannot change it. It never appears in a log line.
#include <string>

#include "engine/platform/prefs.h"
#include "engine/sdk/attribution.h"
#include "engine/sdk/json_lines_file.h"
#include "engine/sdk/services_settings.h"

namespace engine::sdk {

class LocalAttribution final : public Attribution {
 public:
  static constexpr const char* kDeviceIdKey = "sdk.attribution.deviceId";

  // `dataDir` empty: no events file. Turned off in the settings, events are dropped but the
  // device identifier is still kept.
  LocalAttribution(platform::Prefs& prefs, AttributionSettings settings, const std::string& dataDir);

  void SendEvent(const std::string& name, const TextMap& values) override;
  std::string DeviceId() const override { return deviceId_; }

  const std::string& eventsPath() const { return events_.path(); }

  // Whether `id` has the shape this service gives its identifiers.
  static bool IsDeviceId(const std::string& id);

 private:
  AttributionSettings settings_;
  JsonLinesFile events_;
  std::string deviceId_;
};

}  // namespace engine::sdk
