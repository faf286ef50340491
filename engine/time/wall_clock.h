#pragma once
// The device's local date and time, behind an interface so tests can set the calendar.
#include <cstdint>

namespace engine::time {

class WallClock {
 public:
  virtual ~WallClock() = default;
  // Seconds from 1970-01-01 00:00 to the local date and time (the local time read as if UTC).
  virtual std::int64_t LocalSeconds() const = 0;
};

class SystemWallClock final : public WallClock {
 public:
  std::int64_t LocalSeconds() const override;
};

class FakeWallClock final : public WallClock {
 public:
  explicit FakeWallClock(std::int64_t localSeconds = 0) : seconds_(localSeconds) {}
  std::int64_t LocalSeconds() const override { return seconds_; }
  void Set(std::int64_t localSeconds) { seconds_ = localSeconds; }
  void Advance(std::int64_t seconds) { seconds_ += seconds; }

 private:
  std::int64_t seconds_;
};

// Whole days from 1970-01-01 00:00 to the local date and time, truncated towards zero.
constexpr std::int64_t DayNumber(std::int64_t localSeconds) { return localSeconds / 86400; }
inline std::int64_t DayNumber(const WallClock& clock) { return DayNumber(clock.LocalSeconds()); }

}  // namespace engine::time
