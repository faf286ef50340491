/*
 * Drives an engine from test code in fixed simulated frames, with no waiting on a wall clock. The
 * stepping methods run whole frames until a frame count, a physics step count or a clock reading
 * is reached, and the pointer methods push events without running a frame, so a step has to follow
 * them.
 */
#include "engine/runtime/harness.h"

#include "engine/platform/log.h"

namespace engine::runtime {

namespace {
constexpr double kFrame = HeadlessBackend::kFrame;
constexpr long kMaxFrames = 10'000'000;  // a guard against a test that would never end
}  // namespace

Harness::Harness(std::uint64_t seed) { core::Random::Shared().Seed(seed); }

void Harness::LoadScene(const std::string& name, core::SceneBuilder build) {
  world().scenes().Register(name, std::move(build));
  world().LoadSceneNow(name);
}

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_.RunFrame(kFrame);
}

void Harness::StepPhysics(int steps) {
  if (clock().timeScale() <= 0.0) {
    platform::log::Failure("Harness.StepPhysics", "time scale is 0, no physics step can run");
    return;
  }
  // At time scale 1 a frame is shorter than a 0.02 s step and may run none; at a high scale one
  // frame may run several and pass the target.
  const std::uint64_t target = clock().physicsStepCount() + static_cast<std::uint64_t>(steps);
  for (long i = 0; i < kMaxFrames && clock().physicsStepCount() < target; ++i) engine_.RunFrame(kFrame);
}

void Harness::AdvanceGame(double seconds) {
  if (clock().timeScale() <= 0.0) {
    platform::log::Failure("Harness.AdvanceGame", "time scale is 0, game time cannot advance");
    return;
  }
  // The small slack keeps rounding in the summed frame times from costing an extra frame.
  const double target = clock().gameTime() + seconds - 1e-9;
  for (long i = 0; i < kMaxFrames && clock().gameTime() < target; ++i) engine_.RunFrame(kFrame);
}

void Harness::AdvanceReal(double seconds) {
  const double target = clock().realTime() + seconds - 1e-9;
  for (long i = 0; i < kMaxFrames && clock().realTime() < target; ++i) engine_.RunFrame(kFrame);
}

void Harness::Press(float x, float y) {
  pointer_ = {x, y};
  engine_.pointer().Push({input::PointerEvent::Kind::Down, pointer_});
}

void Harness::DragTo(float x, float y) {
  pointer_ = {x, y};
  engine_.pointer().Push({input::PointerEvent::Kind::Move, pointer_});
}

// Lifts at the position last pressed or dragged to.
void Harness::Release() { engine_.pointer().Push({input::PointerEvent::Kind::Up, pointer_}); }

void Harness::Release(float x, float y) {
  pointer_ = {x, y};
  Release();
}

}  // namespace engine::runtime
