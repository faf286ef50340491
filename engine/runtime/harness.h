#pragma once
// Drives a headless engine from a test: build a scene, step frames and physics steps, advance
// game or real time, and script the pointer. Nothing waits on the wall clock.
#include <functional>
#include <string>

#include "engine/core/random.h"
#include "engine/runtime/engine.h"

namespace engine::runtime {

class Harness {
 public:
  explicit Harness(std::uint64_t seed = 1);

  Engine& engine() { return engine_; }
  core::World& world() { return engine_.world(); }
  time::Clock& clock() { return engine_.clock(); }

  // Registers a scene built by `build` and loads it now.
  void LoadScene(const std::string& name, core::SceneBuilder build);

  void Step(int frames = 1);
  // Runs frames until `steps` more physics steps have run (time scale 0 runs none: logged).
  void StepPhysics(int steps);
  // Runs frames of 1/60 s until game time has advanced by at least `seconds`.
  void AdvanceGame(double seconds);
  // Runs frames of 1/60 s until real time has advanced by at least `seconds`.
  void AdvanceReal(double seconds);

  // Pointer events, seen by the hooks of the next frame. Positions in pixels, origin bottom left.
  void Press(float x, float y);
  void DragTo(float x, float y);
  void Release();
  void Release(float x, float y);

 private:
  Engine engine_;
  glm::vec2 pointer_{0.0f};
};

}  // namespace engine::runtime
