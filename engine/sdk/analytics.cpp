/*
 * Gives remote configuration values as plain types and converts dependency statuses to and from
 * their names. The four getters share one helper that turns an absent or unreadable value into the
 * type's empty value, so callers get no error to handle.
 */
#include "engine/sdk/analytics.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/log.h"

namespace engine::sdk {

namespace {

// Serves both directions of the conversion; a status without a row here would be named
// "UnavailableOther".
constexpr std::pair<DependencyStatus, std::string_view> kStatusNames[] = {
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::Missing, "UnavailableMissing"},
    {DependencyStatus::Disabled, "UnavailableDisabled"},
    {DependencyStatus::UpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::Invalid, "UnavailableInvalid"},
    {DependencyStatus::Other, "UnavailableOther"},
};

// `as` selects the conversion to try. An absent key gives false, 0 or an empty text silently; a
// value that does not convert gives the same but is logged. The caller cannot tell either from a
// real value of that kind.
template <class T>
T Read(const Analytics& analytics, const std::string& key, std::optional<T> (RemoteValue::*as)() const,
       const char* kind) {
  const RemoteValue value = analytics.GetRemoteValue(key);
  if (!value.present()) return T{};
  std::optional<T> read = (value.*as)();
  if (!read) {
    platform::log::Failure("RemoteConfig " + key, fmt::format("{} is not {}", value.Describe(), kind));
    return T{};
  }
  return *read;
}

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  for (const auto& [s, name] : kStatusNames)
    if (s == status) return name;
  return "UnavailableOther";
}

DependencyStatus ParseDependencyStatus(std::string_view name) {
  auto lower = [](std::string_view t) {
    std::string out(t);
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
  };
  const std::string wanted = lower(name);
  // Ignores case and accepts the short form: "missing" matches "UnavailableMissing". A bare
  // "unavailable" matches no row and becomes Other.
  for (const auto& [s, n] : kStatusNames)
    if (lower(n) == wanted || lower(n) == "unavailable" + wanted) return s;
  return DependencyStatus::Other;
}

bool Analytics::GetBool(const std::string& key) const { return Read(*this, key, &RemoteValue::AsBool, "a boolean"); }
std::int64_t Analytics::GetInt(const std::string& key) const {
  return Read(*this, key, &RemoteValue::AsInt, "a 64-bit whole number");
}
double Analytics::GetDouble(const std::string& key) const {
  return Read(*this, key, &RemoteValue::AsDouble, "a number");
}
std::string Analytics::GetString(const std::string& key) const {
  return Read(*this, key, &RemoteValue::AsString, "a text");
}

}  // namespace engine::sdk
