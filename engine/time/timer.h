#pragma once
// Timer::Schedule(owner, delay, task): runs `task` once after `delay` seconds of game time as a
// routine of `owner`, so it dies with its owner. A delay of 0 runs it on the next frame, never
// inside the call.
#include <functional>

#include "engine/time/routine.h"

namespace engine::time {

class Timer {
 public:
  static RoutineHandle Schedule(core::Component& owner, double delay, std::function<void()> task);
};

}  // namespace engine::time
