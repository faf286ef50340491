/*
 * Keeps the task by value in a coroutine's own frame until the wait ends, so the caller need not
 * hold it.
 */
#include "engine/time/timer.h"

namespace engine::time {

namespace {
Routine Delayed(double delay, std::function<void()> task) {
  co_await WaitSeconds(delay);
  task();
}
}  // namespace

RoutineHandle Timer::Schedule(core::Component& owner, double delay, std::function<void()> task) {
  return StartRoutine(owner, Delayed(delay, std::move(task)), "Timer.Schedule");
}

}  // namespace engine::time
