/*
 * Fills a settings structure that starts at its defaults from a JSON file, field by field, so a
 * bad field costs only itself. LoadServicesSettings opens one Section per JSON object, and each
 * read names a key, checks its value and writes it only when it fits. Reading a key also marks it
 * as known, and a Section's destructor warns about the keys nobody asked for. Rules that span
 * fields or concern addresses are applied after the plain reads.
 */
#include "engine/sdk/services_settings.h"

#include <filesystem>
#include <set>

#include "engine/platform/json.h"
#include "engine/platform/log.h"

namespace engine::sdk {

namespace {

using platform::Json;

constexpr const char* kOperation = "LoadServicesSettings";

// Reads the fields of one JSON object; each problem is logged with the file and the field's
// dotted name, and the field keeps what it held.
class Section {
 public:
  // Keeps a reference to `file` and a pointer into the parsed document, so both must outlive the
  // section. A null `object` makes every read find nothing, which leaves the defaults without a
  // log line.
  Section(const std::string& file, std::string prefix, const Json* object)
      : file_(file), prefix_(std::move(prefix)), object_(object) {}
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;
  // Runs when the section's block ends, so every supported key must have been read by then, or it
  // is reported as unknown.
  ~Section() {
    if (object_ == nullptr) return;
    for (const auto& [key, value] : object_->items()) {
      if (!known_.count(key)) platform::log::Warningf("{}: unknown field '{}{}' ignored", file_, prefix_, key);
    }
  }

  // A missing child and one of the wrong kind both give a section over null, so callers read its
  // fields without checking. The prefix grows with each level, as in "analytics.collector.".
  Section Child(const std::string& key) {
    const Json* child = Find(key);
    if (child != nullptr && !child->is_object()) {
      Fail(key, "expected an object");
      child = nullptr;
    }
    return Section(file_, prefix_ + key + ".", child);
  }

  void Text(const std::string& key, std::string& out) {
    if (const Json* v = Find(key)) {
      if (v->is_string())
        out = v->get<std::string>();
      else
        Fail(key, "expected a text");
    }
  }
  // A file name inside the data folder: no folders, so settings never write elsewhere.
  void FileName(const std::string& key, std::string& out) {
    // Starts from the held name, so a missing field or one that is not a text passes the check
    // below with that name unchanged.
    std::string read = out;
    Text(key, read);
    if (read.empty() || read.find('/') != std::string::npos || read == "." || read == "..")
      return Fail(key, "expected a plain file name");
    out = read;
  }
  void Flag(const std::string& key, bool& out) {
    if (const Json* v = Find(key)) {
      if (v->is_boolean())
        out = v->get<bool>();
      else
        Fail(key, "expected true or false");
    }
  }
  // A number of at least `min` (and, for whole numbers, no fraction).
  template <class T>
  void Number(const std::string& key, T& out, double min) {
    const Json* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_number()) return Fail(key, "expected a number");
    const double d = v->get<double>();
    // Goes by how the number is written: 20.0 is stored as a real and refused for a whole-number
    // field, though it has no fraction.
    if (std::is_integral_v<T> && !v->is_number_integer()) return Fail(key, "expected a whole number");
    // Written as !(d >= min) so that a NaN would fail too. The upper bound keeps the cast below
    // within a 32-bit int.
    if (!(d >= min) || d > 1e9) return Fail(key, fmt::format("{} is out of range", v->dump()));
    out = static_cast<T>(d);
  }

  void Fail(const std::string& key, const std::string& why) {
    platform::log::Failure(kOperation, fmt::format("{} field '{}{}': {}; default kept", file_, prefix_, key, why));
  }

 private:
  const Json* Find(const std::string& key) {
    // Recorded even when the key is absent or its value is later refused, so a bad value is not
    // also reported as unknown.
    known_.insert(key);
    if (object_ == nullptr) return nullptr;
    auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
  }

