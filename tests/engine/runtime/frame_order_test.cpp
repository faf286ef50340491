// One frame seen from every side at once: the backend, the hooks of objects, routines, a
// system, deferred destroys and a scene load all write into one journal, so two stages that
// swap places show as a different journal.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/harness.h"
#include "engine/time/routine.h"
#include "tests/support/recorder.h"

namespace {

using engine::core::Object;
using engine::core::World;
using engine::runtime::Engine;
using engine::runtime::Harness;
using engine::time::Routine;
using testing_support::Journal;
using testing_support::Recorder;

// Frames of the harness's length; when asked, a poll also reports the application going to the
// background, as a window does when it loses the focus.
class JournalBackend final : public engine::runtime::Backend {
 public:
  explicit JournalBackend(Journal& journal) : journal_(journal) {}
  void PollEvents(Engine& engine) override {
    journal_.push_back("backend:input");
    if (pauseInNextPoll) engine.NotifyPause(true);
    pauseInNextPoll = false;
  }
  double NextFrameDelta(Engine&) override { return engine::runtime::HeadlessBackend::kFrame; }
  void Present(Engine&) override { journal_.push_back("backend:present"); }
  bool headless() const override { return true; }

  bool pauseInNextPoll = false;

 private:
  Journal& journal_;
};

struct JournalSystem final : engine::runtime::System {
  explicit JournalSystem(Journal& journal) : journal(journal) {}
  void PhysicsStep(Engine&) override { journal.push_back("system:step"); }
  void Frame(Engine&) override { journal.push_back("system:frame"); }
  void LateFrame(Engine&) override { journal.push_back("system:late"); }
  void Render(Engine&) override { journal.push_back("system:render"); }
  Journal& journal;
};

// Hears the pause and runs the routines.
struct Listener : Recorder {
  explicit Listener(Journal& journal) : Recorder(journal, "listener"), journal(journal) {}
  void OnAppPause(bool paused) override { journal.push_back(paused ? "listener:pause" : "listener:resume"); }
  Journal& journal;
};

Routine NoteAfterAStep(Journal& journal) {
  co_await engine::time::WaitPhysicsStep();
  journal.push_back("routine:after step");
}
Routine NoteNextFrame(Journal& journal) {
  co_await engine::time::WaitNextFrame();
  journal.push_back("routine:next frame");
}
Routine NoteAtTheEndOfTheFrame(Journal& journal) {
  co_await engine::time::WaitEndOfFrame();
  journal.push_back("routine:end of frame");
}

TEST(FrameOrder, EveryStageOfAFrameRunsInTheWrittenOrder) {
  Journal j;
  JournalSystem system(j);
  Harness h;
  auto owned = std::make_unique<JournalBackend>(j);
  JournalBackend& backend = *owned;
  h.engine().SetBackend(std::move(owned));
  h.engine().AddSystem(system);
  Listener* listener = nullptr;
  Object* doomed = nullptr;
  h.LoadScene("first", [&](World& w) {
    listener = &w.CreateObject("listener").AddComponent<Listener>(j);
    doomed = &w.CreateObject("doomed");
    doomed->AddComponent<Recorder>(j, "doomed");
  });
  h.world().scenes().Register("second", [&](World& w) {
    j.push_back("scene:second built");
    w.CreateObject("next").AddComponent<Recorder>(j, "next");
  });
  // 1/60 s: a frame without a physics step, which starts what the scene made.
  h.Step();
  j.clear();

  // The next frame reaches 2/60 s and so holds one 0.02 s step.
  h.world().CreateObject("late comer").AddComponent<Recorder>(j, "newcomer");
  engine::time::StartRoutine(*listener, NoteAfterAStep(j));
  engine::time::StartRoutine(*listener, NoteNextFrame(j));
  engine::time::StartRoutine(*listener, NoteAtTheEndOfTheFrame(j));
  h.world().Destroy(*doomed);
  h.world().LoadScene("second");
  backend.pauseInNextPoll = true;
  j.clear();  // the newcomer's creation hooks ran at once
  h.Step();
  h.engine().RemoveSystem(system);

  EXPECT_EQ(j, (Journal{
                   // 1. Input, then the pause it reported.
                   "backend:input", "listener:pause",
                   // 2. The step: first-frame hooks of new components, step hooks, systems,
                   //    routines waiting for a step.
                   "newcomer:start", "listener:step", "doomed:step", "newcomer:step", "system:step",
                   "routine:after step",
                   // 3. Frame hooks, routines whose waits ended, systems.
                   "listener:frame", "doomed:frame", "newcomer:frame", "routine:next frame", "system:frame",
                   // 4. Late hooks, then systems.
                   "listener:late", "doomed:late", "newcomer:late", "system:late",
                   // 5. End-of-frame routines, deferred destroys, the scene load.
                   "routine:end of frame", "doomed:disable", "doomed:destroy", "listener:disable",
                   "listener:destroy", "newcomer:disable", "newcomer:destroy", "scene:second built",
                   "next:create", "next:enable",
                   // 6. Systems render, the backend presents.
                   "system:render", "backend:present"}));
}

}  // namespace
