// The pointer as the hooks of a frame see it, scripted through the harness.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/runtime/harness.h"

namespace {

using engine::runtime::Harness;

struct PointerProbe : engine::core::Component {
  std::vector<std::string> seen;

 protected:
  void OnFrame() override {
    auto* p = world().Service<engine::input::Pointer>();
    std::string s = (p->pressed() ? "P" : "-") + std::string(p->held() ? "H" : "-") + (p->released() ? "R" : "-");
    s += "@" + std::to_string(static_cast<int>(p->position().x)) + "," +
         std::to_string(static_cast<int>(p->position().y));
    seen.push_back(s);
  }
};

TEST(Harness, ScriptedPointerReachesFrameHooksAsPressedHeldReleased) {
  Harness h;
  PointerProbe* probe = nullptr;
  h.LoadScene("s", [&](engine::core::World& w) { probe = &w.CreateObject("probe").AddComponent<PointerProbe>(); });
  h.Press(100, 200);
  h.Step();
  h.DragTo(150, 260);
  h.Step();
  h.Release();
  h.Step();
  h.Step();
  // A tap within one frame still shows as pressed and released.
  h.Press(5, 5);
  h.Release();
  h.Step();
  EXPECT_EQ(probe->seen,
            (std::vector<std::string>{"PH-@100,200", "-H-@150,260", "--R@150,260", "---@150,260", "P-R@5,5"}));
}

TEST(Harness, AdvancesGameAndRealTimeByWholeFrames) {
  Harness h;
  h.LoadScene("s", [](engine::core::World&) {});
  h.AdvanceGame(1.0);
  EXPECT_EQ(h.clock().frameCount(), 60u);
  EXPECT_EQ(h.clock().physicsStepCount(), 50u);
  h.clock().SetTimeScale(0.0);
  h.AdvanceReal(0.5);
  EXPECT_EQ(h.clock().frameCount(), 90u);
  EXPECT_NEAR(h.clock().gameTime(), 1.0, 1e-9);
  EXPECT_NEAR(h.clock().realTime(), 1.5, 1e-9);
}

}  // namespace

namespace {

// A component that owns a system, as a demo scene owning its own physics might.
struct OwnsASystem : engine::core::Component {
  struct Counter : engine::runtime::System {
    int frames = 0;
    void Frame(engine::runtime::Engine&) override { ++frames; }
  };
  Counter counter;
  int* framesSeenAtDestruction = nullptr;
  ~OwnsASystem() override {
    // Runs while the engine is being destroyed: its systems and clock must still stand.
    auto* engine = engine::runtime::EngineOf(*this);
    *framesSeenAtDestruction = static_cast<int>(engine->clock().frameCount());
    engine->RemoveSystem(counter);
  }
};

TEST(EngineTeardown, ObjectsAreFreedWhileTheEngineStillStands) {
  int seen = -1;
  {
    Harness h;
    h.LoadScene("s", [&](engine::core::World& w) {
      auto& owner = w.CreateObject("owner").AddComponent<OwnsASystem>();
      owner.framesSeenAtDestruction = &seen;
      h.engine().AddSystem(owner.counter);
    });
    h.Step(3);
  }
  EXPECT_EQ(seen, 3);
}

}  // namespace
