/*
 * Restores or makes the installation's identifier on construction, then turns each event into one
 * JSON record appended to a file. The constructor settles the events path first, then reads the
 * stored identifier and replaces it when its shape is wrong. SendEvent works from the settings and
 * the file alone, so a record does not carry the identifier.
 */
#include "engine/sdk/local_attribution.h"

#include <filesystem>
#include <random>

#include "engine/platform/log.h"

namespace engine::sdk {

namespace {

std::string NewDeviceId() {
  std::random_device device;
  std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device());
  const std::uint64_t hi = random(), lo = random();
  // Version 4, variant 1 bits, as a random UUID carries them.
  const std::uint64_t h = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x4000ull;
  // The top two bits become 10, so the fourth group starts with 8, 9, a or b. IsDeviceId checks
  // digits and dashes, not these bits.
  const std::uint64_t l = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", h >> 32, (h >> 16) & 0xFFFF, h & 0xFFFF, l >> 48,
                     l & 0xFFFFFFFFFFFFull);
}

}  // namespace

bool LocalAttribution::IsDeviceId(const std::string& id) {
  if (id.size() != 36) return false;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    // Capital hex digits are refused; NewDeviceId prints lowercase.
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The events path reads settings_ because the argument has been moved from by then, which needs
// settings_ declared before events_.
LocalAttribution::LocalAttribution(platform::Prefs& prefs, AttributionSettings settings, const std::string& dataDir)
    : settings_(std::move(settings)),
      events_(dataDir.empty() || !settings_.enabled
                  ? ""
                  : (std::filesystem::path(dataDir) / settings_.eventsFile).string()) {
  deviceId_ = prefs.GetString(kDeviceIdKey);
  if (!IsDeviceId(deviceId_)) {
    // A first run has no key and logs no failure; a value that is stored but malformed does.
    if (prefs.HasKey(kDeviceIdKey))
      platform::log::Failure("LocalAttribution", "stored device identifier unusable; a new one is made");
    deviceId_ = NewDeviceId();
    prefs.SetString(kDeviceIdKey, deviceId_);
    prefs.Flush();
    platform::log::Info("attribution: device identifier made for this installation");
  }
  platform::log::Infof("attribution {}: app id '{}', developer key {}", settings_.enabled ? "started" : "off",
                       settings_.appId, Redacted(settings_.devKey));
}

void LocalAttribution::SendEvent(const std::string& name, const TextMap& values) {
  if (!settings_.enabled) return;
  if (name.empty()) return platform::log::Failure("SendEvent", "an event without a name is not sent");
  RecordJson params = RecordJson::object();
  for (const auto& [key, value] : values.entries()) params[key] = value;
  RecordJson record;
  record["time"] = UtcTimestamp();
  record["kind"] = "event";
  record["name"] = name;
  record["parameters"] = std::move(params);
  events_.Append(record);
}

}  // namespace engine::sdk
