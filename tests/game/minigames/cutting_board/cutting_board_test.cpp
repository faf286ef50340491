// The cutting board on a small board without screens: where the cook strikes (51 draws in 100
// near the player, the rest near a bot alive or not, ties to the later area), one strike from the
// raised hand to the lifted one, the fifth of a second in which the struck area kills, the end
// that stops the cook and puts a lethal volume out, the skins, the bots' set-up, the hand
// sequencer and the shipped boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <set>

#include "engine/platform/log.h"
#include "engine/render/camera_shake.h"
#include "game/match/colliders.h"
#include "tests/game/minigames/cutting_board/board_fixture.h"

namespace {

using board_test::BoardTest;
using game::Game9_BossController;
using game::OnTheCuttingBoard_AttackArea;
namespace cb = game::cutting_board;

TEST_F(BoardTest, FiftyOneDrawsInAHundredAimNearThePlayerAndTheRestNearABotAliveOrNot) {
  Load();
  ASSERT_EQ(manager->characterCount(), 4);
  for (const bool botsDead : {false, true}) {
    SCOPED_TRACE(botsDead ? "bots dead" : "bots alive");
    if (botsDead) {
      for (int i = 1; i < 4; ++i) C(i).OnTriggerEnter_Die(game::ColliderKillChar::Smash);
    }
    ASSERT_TRUE(C(0).isAlive);
    int player = 0;
    for (int roll = 0; roll < 100; ++roll) {
      const game::Character* ref = boss->ReferenceFor(roll, 2);
      ASSERT_NE(ref, nullptr);
      if (ref == &C(0)) {
        ++player;
      } else {
        EXPECT_EQ(ref, &C(2)) << "roll " << roll;
      }
    }
    EXPECT_EQ(player, 51);
  }
  // Nobody alive at all: the player is the reference whatever the draw.
  C(0).OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  EXPECT_EQ(boss->ReferenceFor(99, 3), &C(0));
}

TEST_F(BoardTest, DrawnStrikesStillGoForTheAreasOfDeadBots) {
  Load();
  // The player on the front left (the cook's right), every bot dead on the back right.
  Stand(0, Right(1).object().position());
  for (int i = 1; i < 4; ++i) {
    Stand(i, Left(0).object().position());
    C(i).OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  }
  int nearPlayer = 0, nearBots = 0;
  for (int n = 0; n < 1000; ++n) {
    boss->CalculateTarget();
    ASSERT_TRUE(boss->targetArea);
    ASSERT_EQ(boss->target.get(), boss->targetArea->interactObj.get());
    if (boss->targetArea.get() == &Right(1)) ++nearPlayer;
    if (boss->targetArea.get() == &Left(0)) ++nearBots;
  }
  EXPECT_EQ(nearPlayer + nearBots, 1000);
  EXPECT_NEAR(nearPlayer, 510, 50);
  EXPECT_NEAR(nearBots, 490, 50);
}

TEST_F(BoardTest, OfEquallyNearAreasTheLaterInTheScanIsStruck) {
  Load();
  const glm::vec3 l0 = Left(0).object().position(), l1 = Left(1).object().position();
  const glm::vec3 r0 = Right(0).object().position();
  struct Case {
    const char* what;
    glm::vec3 at;
    OnTheCuttingBoard_AttackArea* expected;
  };
  const Case cases[] = {{"between two left areas", (l0 + l1) * 0.5f, &Left(1)},
                        {"between a left and a right area", (l0 + r0) * 0.5f, &Right(0)},
                        {"nearer the first", l0 * 0.9f + l1 * 0.1f, &Left(0)}};
  for (const Case& c : cases) EXPECT_EQ(boss->NearestArea(c.at), c.expected) << c.what;
}

TEST_F(BoardTest, AStrikeRaisesTheHandLightsTheAreaSlamsItHoldsAndLifts) {
  Load();
  boss->isToolInteraction = true;  // always the first left area
  OnTheCuttingBoard_AttackArea& area = Left(0);
  manager->StartGame();
  ASSERT_FALSE(area.DangerAlert->activeSelf());
  // The warning waits for the raised hand, then the hand waits TIME_HOLD_UP before it falls.
  ASSERT_TRUE(StepUntil([&] { return boss->isDoneHandUp; }, 5.0));
  harness.Step();
  EXPECT_TRUE(area.DangerAlert->activeSelf());
  const int hand = boss->interactionSystem->FindEffector("LeftHand");
  harness.AdvanceGame(boss->TIME_HOLD_UP - 0.1);
  EXPECT_EQ(boss->interactionSystem->phase(hand), engine::anim::ReachSolver::Phase::Idle);
  EXPECT_FALSE(Lethal(area));
  // Down onto the area's pose for the left hand: impact, dust, shake, lethal volume.
  ASSERT_TRUE(StepUntil([&] { return boss->impactCount() == 1; }, 2.0));
  EXPECT_TRUE(boss->isTouchGround);
  EXPECT_TRUE(Lethal(area));
  EXPECT_TRUE(area.smokeGroundImpact->isPlaying());
  EXPECT_TRUE(harness.world().Service<engine::render::CameraShake>()->isShaking());
  const engine::core::Object& pose = area.interactTarget_Left->object();
  const engine::core::Object* palm = boss->interactionSystem->effector(hand)->end.get();
  EXPECT_LT(glm::distance(palm->position(), pose.position()), 0.01f);
  // Held there through TIME_HOLD_DOWN, then lifted and the warning put out.
  harness.AdvanceGame(boss->TIME_HOLD_DOWN - 0.05);
  EXPECT_TRUE(boss->interactionSystem->IsPaused(hand));
  EXPECT_LT(glm::distance(palm->position(), pose.position()), 0.01f);
  harness.AdvanceGame(0.1);
  EXPECT_FALSE(area.DangerAlert->activeSelf());
  EXPECT_EQ(boss->interactionSystem->phase(hand), engine::anim::ReachSolver::Phase::Returning);
  EXPECT_EQ(boss->strikeCount(), 1);
  ASSERT_TRUE(StepUntil([&] { return boss->strikeCount() == 2; }, 3.0)) << "the next strike follows the rest";
}

// Who dies of one impact: standing in the area as it switches on, walking in during its fifth of
// a second, walking in just after, standing next to it.
TEST_F(BoardTest, InsideDuringTheFifthOfASecondDiesAndEnteringJustAfterDoesNot) {
  Load(board_test::SmallBoard(), 5);
  boss->isToolInteraction = true;
  OnTheCuttingBoard_AttackArea& area = Left(0);
  const glm::vec3 in = area.object().position();
  const glm::vec3 out = Left(1).object().position();
  Stand(0, Right(1).object().position());
  Stand(1, in);   // inside when it switches on
  Stand(2, out);  // walks in 0.1 s after the impact
  Stand(3, out);  // walks in 0.25 s after
  Stand(4, out);  // stays out
  manager->StartGame();
  ASSERT_TRUE(StepUntil([&] { return boss->impactCount() == 1; }, 6.0));
  ASSERT_TRUE(Lethal(area));
  harness.AdvanceGame(0.1);
  EXPECT_TRUE(Lethal(area));
  C(2).object().SetPosition({in.x, 0.45f, in.z});
  harness.AdvanceGame(0.15);
  EXPECT_FALSE(Lethal(area)) << "off after TIME_OFF_TRIGGER";
  C(3).object().SetPosition({in.x + 0.4f, 0.45f, in.z});
  harness.AdvanceGame(0.3);
  EXPECT_FALSE(C(1).isAlive);
  EXPECT_EQ(C(1).colliderKillChar, game::ColliderKillChar::Smash);
  EXPECT_FALSE(C(2).isAlive);
  EXPECT_TRUE(C(3).isAlive);
  EXPECT_TRUE(C(4).isAlive);
  EXPECT_TRUE(C(0).isAlive);
}

TEST_F(BoardTest, TheEndStopsTheCookWhereHeIsAndPutsOutAVolumeJustSwitchedOn) {
  Load();
  boss->isToolInteraction = true;
  OnTheCuttingBoard_AttackArea& area = Left(0);
  Stand(0, Right(1).object().position());
  manager->StartGame();
  ASSERT_TRUE(StepUntil([&] { return boss->impactCount() == 1; }, 6.0));
  ASSERT_TRUE(Lethal(area));
  manager->EndGame();
  EXPECT_TRUE(manager->isGameplay_End);
  EXPECT_FALSE(Lethal(area)) << "nothing would switch it off any more";
  // A bot walking in afterwards survives, and the cook strikes no more.
  Stand(1, area.object().position());
  harness.AdvanceGame(5.0);
  EXPECT_TRUE(C(1).isAlive);
  EXPECT_FALSE(Lethal(area));
  EXPECT_EQ(boss->strikeCount(), 1);
  EXPECT_EQ(boss->impactCount(), 1);
}

TEST_F(BoardTest, AReplacementSkinStandsAndFacesAsTheFirstAndBringsItsHandPoses) {
  Load();
  const game::OnTheCuttingBoard_RefBoss* first = boss->model();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->bossId, Game9_BossController::Tallma);
  const glm::vec3 at = first->object().position();
  const glm::quat facing = first->object().rotation();
  // The cook faces the board (his front is -z in the model).
  EXPECT_NEAR(glm::dot(facing * glm::vec3(0, 0, -1), glm::vec3(0, 0, -1)), 1.0f, 1e-4f);
  const glm::quat flatPose = Left(0).interactTarget_Left->object().rotation();