  const std::string& file_;
  std::string prefix_;
  const Json* object_;
  std::set<std::string> known_;
};

// Works on a copy, so `c` still holds the defaults to fall back on until the last line. `s` is
// taken by value and ends with the call, which is when unknown collector fields are reported.
void ReadCollector(Section s, CollectorSettings& c) {
  CollectorSettings read = c;
  s.Text("url", read.url);
  if (!read.url.empty() && !IsWebAddress(read.url)) {
    s.Fail("url", "not an http or https address");
    read.url = c.url;
  }
  s.Text("token", read.token);
  s.Number("batchSize", read.batchSize, 1);
  s.Number("intervalSeconds", read.intervalSeconds, 0);
  s.Number("queueLimit", read.queueLimit, 1);
  s.Number("retrySeconds", read.retrySeconds, 0.01);
  s.Number("retryMaxSeconds", read.retryMaxSeconds, 0.01);
  s.Number("timeoutSeconds", read.timeoutSeconds, 0.01);
  // The queue must hold at least one full batch. With batchSize 20 and queueLimit 5 the limit
  // returns to 1000; with batchSize 2000 and no queueLimit it rises to 2000.
  if (read.queueLimit < read.batchSize) {
    s.Fail("queueLimit", "smaller than batchSize");
    read.queueLimit = std::max(c.queueLimit, read.batchSize);
  }
  // The longest wait may not be below the first one: retrySeconds 90 with the default maximum of
  // 60 gives 90, without a log line.
  if (read.retryMaxSeconds < read.retrySeconds) read.retryMaxSeconds = read.retrySeconds;
  c = read;
}

}  // namespace

bool IsWebAddress(const std::string& address) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // is case-sensitive.
  return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

std::string Redacted(const std::string& secret) {
  return secret.empty() ? "(none)" : fmt::format("({} characters)", secret.size());
}

ServicesSettings LoadServicesSettings(const std::string& path) {
  ServicesSettings settings;
  std::optional<Json> root = platform::ReadJsonFile(path);  // logs a missing or malformed file
  if (root && !root->is_object()) {
    platform::log::Failure(kOperation, fmt::format("{}: expected an object; defaults kept", path));
    root.reset();
  }
  if (!root) return settings;

  // Declared before the child sections and destroyed after them, once all three top-level names
  // have been asked for.
  Section top(path, "", &*root);
  {
    Section a = top.Child("analytics");
    AnalyticsSettings& s = settings.analytics;
    a.Text("dependencyStatus", s.dependencyStatus);
    a.Text("remoteConfig", s.remoteConfig);
    a.Number("fetchTimeoutSeconds", s.fetchTimeoutSeconds, 0.01);
    a.Number("fetchLatencySeconds", s.fetchLatencySeconds, 0);
    a.Number("maxRemoteConfigBytes", s.maxRemoteConfigBytes, 2);
    a.FileName("eventsFile", s.eventsFile);
    ReadCollector(a.Child("collector"), s.collector);
    // With the settings in assets/config/services.json, "remote.json" becomes
    // "assets/config/remote.json". Empty, absolute and web values stay as written.
    if (!s.remoteConfig.empty() && !IsWebAddress(s.remoteConfig) &&
        std::filesystem::path(s.remoteConfig).is_relative()) {
      s.remoteConfig = (std::filesystem::path(path).parent_path() / s.remoteConfig).string();
    }
  }
  {
    Section a = top.Child("attribution");
    AttributionSettings& s = settings.attribution;
    a.Flag("enabled", s.enabled);
    a.Text("devKey", s.devKey);
    a.Text("appId", s.appId);
    a.FileName("eventsFile", s.eventsFile);
  }
  {
    Section c = top.Child("consent");
    ConsentSettings& s = settings.consent;
    c.Flag("enabled", s.enabled);
    c.Text("geoLookupUrl", s.geoLookupUrl);
    if (!s.geoLookupUrl.empty() && !IsWebAddress(s.geoLookupUrl)) {
      c.Fail("geoLookupUrl", "not an http or https address");
      // Empty is this field's default, so clearing it restores the default.
      s.geoLookupUrl.clear();
    }
    c.Number("geoLookupTimeoutSeconds", s.geoLookupTimeoutSeconds, 0.01);
    c.Number("maxReplyBytes", s.maxReplyBytes, 2);
    c.Text("privacyPolicyUrl", s.privacyPolicyUrl);
  }
  return settings;
}

}  // namespace engine::sdk
