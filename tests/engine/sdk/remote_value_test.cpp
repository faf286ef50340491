// How a stored remote value reads as each kind: what converts, and what reads as nothing.
#include <gtest/gtest.h>

#include "engine/sdk/remote_value.h"

namespace {

using engine::platform::Json;
using engine::sdk::RemoteValue;

// Each row lists what one stored JSON value gives for the four readers, with nullopt meaning it
// reads as nothing.
TEST(RemoteValue, ConvertsOnlyWhatFitsTheKind) {
  struct Case {
    Json stored;
    std::optional<bool> asBool;
    std::optional<std::int64_t> asInt;
    std::optional<double> asDouble;
    std::optional<std::string> asString;
  };
  // Bool takes true or false as text in either case and the number 1, but not 7. AsInt wants a
  // whole value within int64: text one past INT64_MAX gives nothing there, while AsDouble still
  // reads it. The leading space in " 3" blocks both number readers.
  const Case cases[] = {
      {true, true, std::nullopt, std::nullopt, "true"},
      {"TRUE", true, std::nullopt, std::nullopt, "TRUE"},
      {"false", false, std::nullopt, std::nullopt, "false"},
      {1, true, 1, 1.0, "1"},
      {7, std::nullopt, 7, 7.0, "7"},
      {"42", std::nullopt, 42, 42.0, "42"},
      {"-9223372036854775808", std::nullopt, INT64_MIN, -9223372036854775808.0, "-9223372036854775808"},
      {"9223372036854775808", std::nullopt, std::nullopt, 9223372036854775808.0, "9223372036854775808"},
      {18446744073709551615ull, std::nullopt, std::nullopt, 18446744073709551615.0, "18446744073709551615"},
      {2.5, std::nullopt, std::nullopt, 2.5, "2.5"},
      {"2.5", std::nullopt, std::nullopt, 2.5, "2.5"},
      {" 3", std::nullopt, std::nullopt, std::nullopt, " 3"},
      {"", std::nullopt, std::nullopt, std::nullopt, ""},
      {"abc", std::nullopt, std::nullopt, std::nullopt, "abc"},
      {nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {Json::array({1}), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    const RemoteValue v(c.stored);
    // The null and array rows count as present too, although they read as nothing in all four
    // kinds.
    EXPECT_TRUE(v.present());
    EXPECT_EQ(v.AsBool(), c.asBool);
    EXPECT_EQ(v.AsInt(), c.asInt);
    EXPECT_EQ(v.AsDouble(), c.asDouble);
    EXPECT_EQ(v.AsString(), c.asString);
  }
  const RemoteValue absent;
  EXPECT_FALSE(absent.present());
  // The optionals are tested for holding a value, so even a stored false or 0 would fail here.
  EXPECT_FALSE(absent.AsBool() || absent.AsInt() || absent.AsDouble() || absent.AsString());
  EXPECT_EQ(absent.Describe(), "(absent)");
}

}  // namespace
