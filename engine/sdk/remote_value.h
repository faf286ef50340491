#pragma once
// One value of the remote configuration as a reader sees it: present or absent, and readable as
// the kind the reader asks for. The service keeps every value as it arrived (a JSON scalar), so
// a reader may ask for a boolean stored as the text "true" or a whole number stored as "42";
// anything else that does not fit the kind reads as nothing, and the caller decides.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/json.h"

namespace engine::sdk {

class RemoteValue {
 public:
  RemoteValue() = default;  // absent
  explicit RemoteValue(platform::Json value) : value_(std::move(value)), present_(true) {}

  bool present() const { return present_; }

  // Nothing when absent or not of that kind. Booleans: true/false, the texts "true"/"false"
  // (any case), 1/0. Whole numbers: integers within 64 bits, or such a text; 2.5 is not one.
  // Reals: any number, or a text that is one. Texts: a text as is, other scalars as JSON text.
  std::optional<bool> AsBool() const;
  std::optional<std::int64_t> AsInt() const;
  std::optional<double> AsDouble() const;
  std::optional<std::string> AsString() const;

  // The value as JSON text, for log lines; "(absent)" when absent.
  std::string Describe() const;

 private:
  platform::Json value_;
  bool present_ = false;
};

}  // namespace engine::sdk
