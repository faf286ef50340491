/*
 * Checks that DayNumber turns seconds since 1970 into whole days of 86400 s with the fraction
 * dropped, for a plain count and for a fake clock moved forward by hand.
 */
#include <gtest/gtest.h>

#include "engine/time/wall_clock.h"

namespace {

using engine::time::DayNumber;

TEST(DayNumber, WholeDaysSince1970TruncatedTowardsZero) {
  struct Case {
    std::int64_t seconds;
    std::int64_t day;
  };
  // Truncation makes -86399 day 0 as well, so day 0 covers nearly two days.
  const Case cases[] = {
      {0, 0},           {86399, 0},       {86400, 1},  {1798070400, 20811},  // 2026-12-23 00:00
      {-1, 0},          {-86399, 0},      {-86400, -1}, {-86401, -1},        // a clock set before 1970
  };
  for (const auto& c : cases) EXPECT_EQ(DayNumber(c.seconds), c.day) << c.seconds;

  // The clock starts at 23:00, so one more hour reaches midnight and the next day number.
  engine::time::FakeWallClock clock(1798070400 + 23 * 3600);
  EXPECT_EQ(DayNumber(clock), 20811);
  clock.Advance(3600);
  EXPECT_EQ(DayNumber(clock), 20812);
}

}  // namespace