  boss->skin = Game9_BossController::Gaunto;
  boss->ChangeSkin();
  const game::OnTheCuttingBoard_RefBoss* second = boss->model();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->bossId, Game9_BossController::Gaunto);
  EXPECT_LT(glm::distance(second->object().position(), at), 1e-4f);
  EXPECT_GT(std::abs(glm::dot(second->object().rotation(), facing)), 0.99999f) << "the replacement turns away";
  EXPECT_EQ(boss->anim.get(), second->anim.get());
  EXPECT_EQ(boss->interactionSystem.get(), second->interactionSys.get());
  // Gaunto's own hand poses replace the board's, one per area, for the hand that strikes it.
  for (OnTheCuttingBoard_AttackArea* a : {&Left(0), &Left(1), &Right(0), &Right(1)}) {
    const auto& pose = a->isLeft ? a->interactTarget_Left : a->interactTarget_Right;
    ASSERT_TRUE(pose);
    EXPECT_FALSE(a->isLeft ? a->interactTarget_Right : a->interactTarget_Left);
    EXPECT_EQ(a->interactObj->object().childCount(), 1u);
    EXPECT_LT(std::abs(glm::dot(pose->object().rotation(), flatPose)), 0.99f) << "still the flat slap";
  }
}

TEST_F(BoardTest, ABoardOfTheOtherSkinWearsItFromTheStartWithItsOwnTimings) {
  board_test::cb::BoardData b = board_test::SmallBoard();
  b.skin = Game9_BossController::Gaunto;
  b.spdSmash = 2.5f;
  Load(b);
  ASSERT_NE(boss->model(), nullptr);
  EXPECT_EQ(boss->model()->bossId, Game9_BossController::Gaunto);
  EXPECT_FLOAT_EQ(boss->interactionSystem->interactionSpeed, 2.5f);
  EXPECT_FLOAT_EQ(boss->interactionSystem->resetToDefaultsSpeed, 2.5f);
  // Only one cook stands there.
  EXPECT_EQ(boss->object().childCount(), 1u);
}

