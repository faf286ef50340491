// The race's autoplay times the hazards it sees: on a course with one deadly hazard, started at
// several moments of the hazard's cycle, holding the finger down the whole way dies there at
// least once, while the policy waits its moment every time and crosses the line unharmed.
#include <gtest/gtest.h>

#include "engine/input/pointer.h"
#include "engine/time/routine.h"
#include "game/match/match_autoplay.h"
#include "tests/game/minigames/wacky_run/race_fixture.h"

namespace {

using game::WackyRun_HazardType;

struct OneHazard {
  const char* name;
  WackyRun_HazardType type;
  float period;
  int count;
};

class RaceAutoplay : public wacky_test::RaceTest, public ::testing::WithParamInterface<OneHazard> {
 protected:
  game::WackyRun_CourseData Course(float phase) const {
    game::WackyRun_CourseData c = wacky_test::ShortCourse();
    game::WackyRun_HazardData h;
    h.type = GetParam().type;
    h.z = 12.0f;
    h.period = GetParam().period;
    h.count = GetParam().count;
    h.lethalFrom = 0.45f;
    h.lethalTo = 0.75f;
    h.phase = phase;
    c.hazards.push_back(h);
    return c;
  }
  // Runs the started race for up to `seconds`, counting the player's deaths.
  int Deaths(double seconds) {
    int deaths = 0;
    bool alive = true;
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0) && !C(0).isFinish; ++frame) {
      harness.Step();
      if (alive && !C(0).isAlive) ++deaths;
      alive = C(0).isAlive;
    }
    return deaths;
  }
  void StartPolicy() {
    game::AutoplayFinger f;
    f.pointer = &harness.engine().pointer();
    f.world = &harness.world();
    f.start = {270.0f, 300.0f};
    f.manager = manager;
    harness.Press(f.start.x, f.start.y);
    harness.Step();
    game::AutoplayPolicy policy = manager->autoplayPolicy();
    ASSERT_NE(policy, nullptr);
    engine::time::StartRoutine(*manager, policy(f), "autoplay");
  }
};

TEST_P(RaceAutoplay, HoldingDiesAtTheHazardWhereThePolicyCrossesUnharmed) {
  int blindDeaths = 0;
  for (float phase : {0.0f, 0.2f, 0.4f, 0.6f, 0.8f}) {
    LoadStarted(Course(phase));
    harness.Press(270.0f, 300.0f);
    blindDeaths += Deaths(12.0) > 0 ? 1 : 0;
    harness.Release();
    harness.Step();

    LoadStarted(Course(phase));
    StartPolicy();
    EXPECT_EQ(Deaths(25.0), 0) << "phase " << phase;
    EXPECT_TRUE(C(0).isFinish) << "phase " << phase;
    harness.Release();
    harness.Step();
  }
  EXPECT_GE(blindDeaths, 1) << "the hazard should catch a runner that never stops";
}

INSTANTIATE_TEST_SUITE_P(Hazards, RaceAutoplay,
                         ::testing::Values(OneHazard{"wall", WackyRun_HazardType::SlidingWall, 4.5f, 2},
                                           OneHazard{"blade", WackyRun_HazardType::Blade, 3.5f, 3},
                                           OneHazard{"drum", WackyRun_HazardType::Drum, 3.5f, 3},
                                           OneHazard{"sweeper", WackyRun_HazardType::Sweeper, 4.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
