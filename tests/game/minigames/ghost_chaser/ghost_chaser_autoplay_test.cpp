// The hall's autoplay keeps away from the boss: alone with a boss that hunts nobody else, a
// player who stands still is caught, while the policy, looking at the screen a reaction time
// late, stays out of reach for the whole match.
#include <gtest/gtest.h>

#include "engine/input/pointer.h"
#include "engine/time/routine.h"
#include "game/match/match_autoplay.h"
#include "tests/game/minigames/ghost_chaser/ghost_fixture.h"

namespace {

class HallAutoplay : public ghost_test::HallTest {
 protected:
  void LoadAlone() {
    Load(ghost_test::SmallHall(), 1);
    ASSERT_TRUE(UntilIntroDone());
    harness.AdvanceGame(2.0);  // the camera's flight to the match's view
    manager->StartGame();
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
  // Plays `seconds` of the hunt; false once the player is out.
  bool Survives(double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0); ++frame) {
      harness.Step();
      if (!C(0).isAlive) return false;
    }
    return true;
  }
};

TEST_F(HallAutoplay, StandingStillIsCaughtWhereThePolicyStaysOutOfReach) {
  LoadAlone();
  EXPECT_FALSE(Survives(20.0)) << "the boss should catch a player who never moves";

  LoadAlone();
  StartPolicy();
  EXPECT_TRUE(Survives(25.0));
  harness.Release();
  harness.Step();
}

}  // namespace