TEST_F(BoardTest, BotsWearTheirSlotsBodyRunSlowerAndPickTargetsOnTheBoard) {
  Load(board_test::SmallBoard(), 5);
  const engine::core::Object& board = *map->Board;
  for (int k = 1; k < 5; ++k) {
    game::AIBot& bot = *C(k).aiBot;
    EXPECT_FLOAT_EQ(bot.speed, manager->speedChar * 0.9f);
    EXPECT_FLOAT_EQ(bot.speedBack, manager->speedDamagedChar * 1.2f);
    EXPECT_EQ(C(k).modelChar->idSkin_Full, -1);
    for (int n = 0; n < 50; ++n) {
      manager->OnTheCuttingBoardTargetNextPosMove(bot);
      const glm::vec3 d = bot.pos_TargetMove - board.position();
      EXPECT_LE(std::abs(d.x), board.localScale().x * 0.5f + 1e-4f);
      EXPECT_LE(std::abs(d.z), board.localScale().z * 0.5f + 1e-4f);
    }
  }
  EXPECT_FLOAT_EQ(C(0).speedBack, manager->speedDamagedChar * 1.2f);
}

TEST_F(BoardTest, TheHandSequencerWindsUpStrokesAcrossAnAreaOfItsSideAndGoesBackToItsAnchor) {
  Load();
  // The cook's own clips do not drive a sequencer: one is fitted here, on his rig, without clips.
  auto& seq = boss->model()->object().AddComponent<game::CuttingOnTheBoard_AnimEventBoss>();
  seq.rig1 = boss->fullBodyIK;
  engine::anim::ReachSolver& rig = *boss->fullBodyIK;
  const int right = rig.FindEffector("RightHand");
  const int left = rig.FindEffector("LeftHand");
  engine::core::World& w = harness.world();
  seq.rigHandRight = rig.effector(right)->end;
  seq.rigHandLeft = rig.effector(left)->end;
  seq.targetRight = &w.CreateObject("targetRight");
  seq.targetLeft = &w.CreateObject("targetLeft");
  seq.diemNeo_TayPhai = &w.CreateObject("anchorRight");
  seq.diemNeo_TayTrai = &w.CreateObject("anchorLeft");
  seq.diemNeo_TayPhai->SetPosition({-3.0f, 4.0f, 6.0f});
  seq.diemNeo_TayTrai->SetPosition({3.0f, 4.0f, 6.0f});
  rig.SetRigTarget(right, seq.targetRight.get());
  rig.SetRigTarget(left, seq.targetLeft.get());

  seq.Dap_Tay(true);
  EXPECT_TRUE(seq.isOnRightHand);
  EXPECT_FALSE(seq.isDoneAnAttack);
  EXPECT_FLOAT_EQ(rig.rigWeight, 0.0f);
  EXPECT_EQ(seq.rightIdlePos, seq.rigHandRight->position());
  seq.OnEndLoadingHand(true);
  harness.AdvanceGame(seq.timeHoldToAttack - 0.1);
  EXPECT_FLOAT_EQ(rig.rigWeight, 0.0f);
  harness.AdvanceGame(0.1 + seq.timeAnim_Attack * 0.5 + 0.05);
  EXPECT_FLOAT_EQ(rig.rigWeight, 1.0f);
  EXPECT_LT(glm::distance(seq.targetLeft->position(), seq.diemNeo_TayTrai->position()), 1e-4f) << "the other hand rests";
  // The stroke ends past the centre of one of the right hand's areas.
  harness.AdvanceGame(seq.timeAnim_Attack);
  bool overAnArea = false;
  for (const auto& a : map->areasAttackRight) {
    const glm::vec3 end = a->object().position() + glm::vec3(0.0f, 0.0f, seq.offSet_HandToFinger);
    overAnArea = overAnArea || glm::distance(seq.targetRight->position(), end) < 1e-3f;
  }
  EXPECT_TRUE(overAnArea);
  EXPECT_NEAR(glm::distance(rig.effector(right)->end->position(), seq.targetRight->position()), 0.0f, 0.05f)
      << "the hand follows its target";
  harness.AdvanceGame(seq.timeHoldToReverseAttack + seq.timeAnim_Attack + 0.1);
  EXPECT_TRUE(seq.isDoneAnAttack);
  EXPECT_LT(glm::distance(seq.targetRight->position(), seq.diemNeo_TayPhai->position()), 1e-3f);
}

