// The board's autoplay runs off a warned area: with every strike aimed at the player, standing
// still is struck down, while the policy, seeing the warning light up a reaction time late,
// gets out from under the hand every time.
#include <gtest/gtest.h>

#include "engine/input/pointer.h"
#include "engine/time/routine.h"
#include "game/match/match_autoplay.h"
#include "tests/game/minigames/cutting_board/board_fixture.h"

namespace {

class CuttingBoardAutoplay : public board_test::BoardTest {
 protected:
  // The player alone on the board, the intro over and every strike at the player's area.
  void LoadAlone(float holdUp) {
    board_test::cb::BoardData b = board_test::SmallBoard();
    b.ChanceTargetPlayer = 100.0f;
    b.TIME_HOLD_UP = holdUp;
    Load(b, 1);
    harness.AdvanceGame(manager->introCameraSeconds() + 1.5);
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
  // Plays until the cook has struck `strikes` times (or 30 s pass); false if the player died.
  bool Survives(int strikes) {
    for (int frame = 0; frame < 30 * 60 && boss->impactCount() < strikes; ++frame) {
      harness.Step();
      if (!C(0).isAlive) return false;
    }
    harness.AdvanceGame(0.3);  // past the last lethal window
    EXPECT_GE(boss->impactCount(), strikes);
    return C(0).isAlive;
  }
};

TEST_F(CuttingBoardAutoplay, StandingStillIsStruckWhereThePolicyRunsOffTheWarnedArea) {
  for (const float holdUp : {0.75f, 0.4f}) {
    SCOPED_TRACE(holdUp);
    LoadAlone(holdUp);
    EXPECT_FALSE(Survives(1)) << "the strike should catch a player who never moves";

    LoadAlone(holdUp);
    StartPolicy();
    EXPECT_TRUE(Survives(6));
    harness.Release();
    harness.Step();
  }
}

}  // namespace
