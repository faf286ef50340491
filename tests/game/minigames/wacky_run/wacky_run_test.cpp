// The race controller through the real loop: set-up of lanes and targets, placing that freezes
// at the first finish, bots held in their lanes, revives over the lane at the last checkpoint,
// and the finish run that ends in a celebration facing the camera.
#include <gtest/gtest.h>

#include <set>

#include "game/match/colliders.h"
#include "tests/game/minigames/wacky_run/race_fixture.h"

namespace {

using game::Char_State;
using wacky_test::RaceTest;

class WackyRunTest : public RaceTest {};

TEST_F(WackyRunTest, SetUpNumbersCheckpointsAndSendsBotsDownTheirOwnLanes) {
  Load();
  ASSERT_EQ(manager->characterCount(), 10);
  ASSERT_EQ(manager->listCheckpoint.size(), 3u);
  // The id doubles as the index into the list: the revive test below looks a checkpoint up by it,
  // so numbering must follow list order from 0.
  for (std::size_t i = 0; i < manager->listCheckpoint.size(); ++i)
    EXPECT_EQ(manager->listCheckpoint[i]->idCheckpoint, static_cast<int>(i));
  const float endZ = manager->listCheckpoint.back()->object().position().z;
  // A set drops duplicates, so ten entries at the end prove that no two runners share a starting
  // x.
  std::set<float> lanes;
  for (int k = 0; k < 10; ++k) {
    game::Character& c = C(k);
    EXPECT_EQ(c.object().position(), manager->nodes_Start[static_cast<std::size_t>(k)]) << k;
    lanes.insert(c.posStart.x);
    // Character 0 is the player, with full speed and a fixed run-on of one second. The checks
    // after the continue hold for bots: 95% of the speed and a run-on between 0.8 and 1.2 seconds.
    if (k == 0) {
      EXPECT_FLOAT_EQ(c.speed, manager->speedChar);
      EXPECT_FLOAT_EQ(c.timeRunToWin, 1.0f);
      continue;
    }
    EXPECT_FLOAT_EQ(c.speed, manager->speedChar * 0.95f);
    EXPECT_GE(c.timeRunToWin, 0.8f);
    EXPECT_LE(c.timeRunToWin, 1.2f);
    // Target x is the bot's own start x and target z the last checkpoint's, so the path is a
    // straight line down the lane.
    EXPECT_FLOAT_EQ(bot(k).pos_TargetMove.x, c.posStart.x);
    EXPECT_FLOAT_EQ(bot(k).pos_TargetMove.z, endZ);
  }
  EXPECT_EQ(lanes.size(), 10u);
  // The intro camera starts from the course's own intro position.
  EXPECT_EQ(game::camFollower::ins()->object().localPosition(), manager->pos_CameraIntro);
}

TEST_F(WackyRunTest, PlacingFollowsZAndStopsForGoodOnceTheFirstRunnerCrosses) {
  LoadStarted();
  // Sets z to base + step * i and keeps the lanes. With (2, 1) character 0 stands at z 2 and
  // character 9 at z 11; with (20, -1) they stand at 20 and 11, so the order is reversed.
  auto placeAll = [this](float base, float step) {
    for (int i = 0; i < 10; ++i)
      C(i).object().SetPosition({C(i).posStart.x, 0.05f, base + step * static_cast<float>(i)});
  };
  placeAll(2.0f, 1.0f);
  harness.StepPhysics(1);
  // Places count from 0 for the runner farthest along z, so the last of ten is 9.
  EXPECT_EQ(C(9).top, 0);
  EXPECT_EQ(C(0).top, 9);

  // The finish hook is called directly; character 4 need not be near the line for the freeze to
  // begin.
  C(4).OnTriggerEnter_Finish();
  EXPECT_TRUE(manager->hasCharFinishLine);
  // Taken after the finish and before the reshuffle, so it holds the frozen order that later steps
  // must keep.
  const std::vector<int> before = [this] {
    std::vector<int> t;
    for (int i = 0; i < 10; ++i) t.push_back(C(i).top);
    return t;
  }();
  // The order turns round, a runner dies: nobody's place changes any more.
  placeAll(20.0f, -1.0f);
  // Character 9 held the first place before the finish, so its death would show at once if places
  // were still being worked out.
  C(9).OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  harness.StepPhysics(5);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(C(i).top, before[static_cast<std::size_t>(i)]) << i;
}

TEST_F(WackyRunTest, ABotPushedOutOfItsLaneIsBackOnItsLaneAtTheNextStep) {
  LoadStarted();
  struct Case {
    const char* what;
    Char_State state;
  };
  for (const Case& c :
       {Case{"running", Char_State::Run}, Case{"idle", Char_State::Idle}, Case{"lunging", Char_State::Attack}}) {
    SCOPED_TRACE(c.what);
    game::AIBot& b = bot(3);
    b.state_New = c.state;
    // Both timers outlast the few steps of a case, so the bot does not leave the tested state by
    // itself.
    b.timeRun = b.timeIdle = 5.0f;
    // One step lets the requested state take hold before the push.
    harness.StepPhysics(1);
    const glm::vec3 p = b.object().position();
    b.object().SetPosition(p + glm::vec3(2.0f, 0.0f, 0.0f));
    // The push is both a shift of 2 units and a sideways speed of 15. Correcting the position
    // alone would let the speed carry the bot out again in the following steps.
    b.myRigidbody->SetVelocity({15.0f, 0.0f, 0.0f});
    harness.StepPhysics(1);
    EXPECT_FLOAT_EQ(b.object().position().x, b.posStart.x);
    harness.StepPhysics(10);
    // Over ten further steps a small drift of up to 0.35 is tolerated, whereas the step right
    // after the push must restore x exactly.
    EXPECT_NEAR(b.object().position().x, b.posStart.x, 0.35f);
  }
}

TEST_F(WackyRunTest, AReviveLandsAtHeightTenOverTheLaneAtTheLastCheckpointWithImmunity) {
  LoadStarted();
  struct Case {
    int who;
    int checkpoint;  // -1: none passed
  };
  for (const Case& c : {Case{0, -1}, Case{0, 1}, Case{5, 0}, Case{6, -1}}) {
    SCOPED_TRACE(testing::Message() << "char " << c.who << " checkpoint " << c.checkpoint);
    game::Character& ch = C(c.who);
    ch.idCheckpoint = c.checkpoint;
    // Dying 0.4 beside the lane and at z 17 makes the death spot differ from the expected one, so
    // a revive in place would fail.
    ch.object().SetPosition({ch.posStart.x + 0.4f, 0.05f, 17.0f});
    ch.OnTriggerEnter_Die(game::ColliderKillChar::Smash);
    harness.StepPhysics(1);
    ch.Reborn();
    // With no checkpoint passed the start z is used; otherwise the z of the checkpoint at that
    // index. Case {0, 1} takes the second checkpoint, case {6, -1} the runner's own start.
    const float z = c.checkpoint < 0
                        ? ch.posStart.z
                        : manager->listCheckpoint[static_cast<std::size_t>(c.checkpoint)]->object().position().z;
    EXPECT_EQ(ch.object().position(), glm::vec3(ch.posStart.x, 10.0f, z));
    EXPECT_FLOAT_EQ(ch.timeUndying, 1.5f);
    EXPECT_TRUE(ch.isAlive);
  }
  // A revive of a runner that is not waiting for its own: seven blinks, then no more immunity.
  game::Character& fresh = C(7);
  fresh.idCheckpoint = 0;
  fresh.Reborn();
  // The first 10 is the height of the drop, the second the z of checkpoint 0.
  EXPECT_EQ(fresh.object().position(), glm::vec3(fresh.posStart.x, 10.0f, 10.0f));
  // Immunity begins at 1.5 seconds, so it is still positive after one second and below zero after
  // two.
  harness.AdvanceGame(1.0);
  EXPECT_GT(fresh.timeUndying, 0.0f);
  harness.AdvanceGame(1.0);
  EXPECT_EQ(fresh.blinkCount(), 7);
  EXPECT_LT(fresh.timeUndying, 0.0f);
}

TEST_F(WackyRunTest, PassingACheckpointVolumeSetsTheRevivePoint) {
  LoadStarted();
  game::AIBot& b = bot(2);
  // One unit before checkpoint 0, which lies at z 10; the run time of 10 keeps the bot running
  // through it.
  b.object().SetPosition({b.posStart.x, 0.05f, 9.0f});
  b.state_New = Char_State::Run;
  b.timeRun = 10.0f;
  harness.AdvanceGame(0.6);
  EXPECT_EQ(b.idCheckpoint, 0);
}

TEST_F(WackyRunTest, AFinishedBotRunsOnForItsTimeThenCelebratesFacingTheCamera) {
  LoadStarted();
  game::AIBot& b = bot(6);
  // Set-up leaves a bot's run-on between 0.8 and 1.2 seconds; a fixed value makes the time checks
  // below exact.
  b.timeRunToWin = 1.0f;
  b.object().SetPosition({b.posStart.x, 0.05f, 29.0f});
  b.state_New = Char_State::Run;
  b.timeRun = 10.0f;
  harness.AdvanceGame(0.4);
  ASSERT_TRUE(b.isFinish);
  ASSERT_EQ(manager->listCharsWon.size(), 1u);
  const float zAtLine = b.object().position().z;
  // At most 0.9 seconds have passed since the crossing, less than the run-on of 1.0, so the bot
  // must still be running.
  harness.AdvanceGame(0.5);
  EXPECT_EQ(b.state_Apply, Char_State::Run);
  EXPECT_GT(b.object().position().z, zAtLine + 2.0f);
  // 1.6 seconds in all, and the crossing fell within the first 0.4, so at least 1.2 have passed
  // and the run-on is over.
  harness.AdvanceGame(0.7);
  EXPECT_EQ(b.state_Apply, Char_State::Win);
  EXPECT_NEAR(b.tran_Rotate->eulerAngles().y, 180.0f, 0.5f);
  const glm::vec3 still = b.object().position();
  harness.AdvanceGame(0.5);
  // Celebrating also means standing still: half a second later z has not moved.
  EXPECT_NEAR(b.object().position().z, still.z, 1e-3f);

  // At the end, the finished bot keeps its celebration; the others lose.
  manager->EndGame();
  harness.StepPhysics(2);
  EXPECT_EQ(b.state_Apply, Char_State::Win);
  EXPECT_EQ(C(1).state_Apply, Char_State::Lose);
}

}  // namespace
