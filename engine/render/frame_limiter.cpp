#include "engine/render/frame_limiter.h"

namespace engine::render {

double FrameLimiter::WaitTime(double now, int fps) {
  if (fps <= 0) {
    deadline_ = -1.0;
    return 0.0;
  }
  const double period = 1.0 / fps;
  if (deadline_ < 0.0) deadline_ = now;
  deadline_ += period;
  if (deadline_ <= now) {
    // Behind schedule: start the next frame now and measure the schedule from here.
    deadline_ = now;
    return 0.0;
  }
  return deadline_ - now;
}

}  // namespace engine::render
