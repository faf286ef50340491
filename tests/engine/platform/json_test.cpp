// Outside JSON: nesting beyond the cap is refused before anything can recurse on it, and a bad
// value reaches the log only as a short excerpt.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/json.h"
#include "engine/platform/log.h"

namespace {

using engine::platform::kMaxJsonDepth;
using engine::platform::LogCapture;

// Wraps `inner` in `depth` arrays. Levels inside `inner` come on top of that, unless they stand in
// a string.
std::string Nested(int depth, const std::string& inner = "1") {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(Json, NestingDeeperThanTheCapIsRefusedWithTheReason) {
  struct Case {
    const char* what;
    std::string text;
    bool parses;
  };
  // The cases sit on both sides of the limit of 64: 64 arrays pass, 65 do not, and 64 arrays
  // around one object make 65 again. Brackets in strings add nothing, so two levels holding 500 of
  // them still parse.
  const Case cases[] = {
      {"at the cap", Nested(kMaxJsonDepth), true},
      {"one past the cap", Nested(kMaxJsonDepth + 1), false},
      {"objects count as levels", std::string(kMaxJsonDepth, '[') + R"({"a":1})" + std::string(kMaxJsonDepth, ']'),
       false},
      {"brackets inside strings do not count", Nested(2, "\"" + std::string(500, '[') + "\""), true},
      {"an escaped quote does not end the string", Nested(2, R"("\"[[[[[[[[[[[[")"), true},
      {"120 KB of brackets", Nested(60000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so that a message from an earlier one cannot satisfy the check.
    LogCapture log;
    const auto value = engine::platform::ParseJson(c.text, "Test");
    EXPECT_EQ(value.has_value(), c.parses);
    if (!c.parses) {
      EXPECT_TRUE(log.Contains("Lỗi Test:nested deeper than 64 levels"));
      std::string error;
      EXPECT_FALSE(engine::platform::TryParseJson(c.text, &error));
      EXPECT_EQ(error, "nested deeper than 64 levels");
    }
  }
}

TEST(Json, ALogExcerptIsShortAndCutBetweenCharacters) {
  EXPECT_EQ(engine::platform::LogExcerpt("short", 10), "short");
  const std::string accents = std::string(9, 'a') + "éé";  // é is two bytes
  // 9 + 2 x 2 = 13 bytes. A cut at 10 would split the first é, which fills bytes 10 and 11, so the
  // excerpt ends after the ninth.
  EXPECT_EQ(engine::platform::LogExcerpt(accents, 10), "aaaaaaaaa… (13 bytes)");
  EXPECT_EQ(engine::platform::LogExcerpt(std::string(300000, 'x')), std::string(120, 'x') + "… (300000 bytes)");
}

}  // namespace
