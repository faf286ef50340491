#include "engine/runtime/engine.h"

#include <signal.h>

#include <algorithm>

namespace engine::runtime {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t quitSignal = 0;
struct sigaction previousActions[3];
int installed = 0;

// Only async-signal-safe calls here: the frame loop reads the flag.
void OnQuitSignal(int sig) {
  if (quitSignal != 0) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  quitSignal = sig;
}

}  // namespace

QuitSignals::QuitSignals() {
  if (installed++ > 0) return;
  quitSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 3; ++i) sigaction(kQuitSignals[i], &action, &previousActions[i]);
}

QuitSignals::~QuitSignals() {
  if (--installed > 0) return;
  for (int i = 0; i < 3; ++i) sigaction(kQuitSignals[i], &previousActions[i], nullptr);
  quitSignal = 0;
}

bool QuitSignals::received() { return quitSignal != 0; }

Engine::Engine() : routines_(clock_), backend_(std::make_unique<HeadlessBackend>()) {
  world_.Provide<Engine>(this);
  world_.Provide<time::Clock>(&clock_);
  world_.Provide<time::Routines>(&routines_);
  world_.Provide<input::Pointer>(&pointer_);
  world_.Provide<core::DebugLines>(&debugLines_);
  world_.OnSceneLoaded([this](const std::string&) { clock_.MarkSceneLoaded(); });
}

Engine::~Engine() {
  // Objects go while the engine's systems and services still stand: a component may own or
  // unregister from one of them as it is destroyed.
  world_.Teardown();
}

void Engine::SetBackend(std::unique_ptr<Backend> backend) { backend_ = std::move(backend); }

void Engine::RemoveSystem(System& system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

void Engine::RunFrame(double realDelta) {
  // 1. Input and application notifications.
  clock_.BeginFrame(realDelta);
  backend_->PollEvents(*this);
  pointer_.BeginFrame();
  for (bool paused : pendingPause_) world_.BroadcastAppPause(paused);
  pendingPause_.clear();

  // 2. Physics steps.
  while (clock_.NextPhysicsStep()) {
    world_.RunStarts();
    world_.RunPhysicsStep();
    for (System* s : systems_) s->PhysicsStep(*this);
    routines_.ResumePhysicsStep();
  }
  clock_.EndPhysicsSteps();

  // 3. Frame hooks, routines, tweens and animation.
  world_.RunStarts();
  world_.RunFrame();
  routines_.ResumeFrame();
  for (System* s : systems_) s->Frame(*this);

  // 4. Late hooks.
  world_.RunLateFrame();
  for (System* s : systems_) s->LateFrame(*this);

  // 5. End of frame: destroys, then a scene load.
  routines_.ResumeEndOfFrame();
  world_.EndFrame();

  // 6. Render.
  for (System* s : systems_) s->Render(*this);
  backend_->Present(*this);
}

void Engine::Step() { RunFrame(backend_->NextFrameDelta(*this)); }

int Engine::Run(long maxFrames, double maxSeconds) {
  for (long frames = 0; !Finished(frames, maxFrames, maxSeconds); ++frames) Step();
  Quit();
  return 0;
}

bool Engine::Finished(long frames, long maxFrames, double maxSeconds) const {
  if (quitRequested_ || QuitSignals::received()) return true;
  if (maxFrames > 0 && frames >= maxFrames) return true;
  // Counted in real time, which a headless run simulates at 1/60 s a frame: a paused game
  // (time scale 0) still reaches its limit.
  return maxSeconds > 0 && clock_.realTime() + 1e-9 >= maxSeconds;
}

void Engine::Quit() {
  if (quitDone_) return;
  quitDone_ = true;
  world_.BroadcastAppQuit();
}

Engine* EngineOf(const core::Component& component) { return component.world().Service<Engine>(); }

}  // namespace engine::runtime
