// Routines and time: waits, the time scale, physics-step counts, owners that die or sleep.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "engine/time/routine.h"
#include "engine/time/timer.h"

namespace {

using engine::core::Component;
using engine::core::Object;
using engine::core::World;
using engine::runtime::Harness;
using namespace engine::time;

struct Owner : Component {};

// Every test gets its own harness and a scene with one object, whose component owns the routines
// under test.
class RoutinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pointer does not own the component; it holds good only while the object is alive, so a
    // test that destroys the object must not use it afterwards.
    h.LoadScene("s", [this](World& w) { owner = &w.CreateObject("owner").AddComponent<Owner>(); });
  }
  Harness h;
  Owner* owner = nullptr;
};

TEST_F(RoutinesTest, TimeScaleZeroFreezesGameTimeWaitsButNotRealTimeWaits) {
  int game = 0;
  int real = 0;
  // The counter goes in as a parameter because a coroutine keeps its parameters, while captures
  // live in the lambda object. That temporary is gone after this statement, so a captured
  // reference would dangle once the routine resumes.
  StartRoutine(*owner, [](int& n) -> Routine {
    co_await WaitSeconds(1.0);
    ++n;
  }(game));
  StartRoutine(*owner, [](int& n) -> Routine {
    co_await WaitRealSeconds(1.0);
    ++n;
  }(real));
  h.clock().SetTimeScale(0.0);
  // The count is compared with this baseline, so steps run before the freeze do not matter.
  const auto steps = h.clock().physicsStepCount();
  h.AdvanceReal(2.0);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(h.clock().physicsStepCount(), steps);  // nor do physics steps run
  h.clock().SetTimeScale(1.0);
  h.AdvanceGame(1.0);
  EXPECT_EQ(game, 1);
}

TEST(Clock, PhysicsStepsOverASpanOfFrames) {
  struct Case {
    double scale;
    int frames;
    std::uint64_t steps;
  };
  // The counts follow from a physics step of 0.02 s. One frame of 1/60 s is too short for a step,
  // two frames (0.033 s) hold one, and 60 frames make 1 s, or 50 steps. At scale 0.5 the same 60
  // frames hold 25.
  const Case cases[] = {{1.0, 60, 50}, {1.0, 1, 0},   {1.0, 2, 1}, {1.0, 600, 500},
                        {0.5, 60, 25}, {2.0, 30, 50}, {0.0, 60, 0}};
  for (const auto& c : cases) {
    // Time left over from a frame carries into the next, so each row needs a fresh clock.
    Clock clock;
    clock.SetTimeScale(c.scale);
    std::uint64_t steps = 0;
    for (int i = 0; i < c.frames; ++i) {
      clock.BeginFrame(1.0 / 60.0);
      while (clock.NextPhysicsStep()) ++steps;
    }
    EXPECT_EQ(steps, c.steps) << "scale " << c.scale << ", " << c.frames << " frames";
  }
  // A stalled frame is capped, not paid back with a burst of steps.
  Clock clock;
  // Uncapped, 5 s would owe 250 steps of 0.02 s. The 16 steps allowed amount to about a third of a
  // second, while real time still counts the full 5 s.
  clock.BeginFrame(5.0);
  int steps = 0;
  while (clock.NextPhysicsStep()) ++steps;
  EXPECT_EQ(steps, 16);
  EXPECT_DOUBLE_EQ(clock.realTime(), 5.0);
}

TEST_F(RoutinesTest, ScheduleWithDelayZeroRunsOnTheNextFrameAndDiesWithItsOwner) {
  int ran = 0;
  Timer::Schedule(*owner, 0.0, [&] { ++ran; });
  EXPECT_EQ(ran, 0);  // never inside the call
  h.Step();
  EXPECT_EQ(ran, 1);

  // The owner is destroyed before the 0.5 s are up, so the callback is dropped and the count stays
  // at 1.
  Timer::Schedule(*owner, 0.5, [&] { ++ran; });
  h.world().Destroy(owner->object());
  h.AdvanceGame(1.0);
  EXPECT_EQ(ran, 1);
}

TEST_F(RoutinesTest, DeactivatingTheOwnerStopsItsRoutinesForGood) {
  int ticks = 0;
  // The body runs inside the start call up to its first wait, which gives the first tick; three
  // frames then bring it to 4.
  auto handle = StartRoutine(*owner, [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await WaitNextFrame();
    }
  }(ticks));
  h.Step(3);
  EXPECT_EQ(ticks, 4);
  owner->object().SetActive(false);
  h.Step();
  owner->object().SetActive(true);
  h.Step(3);
  EXPECT_EQ(ticks, 4);
  // The routine is removed, not paused, so activating the owner again finds nothing to resume.
  EXPECT_FALSE(h.engine().routines().IsRunning(handle));
  EXPECT_EQ(h.engine().routines().count(), 0u);
}

