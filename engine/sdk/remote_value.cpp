/*
 * Converts a stored JSON scalar to the kind a caller asks for, or to nothing when it does not fit.
 * The readers first rule out an absent value, then try the matching JSON types; the number readers
 * pass texts to strict parsers that must use up the whole text. A JSON null counts as present, yet
 * reads as nothing in every kind.
 */
#include "engine/sdk/remote_value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace engine::sdk {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::optional<std::int64_t> ParseInt(const std::string& text) {
  std::int64_t v = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no leading space and stops at the first character it cannot use, so the end
  // check refuses "42 " and "2.5". A number beyond 64 bits comes back as an error.
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return v;
}

std::optional<double> ParseDouble(const std::string& text) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // The texts "inf" and "nan" parse without an error, so isfinite has to turn them away.
  if (ec != std::errc() || ptr != end || text.empty() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<bool> RemoteValue::AsBool() const {
  if (!present_) return std::nullopt;
  if (value_.is_boolean()) return value_.get<bool>();
  if (value_.is_number_integer()) {
    const auto v = value_.get<std::int64_t>();
    if (v == 0 || v == 1) return v == 1;
    return std::nullopt;
  }
  if (value_.is_string()) {
    const std::string t = Lower(value_.get<std::string>());
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
  }
  return std::nullopt;
}

std::optional<std::int64_t> RemoteValue::AsInt() const {
  if (!present_) return std::nullopt;
  // Must come before the integer test, which is also true for unsigned values: 9223372036854775808
  // would wrap to a negative number there.
  if (value_.is_number_unsigned()) {
    const auto v = value_.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(v);
  }
  if (value_.is_number_integer()) return value_.get<std::int64_t>();
  if (value_.is_string()) return ParseInt(value_.get<std::string>());
  return std::nullopt;
}

std::optional<double> RemoteValue::AsDouble() const {
  if (!present_) return std::nullopt;
  if (value_.is_number()) return value_.get<double>();
  if (value_.is_string()) return ParseDouble(value_.get<std::string>());
  return std::nullopt;
}

std::optional<std::string> RemoteValue::AsString() const {
  if (!present_) return std::nullopt;
  if (value_.is_string()) return value_.get<std::string>();
  // null is a primitive too and would otherwise read as the text "null".
  if (value_.is_primitive() && !value_.is_null()) return value_.dump();
  return std::nullopt;
}

std::string RemoteValue::Describe() const {
  if (!present_) return "(absent)";
  // Malformed UTF-8 is replaced, since the default handler would throw out of a log call.
  return platform::LogExcerpt(value_.dump(-1, ' ', false, platform::Json::error_handler_t::replace));
}

}  // namespace engine::sdk
