/*
 * Reads the ad settings from a JSON file over the defaults of AdSettings, one field at a time, so
 * a bad field costs only itself. A reader is bound to each JSON object, checks type and range or
 * form, and writes to the setting only when the value passes. It also remembers which keys were
 * asked for and, when it is destroyed, warns about the others, which brings misspelt names to
 * light. A key that is simply absent keeps its default without a log line. The fill mode is a
 * separate step that overwrites the rates in settings already filled.
 */
#include "engine/sdk/ad_settings.h"

#include <algorithm>
#include <set>

#include "engine/platform/json.h"
#include "engine/platform/log.h"

namespace engine::sdk {

namespace {

using platform::Json;
constexpr const char* kOperation = "LoadAdSettings";

// Reads the fields of one JSON object. It keeps a bare pointer into the parsed document, which
// must outlive it; a null object is allowed and makes every lookup come back empty. Copying is
// barred, as each copy would give its own warnings on destruction.
class Reader {
 public:
  Reader(std::string file, std::string prefix, const Json* object)
      : file_(std::move(file)), prefix_(std::move(prefix)), object_(object) {}
  // Runs after the last field has been read, when known_ is complete. A key read nowhere is
  // reported here, so a new setting must be read through this class to be recognised.
  ~Reader() {
    if (object_ == nullptr) return;
    for (const auto& [key, value] : object_->items()) {
      if (!known_.count(key)) platform::log::Warningf("{}: unknown field '{}{}' ignored", file_, prefix_, key);
    }
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // The prefix grows with the nesting, so a message names the field as "android.rewarded". If the
  // value is not an object, one failure is logged and the child reads nothing, leaving its whole
  // section at the defaults.
  Reader Child(const std::string& key) {
    const Json* child = Find(key);
    if (child != nullptr && !child->is_object()) {
      Fail(key, "expected an object");
      child = nullptr;
    }
    return Reader(file_, prefix_ + key + ".", child);
  }
  // A secret: a value of the wrong form is refused, and only its length is ever written.
  void Secret(const std::string& key, std::string& out, bool (*valid)(const std::string&)) {
    const Json* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_string()) return Fail(key, "expected a text");
    std::string read = v->get<std::string>();
    // An empty text passes without the form check and is stored, so a file may leave an identifier
    // blank without an error.
    if (!read.empty() && !valid(read))
      return Fail(key, fmt::format("a text of {} characters that is not of the expected form", read.size()));
    out = std::move(read);
  }
  void Text(const std::string& key, std::string& out) {
    if (const Json* v = Find(key)) {
      if (v->is_string())
        out = v->get<std::string>();
      else
        Fail(key, "expected a text");
    }
  }
  void Flag(const std::string& key, bool& out) {
    if (const Json* v = Find(key)) {
      if (v->is_boolean())
        out = v->get<bool>();
      else
        Fail(key, "expected true or false");
    }
  }
  // Both bounds are inclusive. A whole-number setting refuses a fractional value such as 204.5,
  // and also 204.0, which JSON holds as a floating-point number.
  template <class T>
  void Number(const std::string& key, T& out, double min, double max) {
    const Json* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_number()) return Fail(key, "expected a number");
    if (std::is_integral_v<T> && !v->is_number_integer()) return Fail(key, "expected a whole number");
    const double d = v->get<double>();
    // Written as a negated test so that a NaN is refused too. It must come before the cast,
    // because converting a double that does not fit an int is undefined.
    if (!(d >= min && d <= max)) return Fail(key, fmt::format("{} is out of range", v->dump()));
    out = static_cast<T>(d);
  }

 private:
  const Json* Find(const std::string& key) {
    // Noted before the lookup, so a key whose value is later refused is not reported as unknown as
    // well.
    known_.insert(key);
    if (object_ == nullptr) return nullptr;
    auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
  }
  // The reason goes to the log as it stands, so callers must not put a secret's text in it; Secret
  // passes only the length.
  void Fail(const std::string& key, const std::string& why) {
    platform::log::Failure(kOperation, fmt::format("{} field '{}{}': {}; default kept", file_, prefix_, key, why));
  }

