#include "engine/time/clock.h"

#include <algorithm>

namespace engine::time {

namespace {
// Frame lengths like 1/60 s do not add up exactly to whole steps; a step that is short by less
// than this still runs, so 60 frames of 1/60 s always hold exactly 50 steps.
constexpr double kStepSlack = 1e-9;
}  // namespace

void Clock::BeginFrame(double realDelta) {
  realDelta = std::max(0.0, realDelta);
  ++frameCount_;
  unscaledDelta_ = realDelta;
  realTime_ += realDelta;
  deltaTime_ = std::min(realDelta, kMaxFrameDelta) * timeScale_;
  gameTime_ += deltaTime_;
  accumulator_ += deltaTime_;
  inPhysicsStep_ = false;
}

bool Clock::NextPhysicsStep() {
  if (accumulator_ + kStepSlack < kFixedStep) {
    inPhysicsStep_ = false;
    return false;
  }
  accumulator_ = std::max(0.0, accumulator_ - kFixedStep);
  physicsTime_ += kFixedStep;
  ++stepCount_;
  inPhysicsStep_ = true;
  return true;
}

}  // namespace engine::time