TEST_F(RoutinesTest, DeactivatingAnAncestorStopsTheRoutinesBelowIt) {
  Object& parent = h.world().CreateObject("parent");
  auto& child = h.world().CreateObject("child", &parent).AddComponent<Owner>();
  int ticks = 0;
  StartRoutine(child, [](int& n) -> Routine {
    for (;;) {
      co_await WaitSeconds(0.1);
      ++n;
    }
  }(ticks));
  // Waits end at 0.1 s and 0.2 s; the third would end at 0.3 s, after the parent is switched off.
  h.AdvanceGame(0.25);
  EXPECT_EQ(ticks, 2);
  parent.SetActive(false);
  parent.SetActive(true);  // within the same frame: still stopped
  h.AdvanceGame(1.0);
  EXPECT_EQ(ticks, 2);
}

TEST_F(RoutinesTest, ARoutineThatStopsItselfRunsOnUntilItsNextWait) {
  std::vector<int> seen;
  // The handle is passed by reference because the first pass of the body runs before the
  // assignment below happens. The body reads it only when i is 1, a frame later, when it has been
  // set.
  RoutineHandle self;
  self = StartRoutine(*owner, [](std::vector<int>& out, RoutineHandle& me, Owner& o) -> Routine {
    for (int i = 0;; ++i) {
      out.push_back(i);
      if (i == 1) {
        StopRoutine(o, me);
        out.push_back(100);  // still runs
      }
      co_await WaitNextFrame();
    }
  }(seen, self, *owner));
  h.Step(5);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 100}));
}

TEST_F(RoutinesTest, WaitsEndingInOneFrameResumeInThatFrameInStartOrder) {
  std::vector<std::string> order;
  auto waiter = [](std::vector<std::string>& out, std::string name, double s) -> Routine {
    co_await WaitSeconds(s);
    out.push_back(name);
  };
  StartRoutine(*owner, waiter(order, "a", 0.5));
  StartRoutine(*owner, waiter(order, "b", 0.5));
  // This wait is the shortest but starts last. All three end within the same frame, so start order
  // decides and not the due time.
  StartRoutine(*owner, waiter(order, "c", 0.49));
  h.AdvanceGame(0.45);
  h.Step(2);  // 29/60 s: short of every wait
  EXPECT_TRUE(order.empty());
  h.Step();  // 30/60 s covers 0.49 s and 0.5 s alike
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RoutinesTest, NestedRoutinesPredicatesStepsAndEndOfFrame) {
  std::vector<std::string> out;
  bool flag = false;
  auto inner = [](std::vector<std::string>& o) -> Routine {
    o.push_back("inner start");
    co_await WaitPhysicsStep();
    o.push_back("inner after step");
  };
  // The inner lambda is passed by value, so the outer routine holds its own copy for as long as it
  // runs.
  StartRoutine(*owner, [](std::vector<std::string>& o, bool& f, decltype(inner) in) -> Routine {
    // Awaiting a routine runs it at once up to its own first wait, so "inner start" is there
    // before any frame.
    co_await in(o);
    o.push_back("outer after inner");
    co_await WaitUntil([&f] { return f; });
    o.push_back("flag seen");
    co_await WaitEndOfFrame();
    o.push_back("end of frame");
  }(out, flag, inner));
  EXPECT_EQ(out, (std::vector<std::string>{"inner start"}));
  // One physics step finishes the inner routine and carries the outer one on to its predicate
  // wait.
  h.StepPhysics(1);
  EXPECT_EQ(out.back(), "outer after inner");
  // The flag is still false, so two more frames add nothing to the three entries.
  h.Step(2);
  EXPECT_EQ(out.size(), 3u);
  flag = true;
  h.Step();
  EXPECT_EQ(out.back(), "end of frame");  // the same frame as the flag
}

TEST_F(RoutinesTest, AFailureInsideARoutineIsLoggedAndEndsOnlyThatRoutine) {
  int survivor = 0;
  StartRoutine(
      *owner,
      []() -> Routine {
        co_await WaitNextFrame();
        throw std::runtime_error("broken wave");
      }(),
      "I_Waves");
  // This routine starts after the failing one, so it would miss frames if the exception cut the
  // update short.
  StartRoutine(*owner, [](int& n) -> Routine {
    for (;;) {
      co_await WaitNextFrame();
      ++n;
    }
  }(survivor));
  engine::platform::LogCapture log;
  h.Step(3);
  // The line carries the name given at the start, then the component type and the object name.
  EXPECT_TRUE(log.Contains("Lỗi I_Waves:broken wave (in Owner on 'owner')"));
  EXPECT_EQ(survivor, 3);
}

TEST_F(RoutinesTest, StartingOnAnInactiveOwnerIsAnError) {
  owner->object().SetActive(false);
  engine::platform::LogCapture log;
  bool ran = false;
  auto handle = StartRoutine(*owner, [](bool& r) -> Routine {
    r = true;
    co_return;
  }(ran));
  // The body is not entered at all, unlike on an active owner, where its first part runs inside
  // the call.
  EXPECT_FALSE(handle);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(log.Contains("not active"));
}

}  // namespace
