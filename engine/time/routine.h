#pragma once
// Suspendable routines on C++20 coroutines.
//
// A routine is a function returning `Routine` that suspends with `co_await` on one of the waits
// below, or on another routine (which then runs as part of it). It belongs to a component: it
// dies when the component is destroyed or its object is deactivated, and re-activating the
// object does not bring it back. Starting one runs it at once up to its first wait.
//
// When waits end, relative to the frame order:
//   WaitPhysicsStep   after the next physics step (time scale 0 runs none)
//   WaitNextFrame     after the next frame's every-frame hooks
//   WaitSeconds       after the every-frame hooks of the first later frame whose game time has
//                     reached the target (a wait of 0 therefore ends on the next frame)
//   WaitRealSeconds   the same in real (unscaled) time
//   WaitUntil         after the every-frame hooks of the first later frame where it holds
//   WaitEndOfFrame    after the late hooks of this frame (of the next, when awaited there)
// Waits that end in the same frame resume in that frame, in the order the routines started.
// Stopping a routine from inside itself takes effect at its next wait.
//
// With g++ 12, never write a lambda that captures by value inside a co_await expression: the
// compiler destroys it twice, releasing what it captured twice. Name it first
// (`auto ready = [handle] { ... }; co_await WaitUntil(ready);`). A CTest check looks for it.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine::time {

class Clock;
class Routines;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    std::coroutine_handle<> continuation;
    std::exception_ptr exception;
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine runs it inside the awaiting one; a failure inside it propagates out.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
  void await_resume();

 private:
  friend class Routines;
  explicit Routine(Handle h) : handle_(h) {}
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }
  Handle handle_;
};

// Identifies a started routine, for stopping it or asking whether it still runs.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle a, RoutineHandle b) { return a.id == b.id; }
};

namespace detail {
enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, Until, PhysicsStep, EndOfFrame };
// Registers the wait with the routine that is running; false if none is (a misuse, logged).
bool Suspend(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> predicate);
}  // namespace detail

template <detail::WaitKind Kind>
struct BasicWait {
  double seconds = 0.0;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> h) { return detail::Suspend(h, Kind, seconds, nullptr); }
  void await_resume() const noexcept {}
};

struct WaitSeconds : BasicWait<detail::WaitKind::GameSeconds> {
  explicit WaitSeconds(double s) { seconds = s; }
};
struct WaitRealSeconds : BasicWait<detail::WaitKind::RealSeconds> {
  explicit WaitRealSeconds(double s) { seconds = s; }
};
struct WaitNextFrame : BasicWait<detail::WaitKind::NextFrame> {};
struct WaitPhysicsStep : BasicWait<detail::WaitKind::PhysicsStep> {};
struct WaitEndOfFrame : BasicWait<detail::WaitKind::EndOfFrame> {};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  // Already true: the routine goes on without waiting.
  bool await_ready() const { return !predicate || predicate(); }
  bool await_suspend(std::coroutine_handle<> h) {
    return detail::Suspend(h, detail::WaitKind::Until, 0.0, std::move(predicate));
  }
  void await_resume() const noexcept {}
};

// The scheduler of one world's routines; the frame loop calls its three passes.
class Routines {
 public:
  explicit Routines(const Clock& clock);
  ~Routines();
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;

  // Starts `routine` as `owner`'s; runs it up to its first wait. An owner that is not active
  // is a mistake: it is logged and nothing starts. `name` shows in failure lines.
  RoutineHandle Start(core::Component& owner, Routine routine, std::string name = "routine");
  // Stops the routine (at its next wait, if it is the one running).
  void Stop(RoutineHandle handle);
  void StopAll(const core::Component& owner);
  bool IsRunning(RoutineHandle handle) const;
  std::size_t count() const;

  void ResumePhysicsStep();
  void ResumeFrame();
  void ResumeEndOfFrame();

  // The scheduler of the owner's world (provided by the engine).
  static Routines* Of(const core::Component& owner);

  struct Entry;
  // Records when a wait began; called by the waits themselves.
  void NoteSuspend(Entry& e, double seconds) const;

 private:
  void Pass(detail::WaitKind first, detail::WaitKind last);
  bool Ready(const Entry& e) const;
  bool Dead(const Entry& e) const;
  void Resume(Entry& e);
  void Finish(Entry& e);
  void Compact();

  const Clock& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::uint64_t nextId_ = 1;
  std::uint64_t passCount_ = 0;
  bool needsCompact_ = false;
};

// Starts a routine on the owner's world; the usual way for components.
RoutineHandle StartRoutine(core::Component& owner, Routine routine, std::string name = "routine");
void StopRoutine(const core::Component& owner, RoutineHandle handle);

}  // namespace engine::time
