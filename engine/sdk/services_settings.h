#pragma once
// Deployment settings of the service stand-ins (assets/config/services.json): where the remote
// configuration comes from, where events are collected, whether attribution runs, and the consent
// lookup's addresses. Every field has a default that keeps the game offline, so a missing file,
// a missing field or a field of the wrong kind costs a log line naming the file and the field,
// never the start-up.
#include <cstddef>
#include <string>

namespace engine::sdk {

// Where batches of events are posted. An empty address sends nothing.
struct CollectorSettings {
  std::string url;    // http or https; anything else is refused at load
  std::string token;  // sent as a bearer token; never logged
  int batchSize = 20;
  double intervalSeconds = 5.0;  // real time from the first waiting event to its batch leaving
  int queueLimit = 1000;         // waiting events beyond this drop the oldest
  double retrySeconds = 2.0;     // first wait after a failed batch; doubles up to retryMaxSeconds
  double retryMaxSeconds = 60.0;
  double timeoutSeconds = 10.0;
};

struct AnalyticsSettings {
  // "available", or the name of a failure the dependency check reports (to exercise that path).
  std::string dependencyStatus = "available";
  // An http(s) address, or a JSON file (relative to the settings file); empty: no remote values.
  std::string remoteConfig;
  double fetchTimeoutSeconds = 10.0;
  // A local file's answer waits this long in real time, as a slow service would.
  double fetchLatencySeconds = 0.0;
  std::size_t maxRemoteConfigBytes = 256 * 1024;
  std::string eventsFile = "analytics.jsonl";  // in the data folder
  CollectorSettings collector;
};

struct AttributionSettings {
  bool enabled = true;
  std::string devKey;  // never logged
  std::string appId;
  std::string eventsFile = "attribution.jsonl";  // in the data folder
};

struct ConsentSettings {
  bool enabled = false;      // ask for consent at start-up
  std::string geoLookupUrl;  // empty: the lookup fails at once
  double geoLookupTimeoutSeconds = 10.0;
  std::size_t maxReplyBytes = 64 * 1024;  // a longer reply is cut off and counts as a failure
  std::string privacyPolicyUrl;
};

struct ServicesSettings {
  AnalyticsSettings analytics;
  AttributionSettings attribution;
  ConsentSettings consent;
};

// Reads the settings file. Whatever is missing or unusable keeps its default after a line
// "Lỗi LoadServicesSettings:<file> ..." naming the field; unknown fields get a warning.
// A relative local remote-configuration file is resolved against the settings file's folder.
ServicesSettings LoadServicesSettings(const std::string& path);

// Whether `address` is an http or https address (anything else is read as a file path).
bool IsWebAddress(const std::string& address);

// A secret shown in a log line: its length only.
std::string Redacted(const std::string& secret);

}  // namespace engine::sdk