  std::string file_;
  std::string prefix_;
  const Json* object_;
  std::set<std::string> known_;
};

void ReadUnits(Reader& r, AdUnitIds& units) {
  r.Secret("interstitial", units.interstitial, IsAdUnitId);
  r.Secret("rewarded", units.rewarded, IsAdUnitId);
  r.Secret("banner", units.banner, IsAdUnitId);
}

}  // namespace

bool IsAdSdkKey(const std::string& text) {
  return text.size() == 86 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
         });
}

// Capital hexadecimal digits are refused: "A" falls outside both ranges.
bool IsAdUnitId(const std::string& text) {
  return text.size() == 16 && std::all_of(text.begin(), text.end(), [](unsigned char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

AdSettings LoadAdSettings(const std::string& path) {
  AdSettings s;
  std::optional<Json> json = platform::ReadJsonFile(path);
  if (!json) return s;
  if (!json->is_object()) {
    platform::log::Failure(kOperation, path + ": expected an object; defaults kept");
    return s;
  }
  // Declared after the document, so it is destroyed first; its destructor still walks the
  // document's keys.
  Reader root(path, "", &*json);
  root.Secret("sdkKey", s.sdkKey, IsAdSdkKey);
  {
    // The block ends this reader before the next section starts, so its unknown-field warnings
    // follow directly on its own fields.
    Reader android = root.Child("android");
    ReadUnits(android, s.android);
  }
  {
    Reader ios = root.Child("ios");
    ReadUnits(ios, s.ios);
  }
  // Held to a looser form than the other units: up to 256 characters of any kind.
  root.Secret("appOpenUnit", s.appOpenUnit, [](const std::string& t) { return !t.empty() && t.size() <= 256; });
  {
    Reader local = root.Child("local");
    // A rate outside 0 to 1 is refused, not clamped: 1.5 leaves fillRate at its default of 1.0.
    local.Number("fillRate", s.fillRate, 0.0, 1.0);
    local.Number("displayFailRate", s.displayFailRate, 0.0, 1.0);
    local.Number("initLatencySeconds", s.initLatencySeconds, 0.0, 600.0);
    local.Number("loadLatencySeconds", s.loadLatencySeconds, 0.0, 600.0);
    local.Number("loadErrorCode", s.loadErrorCode, -1e6, 1e6);
    local.Text("loadErrorText", s.loadErrorText);
    local.Number("displayErrorCode", s.displayErrorCode, -1e6, 1e6);
    local.Text("displayErrorText", s.displayErrorText);
    local.Number("interstitialSeconds", s.interstitialSeconds, 0.0, 600.0);
    local.Number("rewardedSeconds", s.rewardedSeconds, 0.0, 600.0);
    local.Number("appOpenSeconds", s.appOpenSeconds, 0.0, 600.0);
    local.Number("revenue", s.revenue, 0.0, 1000.0);
    local.Text("networkName", s.networkName);
    local.Text("countryCode", s.countryCode);
    local.Flag("online", s.online);
  }
  return s;
}

// Mode names are matched exactly, so "Always" is unknown. An unknown mode changes nothing and
// returns false.
bool ApplyAdFillMode(AdSettings& settings, const std::string& mode) {
  if (mode.empty()) return true;
  if (mode == "always") {
    settings.fillRate = 1.0;
    settings.displayFailRate = 0.0;
  } else if (mode == "never") {
    // displayFailRate stays as it was; with no load filled there is no ad to show.
    settings.fillRate = 0.0;
  } else if (mode == "flaky") {
    // Of ten loads about five fill, and of those five shows about one fails.
    settings.fillRate = 0.5;
    settings.displayFailRate = 0.2;
  } else {
    platform::log::Failure("AdFillMode", fmt::format("unknown mode '{}'; the settings' fill rate is kept", mode));
    return false;
  }
  return true;
}

}  // namespace engine::sdk
