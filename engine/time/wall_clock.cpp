/*
 * Adds the zone's current offset from UTC, daylight saving included, to the system time.
 */
#include "engine/time/wall_clock.h"

#include <ctime>

namespace engine::time {

std::int64_t SystemWallClock::LocalSeconds() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<std::int64_t>(now) + local.tm_gmtoff;
}

}  // namespace engine::time