TEST(CuttingBoards, EveryShippedBoardLoadsTheCatalogueNamesThemAllAndTheCookReachesEveryArea) {
  const std::vector<cb::BoardData> boards = cb::LoadBoards(cb::BoardsDir());
  std::set<std::string> names;
  for (const cb::BoardData& b : boards) names.insert(b.name);
  for (int r = 0; r < 5; ++r) {
    for (int m = 0; m < 2; ++m) {
      EXPECT_TRUE(names.count("OnTheCuttingBoard_r" + std::to_string(r) + "_m" + std::to_string(m))) << r << " " << m;
    }
  }
  for (const cb::BoardData& b : boards) {
    SCOPED_TRACE(b.name);
    const std::vector<cb::AreaLayout> areas = cb::AreaLayouts(b);
    ASSERT_EQ(static_cast<int>(areas.size()), b.columns * b.rows);
    EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [](const auto& a) { return a.isLeft; }));
    EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [](const auto& a) { return !a.isLeft; }));
    EXPECT_EQ(cb::StartPoints(b, 10).size(), 10u);
  }
}

class CuttingBoardLoader : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(CuttingBoardLoader, ABadFileIsLeftOutNamingTheField) {
  // A file of its own: the cases run side by side.
  const std::string file = "board_bad_" + std::to_string(getpid()) + "_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
  std::string safe = file;
  std::replace(safe.begin(), safe.end(), '/', '_');
  const std::string path = ::testing::TempDir() + "/" + safe;
  {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(GetParam().first, f);
    std::fclose(f);
  }
  engine::platform::LogCapture logs;
  EXPECT_FALSE(cb::LoadBoard(path).has_value());
  ASSERT_EQ(logs.lines().size(), 1u);
  EXPECT_TRUE(logs.Contains(GetParam().second));
  EXPECT_TRUE(logs.Contains(safe));
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CuttingBoardLoader,
    ::testing::Values(std::pair{"{\"width\": 10}", "'name'"}, std::pair{"{\"name\": \"b\", \"rows\": 0}", "'rows'"},
                      std::pair{"{\"name\": \"b\", \"width\": 40}", "'width'"},
                      std::pair{"{\"name\": \"b\", \"skin\": \"Nobody\"}", "'skin'"},
                      std::pair{"{\"name\": \"b\", \"spdSmash\": \"fast\"}", "'spdSmash'"},
                      std::pair{"{\"name\": \"b\", \"gap\": 1.0, \"width\": 4, \"columns\": 6}", "'gap'"}),
    [](const auto& info) {
      std::string field(info.param.second);
      return field.substr(1, field.size() - 2);
    });

}  // namespace
