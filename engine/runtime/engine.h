#pragma once
// The engine: one world, its clock, its routines, the pointer and the systems (physics, tweens,
// animation, rendering) that plug into the frame. One frame, in this order:
//
//   1. Input: the backend's events (pointer, quit, focus); app pause/resume hooks.
//   2. Physics steps, while the accumulated game time covers a 0.02 s step; each one runs:
//        first-frame hooks of new components -> every-step hooks -> systems' PhysicsStep
//        (the physics simulation and its trigger enters) -> routines waiting for a step.
//   3. First-frame hooks -> every-frame hooks -> routines whose waits ended -> systems' Frame
//      (tweens, then animation).
//   4. Late hooks (the follow camera) -> systems' LateFrame (camera shake).
//   5. Routines waiting for the end of the frame -> deferred destroys -> a pending scene load.
//   6. Systems' Render (nothing in headless runs), then the backend presents the frame.
//
// The time scale multiplies game time and so the number of steps; real time ignores it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/debug_lines.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/time/clock.h"
#include "engine/time/routine.h"

namespace engine::runtime {

class Engine;

// A subsystem that takes part in the frame. Systems run in the order they were added.
class System {
 public:
  virtual ~System() = default;
  virtual void PhysicsStep(Engine& engine) {}
  virtual void Frame(Engine& engine) {}
  virtual void LateFrame(Engine& engine) {}
  virtual void Render(Engine& engine) {}
};

// Where frames come from: a window and the wall clock, or nothing and a fixed 1/60 s.
class Backend {
 public:
  virtual ~Backend() = default;
  // Feeds the platform's events into the engine (pointer events, RequestQuit, NotifyPause).
  virtual void PollEvents(Engine& engine) = 0;
  // The real time the starting frame covers.
  virtual double NextFrameDelta(Engine& engine) = 0;
  // After rendering: swap buffers, wait for the frame limiter.
  virtual void Present(Engine& engine) {}
  virtual bool headless() const = 0;
};

// Frames back to back, each 1/60 s of simulated real time: a headless run is fast and repeats.
class HeadlessBackend final : public Backend {
 public:
  static constexpr double kFrame = 1.0 / 60.0;
  void PollEvents(Engine&) override {}
  double NextFrameDelta(Engine&) override { return kFrame; }
  bool headless() const override { return true; }
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  core::World& world() { return world_; }
  time::Clock& clock() { return clock_; }
  time::Routines& routines() { return routines_; }
  input::Pointer& pointer() { return pointer_; }
  core::DebugLines& debugLines() { return debugLines_; }

  void SetBackend(std::unique_ptr<Backend> backend);
  Backend& backend() { return *backend_; }
  // Systems are not owned; they must outlive the engine's use of them.
  void AddSystem(System& system) { systems_.push_back(&system); }
  void RemoveSystem(System& system);

  // Runs one frame covering `realDelta` seconds of real time.
  void RunFrame(double realDelta);
  // Runs one frame with the backend's length.
  void Step();

  // Runs until quit, or until the limits (0 = none) are reached, then calls the quit hooks.
  // Returns 0: the loop itself cannot fail; the caller's exit status comes from what follows.
  int Run(long maxFrames, double maxSeconds);
  // Whether Run would stop before the next frame, after `frames` of them: for a loop that the
  // host drives one frame at a time (the browser's).
  bool Finished(long frames, long maxFrames, double maxSeconds) const;

  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // The application lost (true) or regained (false) the foreground; hooks hear it next frame.
  void NotifyPause(bool paused) { pendingPause_.push_back(paused); }
  // Calls every quit hook once; Run does it on its way out.
  void Quit();

 private:
  core::World world_;
  time::Clock clock_;
  time::Routines routines_;
  input::Pointer pointer_;
  core::DebugLines debugLines_;
  std::unique_ptr<Backend> backend_;
  std::vector<System*> systems_;
  std::vector<bool> pendingPause_;
  bool quitRequested_ = false;
  bool quitDone_ = false;
};

// While it lives, SIGTERM, SIGINT and SIGHUP are quit requests: every running engine's Run ends
// after the frame in progress and the game saves on its way out, as it does for a closed window.
// The same signal a second time, while the quit has not finished, ends the process at once.
class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;
  static bool received();
};

// The engine that owns a component's world, for components that need the clock or pointer.
Engine* EngineOf(const core::Component& component);
inline const time::Clock& ClockOf(const core::Component& c) { return EngineOf(c)->clock(); }

}  // namespace engine::runtime
