#pragma once
// Game time, real time and the fixed physics step.
//
// Game time is real time multiplied by the time scale; at scale 0 it stands still, and so do the
// physics steps, game-time waits and game-time tweens, while real time and everything counted
// in it run on. Physics runs in fixed steps of 0.02 s of game time taken from an accumulator,
// so a frame may hold zero, one or several steps.
#include <cstdint>

namespace engine::time {

class Clock {
 public:
  static constexpr double kFixedStep = 0.02;
  // The longest stretch of game time one frame may cover: after a stall the game slows down
  // rather than running dozens of physics steps in one frame.
  static constexpr double kMaxFrameDelta = 1.0 / 3.0;

  // Starts a frame that lasted `realDelta` seconds of wall-clock (or simulated) time.
  void BeginFrame(double realDelta);
  // True while a whole physics step is left in this frame's accumulated game time; each call
  // that returns true begins one step (its length is kFixedStep).
  bool NextPhysicsStep();
  void EndPhysicsSteps() { inPhysicsStep_ = false; }

  double timeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = scale < 0.0 ? 0.0 : scale; }

  // Game time: seconds since start, scaled.
  double gameTime() const { return gameTime_; }
  // Real time: seconds since start, unscaled.
  double realTime() const { return realTime_; }
  // The frame's length in game time, or the step length inside a physics step.
  double deltaTime() const { return inPhysicsStep_ ? kFixedStep : deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDelta_; }
  double fixedDeltaTime() const { return kFixedStep; }
  // Game time of the physics clock: advances by whole steps.
  double physicsTime() const { return physicsTime_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  std::uint64_t frameCount() const { return frameCount_; }
  std::uint64_t physicsStepCount() const { return stepCount_; }

  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  bool vsync() const { return vsync_; }
  void SetVsync(bool on) { vsync_ = on; }

  // Marks a scene load, for the time since it.
  void MarkSceneLoaded() {
    sceneLoadGameTime_ = gameTime_;
    sceneLoadRealTime_ = realTime_;
  }
  double gameTimeSinceSceneLoad() const { return gameTime_ - sceneLoadGameTime_; }
  double realTimeSinceSceneLoad() const { return realTime_ - sceneLoadRealTime_; }

 private:
  double timeScale_ = 1.0;
  double gameTime_ = 0.0;
  double realTime_ = 0.0;
  double deltaTime_ = 0.0;
  double unscaledDelta_ = 0.0;
  double accumulator_ = 0.0;
  double physicsTime_ = 0.0;
  double sceneLoadGameTime_ = 0.0;
  double sceneLoadRealTime_ = 0.0;
  bool inPhysicsStep_ = false;
  std::uint64_t frameCount_ = 0;
  std::uint64_t stepCount_ = 0;
  int targetFrameRate_ = 60;
  bool vsync_ = false;
};

}  // namespace engine::time
