#pragma once
// Holds the frame rate at the clock's target with vertical sync off: after each presented frame,
// how long to wait before starting the next. A late frame does not make the next ones hurry.
namespace engine::render {

class FrameLimiter {
 public:
  // `now` in seconds on any steady clock; fps <= 0 means no limit. Returns seconds to wait.
  double WaitTime(double now, int fps);

 private:
  double deadline_ = -1.0;
};

}  // namespace engine::render
