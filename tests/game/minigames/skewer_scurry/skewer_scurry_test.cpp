// The skewer board: which group fires when, how far a skewer reaches, when its line is warned and
// clear again, what it kills, the camera shake, the end of the clock, and the bots' safe blocks.
#include <gtest/gtest.h>

#include <set>

#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"
#include "game/match/character.h"
#include "tests/game/minigames/skewer_scurry/skewer_fixture.h"

namespace {

using namespace skewer_test;
using game::SkewerScurry_Block;
using game::SkewerScurry_Trap;

// Two plain groups on a 6 x 6 board: rows 0 and 2 with columns 0 and 5, rows 3 and 5 with columns 2 and 3.
const char* kTwoGroups =
    R"([{"type": "All", "traps": ["L0", "R2", "T0", "D5"]}, {"type": "All", "traps": ["L3", "R5", "T2", "D3"]}])";
// Parentheses pick the count constructor: six rows of six open blocks, which gives kTwoGroups rows
// and columns 0 to 5 to stand on.
const std::vector<std::string> kOpen6(6, "......");

// Draws directly from randomIndexNoLoop under 60 seeds, 21 picks a seed. The two rules are checked
// apart: the first pick may land on any of the three groups, and a later pick must differ from the
// one before it.
TEST_F(BoardTest, TheFirstGroupComesFromAllAndNoGroupFollowsItself) {
  Load(Board(kOpen6, R"([{"type": "All", "traps": ["L0", "L1", "L2", "L3"]},
                         {"type": "All", "traps": ["R0", "R1", "R2", "R3"]},
                         {"type": "All", "traps": ["T0", "T1", "T2", "T3"]}])"));
  std::set<int> firsts;
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    random.Seed(seed);
    // -1 stands for no group fired yet. Without this reset the last group of the previous seed
    // would be barred from the first pick, and the set of firsts would no longer show a free
    // choice.
    map->indexLastTrapsManagerActive = -1;
    int last = map->randomIndexNoLoop(3);
    firsts.insert(last);
    for (int i = 0; i < 20; ++i) {
      const int next = map->randomIndexNoLoop(3);
      ASSERT_GE(next, 0);
      ASSERT_LT(next, 3);
      EXPECT_NE(next, last);
      EXPECT_EQ(map->indexLastTrapsManagerActive, next);
      last = next;
    }
  }
  EXPECT_EQ(firsts.size(), 3u) << "the first pick may be any group";
  // A board built by hand with a single group keeps firing it rather than drawing from nothing.
  map->indexLastTrapsManagerActive = 0;
  // The last index is 0 and there is only index 0 to draw, so barring a repeat would leave no
  // candidates; the repeat is allowed. With a count of 0 the answer is -1, which callers must not
  // use as an index.
  EXPECT_EQ(map->randomIndexNoLoop(1), 0);
  EXPECT_EQ(map->randomIndexNoLoop(1), 0);
  EXPECT_EQ(map->randomIndexNoLoop(0), -1);
}

// Drives one skewer by hand through Ready and Active, and compares the blocks it warned with the
// place its tip comes to rest, so the warning and the reach are held to the same line.
TEST_F(BoardTest, ASkewerSweepsItsLineUpToTheFirstObstacle) {
  struct Case {
    const char* name;
    const char* skewer;  // the first skewer of group 0
    int warned;          // blocks of its line it warns
    int endRow, endCol;  // the block its tip stops on (-1: one block short of an obstacle on the edge)
  };
  // Row 1 has an obstacle in column 3, row 4 starts with one on the left.
  const std::vector<std::string> rows = {"......", "...#..", "......", "......", "#.....", "......"};
  // Worked on row 1, whose obstacle is in column 3: L1 enters at column 0, warns columns 0, 1 and
  // 2 and stops on column 2. R1 enters at column 5, warns 5 and 4 and stops on 4. The obstacle
  // itself is not warned from either side.
  const std::vector<Case> cases = {
      {"free line reaches the far edge", "L0", 6, 0, 5},
      {"free column from the top reaches the bottom", "T1", 6, 5, 1},
      {"stops before a mid-line obstacle", "L1", 3, 1, 2},
      {"from the far side, stops before the same one", "R1", 2, 1, 4},
      {"first block an obstacle", "L4", 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The other skewers only fill both groups up to four, since a board whose "All" group has
    // fewer is refused. They stay idle here.
    const std::string groups = std::string(R"([{"type": "All", "traps": [")") + c.skewer +
                               R"(", "D5", "T4", "R5"]}, {"type": "All", "traps": ["L2", "R3", "T2", "D0"]}])";
    Load(Board(rows, groups));
    // This skewer alone, so no other line crosses the one it warns.
    SkewerScurry_Trap& t = *G(0).trap(0);
    t.Ready();
    ASSERT_TRUE(RunUntil([&] { return t.isReady; }, 3.0));
    int pulsing = 0;
    for (int r = 0; r < 6; ++r) {
      for (int col = 0; col < 6; ++col) pulsing += B(r, col).isPulsing() ? 1 : 0;
    }
    // The skewer's own list, the pulsing blocks and the map's danger list agree only because a
    // single line is warned. With crossing lines the map's list holds the shared block more than
    // once.
    EXPECT_EQ(static_cast<int>(t.BlocksDanger.size()), c.warned);
    EXPECT_EQ(pulsing, c.warned);
    EXPECT_EQ(static_cast<int>(map->blocksDanger.size()), c.warned);
    t.Active();
    ASSERT_TRUE(RunUntil([&] { return t.isDoneActive; }, 5.0));
    const float tip = t.TipPosXZ();
    if (c.endRow >= 0) {
      ASSERT_TRUE(t.blockTarget);
      EXPECT_EQ(t.blockTarget.get(), &B(c.endRow, c.endCol));
      const glm::vec3 end = B(c.endRow, c.endCol).object().position();
      EXPECT_NEAR(tip, t.isMoveX ? end.x : end.z, 1e-3f);
    } else {
      // With an obstacle on the very first block there is no block to stop on, so the end is
      // derived from the obstacle: one block width back from it, against the direction of travel.
      // For L4 that point lies outside the board's edge.
      EXPECT_FALSE(t.blockTarget);
      ASSERT_TRUE(t.obtacleBlock);
      const glm::vec3 o = t.obtacleBlock->object().position();
      EXPECT_NEAR(tip, o.x - map->widthBlock * static_cast<float>(t.directionMove), 1e-3f);
    }
  }
}

// The group lists seven skewers and names no amount, and four of them fire. Four out of seven can
// be chosen in 35 ways, so six firings that kept giving the same set would point to a choice made
// once and reused.
TEST_F(BoardTest, ARandomGroupFiresFourOfItsSkewersChosenAfreshEachTime) {
  Load(Board(kOpen6, R"([{"type": "Random", "traps": ["L0", "L1", "L2", "L3", "L4", "L5", "T0"]},
                         {"type": "All", "traps": ["R0", "R1", "T2", "D3"]}])"));
  game::SkewerScurry_TrapManager& g = G(0);
  std::set<std::set<const SkewerScurry_Trap*>> choices;
  for (int firing = 0; firing < 6; ++firing) {
    // The full list is copied before the wind-up, so the strike check further down covers all
    // seven skewers even if the draw changes the order of g.traps.
    std::vector<const SkewerScurry_Trap*> all;
    for (auto& t : g.traps) all.push_back(t.get());
    bool ready = false;
    // The callback writes to a local by reference, so the wait below has to see it called before
    // this round of the loop ends.
    g.ReadyTrap([&ready] { ready = true; });
    ASSERT_TRUE(RunUntil([&] { return ready; }, 3.0));
    EXPECT_EQ(g.actingCount(), 4);
    g.ActiveTraps();
    ASSERT_TRUE(RunUntil([&] { return g.isDone; }, 10.0));
    std::set<const SkewerScurry_Trap*> struck;
    for (const SkewerScurry_Trap* t : all) {
      if (t->isDoneActive) struck.insert(t);
    }
    EXPECT_EQ(struck.size(), 4u);
    choices.insert(struck);
    // Forget this firing, so the next one shows only its own skewers.
    for (auto& t : g.traps) t->isDoneActive = false;
  }
  EXPECT_GE(choices.size(), 3u) << "the four should change from one firing to the next";
}

// The wait asks for the third firing to be over as well as counted, so that late shakes would be
// included. Both groups have four skewers: a shake for each skewer would make 12 instead of 3.
TEST_F(BoardTest, EveryFiringShakesTheCameraOnceHoweverManySkewersStrike) {
  LoadStarted(Board(kOpen6, kTwoGroups));
  ASSERT_TRUE(RunUntil([&] { return map->firings() == 3 && !map->isActive; }, 40.0));
  EXPECT_EQ(map->shakes(), 3);
  EXPECT_TRUE(map->isShake);
}

TEST_F(BoardTest, ALineIsClearAgainAsItsSkewerStartsHomeWhileStillLethal) {
  LoadStarted(Board(kOpen6, kTwoGroups), 2);
  game::SkewerScurry_TrapManager* g = nullptr;
  // The group is assigned inside the condition because there may be none yet on the first polls.
  // Once the wait succeeds, g is the group that has finished its wind-up.
  ASSERT_TRUE(RunUntil([&] { return (g = map->currentGroup()) != nullptr && map->isReadyTrap; }, 3.0));
  SkewerScurry_Trap& t = *g->trap(0);
  // The crossing of its first row and first column is listed once for each.
  const int crossR = g == &G(0) ? 0 : 3;
  const int crossC = g == &G(0) ? 0 : 2;
  EXPECT_EQ(Count(map->blocksDanger, B(crossR, crossC)), 2);
  EXPECT_TRUE(B(crossR, crossC).isPulsing());
  // isRotate marks the turn for home. From here until isDoneDeactive the skewer can still kill,
  // although its blocks have already left the danger list; code that picks safe blocks from the
  // lists alone does not see that.
  ASSERT_TRUE(RunUntil([&] { return t.isRotate; }, 5.0)) << "the way home begins";
  EXPECT_FALSE(t.isDoneDeactive);
  EXPECT_TRUE(t.isLethal());
  for (const auto& b : t.BlocksDanger) {
    EXPECT_FALSE(b->isDanger);
    EXPECT_EQ(Count(map->blocksDanger, *b), 0);
    EXPECT_GE(Count(map->blocksClear, *b), 1);
  }
  // The crossing went back once for each of its two lines. The clear list can therefore hold
  // duplicates, and its size is not a number of distinct blocks.
  EXPECT_EQ(Count(map->blocksClear, B(crossR, crossC)), 2);

  // A character stepping onto the line behind the skewer on its way home is eliminated.
  game::Character& victim = C(1);
  // A negative value means no protection is running; 0 would still count as protected and the
  // victim would survive the touch.
  victim.timeUndying = -1.0f;
  const glm::vec3 onLine = t.BlocksDanger.front()->object().position();
  victim.object().SetPosition(onLine + glm::vec3(0.0f, 0.05f, 0.0f));
  harness.StepPhysics(3);
  harness.Step();
  EXPECT_FALSE(victim.isAlive);
  EXPECT_EQ(victim.colliderKillChar, game::ColliderKillChar::HorizontalSlice);
  ASSERT_TRUE(RunUntil([&] { return t.isDoneDeactive; }, 10.0));
  EXPECT_FALSE(t.isLethal());
}

// The clock is set to 0 in the middle of the wind-up. The wind-up itself still completes, so the
// skewers report ready, but no line is warned and the cycle ends without a firing.
TEST_F(BoardTest, TheClockRunningOutDuringAWindUpLightsNothingAndNeverStrikes) {
  LoadStarted(Board(kOpen6, kTwoGroups));
  game::SkewerScurry_TrapManager* g = map->currentGroup();
  ASSERT_NE(g, nullptr);
  harness.AdvanceGame(0.4);
  clock = 0;
  harness.AdvanceGame(6.0);
  EXPECT_TRUE(map->isReadyTrap);
  EXPECT_FALSE(map->isCycling());
  EXPECT_EQ(map->firings(), 0);
  for (int i = 0; i < g->actingCount(); ++i) {
    EXPECT_TRUE(g->trap(i)->isReady);
    EXPECT_FALSE(g->trap(i)->isLethal());
    EXPECT_FALSE(g->trap(i)->isDoneActive);
    for (const auto& b : g->trap(i)->BlocksDanger) EXPECT_FALSE(b->isPulsing());
  }
  EXPECT_TRUE(map->blocksDanger.empty());
}

TEST_F(BoardTest, AfterTheLastFiringOnlyTheNextWindUpRunsAndStaysWoundUp) {
  LoadStarted(Board(kOpen6, kTwoGroups));
  ASSERT_TRUE(RunUntil([&] { return map->firings() == 1; }, 5.0));
  // The time runs out after the first strike has been counted. The cycle goes on as far as the
  // next group's wind-up and ends there, which is why isActive stays true while the count stays at
  // 1.
  clock = 0;
  ASSERT_TRUE(RunUntil([&] { return !map->isCycling(); }, 15.0));
  EXPECT_EQ(map->firings(), 1);
  EXPECT_TRUE(map->isActive) << "the next group wound up and waits";
}

TEST_F(BoardTest, ABotOnAWarnedBlockRunsForTheNearestClearOne) {
  Load(Board(kOpen6, kTwoGroups), 2);
  game::AIBot& b = bot(1);
  // Full intelligence makes the bot take the smart run, which is checked through isRunSmart below.
  b.pointIntelligence = 100;
  b.object().SetPosition(B(0, 2).object().position());
  // The match runs without its cycle: the test warns one block by hand.
  manager->isGameplay_Start = true;
  // The cycle is not running, so the lists are filled by hand. Warning moves a block from the
  // clear list to the danger list, and the bot picks its target from the clear one.
  map->FillListBlocksDangerAndClear();
  map->isActive = true;
  B(0, 2).Warning();
  b.state_New = game::Char_State::Idle;
  harness.StepPhysics(2);
  EXPECT_EQ(b.state_New, game::Char_State::Run);
  EXPECT_TRUE(manager->mind(b).isRunSmart);
  // The steps above may already have given the bot a target. Putting it back on the bot's own
  // place makes sure the block found below comes from the call that follows.
  b.pos_TargetMove = b.object().position();
  manager->SkewerScurryTargetNextBlock(b);
  const SkewerScurry_Block* target = map->NearestBlock(b.pos_TargetMove);
  ASSERT_NE(target, nullptr);
  EXPECT_FALSE(target->isDanger);
  EXPECT_GE(Count(map->blocksClear, *target), 1);
  // The distance is counted in rows plus columns. From row 0, column 2 the blocks at (0,1), (0,3)
  // and (1,2) are all one away, and any of them passes.
  EXPECT_EQ(std::abs(target->row - 0) + std::abs(target->col - 2), 1) << "the nearest clear block";

  // With nothing clear anywhere the bot keeps its target instead of drawing from nothing.
  map->blocksClear.clear();
  const glm::vec3 kept = b.pos_TargetMove;
  for (bool smart : {true, false}) {
    manager->mind(b).isRunSmart = smart;
    manager->SkewerScurryTargetNextBlock(b);
    EXPECT_EQ(b.pos_TargetMove, kept);
  }
}

TEST_F(BoardTest, AWarnedBlockPulsesItsShownBodyAndSettlesBackOnItsOwnColour) {
  Load(Board(kOpen6, kTwoGroups));
  map->FillListBlocksDangerAndClear();
  SkewerScurry_Block& b = B(2, 2);
  engine::render::MeshRenderer* body = b.VisibleBody();
  ASSERT_NE(body, nullptr);
  // A copy, not a reference: the pulse changes the material's colour in place, and the start value
  // is needed to judge the end.
  const glm::vec4 own = body->material.color;
  auto near = [&](const glm::vec4& want) { return glm::distance(body->material.color, want) < 0.02f; };
  b.Warning();
  EXPECT_EQ(Count(map->blocksDanger, b), 1);
  EXPECT_EQ(Count(map->blocksClear, b), 0);
  // Stopping 0.03 s short of the half pulse sets all three checks just before a turning point: at
  // one half the warning colour, at two the tile's own, at three the warning colour again.
  harness.AdvanceGame(SkewerScurry_Block::kPulseHalf - 0.03);
  EXPECT_TRUE(near(b.warnningColor));
  harness.AdvanceGame(SkewerScurry_Block::kPulseHalf);
  EXPECT_TRUE(near(own));
  harness.AdvanceGame(SkewerScurry_Block::kPulseHalf);
  EXPECT_TRUE(near(b.warnningColor)) << "the pulse repeats while warned";
  // Cleared mid-pulse and warned again before the fade ends: the base stays the tile's own colour.
  b.Clear();
  harness.AdvanceGame(0.2);
  b.Warning();
  b.Clear();
  harness.AdvanceGame(4.0 * SkewerScurry_Block::kPulseHalf);
  EXPECT_TRUE(near(own));
  EXPECT_FALSE(b.isPulsing());

  // With both bodies hidden the block is still listed as dangerous but shows nothing.
  SkewerScurry_Block& hidden = B(4, 4);
  // A block has two bodies, and the pulse needs one that is shown. The danger lists must not
  // depend on that, or bots would take a hidden block for a clear one.
  hidden.box_DamMau->object().SetActive(false);
  hidden.box_NhatMau->object().SetActive(false);
  hidden.Warning();
  EXPECT_TRUE(hidden.isDanger);
  EXPECT_EQ(Count(map->blocksDanger, hidden), 1);
  EXPECT_FALSE(hidden.isPulsing());
}

TEST(SkewerBoards, ABoardTheRulesCannotPlayIsLeftOutWithItsFileAndField) {
  // field is a piece of the message expected in the log, so a board refused for some other reason
  // fails its case.
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    const char* groups;
    const char* field;
  };
  // In "swept everywhere" L0, L1 and L2 cover all three rows of the board. The random case draws
  // three of T0, L1, L0 and L2; only the draw without T0 covers everything, and that one possible
  // draw is enough to refuse the board.
  const std::vector<Case> cases = {
      {"one group", kOpen6, R"([{"type": "All", "traps": ["L0", "L1", "L2", "L3"]}])", "at least two groups"},
      {"All with three", kOpen6,
       R"([{"type": "All", "traps": ["L0", "L1", "L2"]}, {"type": "All", "traps": ["R0", "R1", "R2", "R3"]}])",
       "fewer than four skewers"},
      {"Random short", kOpen6,
       R"([{"type": "Random", "amountRandom": 4, "traps": ["L0", "L1"]}, {"type": "All", "traps": ["R0", "R1", "R2", "R3"]}])",
       "draws 4 of only 2"},
      {"off the board", kOpen6,
       R"([{"type": "All", "traps": ["L0", "L1", "L2", "L6"]}, {"type": "All", "traps": ["R0", "R1", "R2", "R3"]}])",
       "stands off the board"},
      {"obstacles only", {"######", "......", "......"},
       R"([{"type": "All", "traps": ["L0", "L1", "L2", "T0"]}, {"type": "All", "traps": ["R1", "R2", "T1", "T2"]}])",
       "line of obstacles only"},
      {"swept everywhere", {"....", "....", "...."},
       R"([{"type": "All", "traps": ["L0", "L1", "L2", "T0"]}, {"type": "All", "traps": ["R1", "R2", "T1", "T2"]}])",
       "leaving nowhere safe"},
      {"a random draw sweeps everything", {"....", "....", "...."},
       R"([{"type": "Random", "amountRandom": 3, "traps": ["T0", "L1", "L0", "L2"]}, {"type": "All", "traps": ["R1", "R2", "T1", "T2"]}])",
       "leaving nowhere safe"},
      {"uneven rows", {"......", "....."}, kTwoGroups, "'rows' 1 differs"},
      {"strange block", {"..x..."}, kTwoGroups, "neither '.' nor '#'"},
      {"unknown side", kOpen6,
       R"([{"type": "All", "traps": ["X0", "L1", "L2", "L3"]}, {"type": "All", "traps": ["R0", "R1", "R2", "R3"]}])",
       "not a side"},
      {"a skewer twice", kOpen6,
       R"([{"type": "All", "traps": ["L1", "L1", "L2", "L3"]}, {"type": "All", "traps": ["R0", "R1", "R2", "R3"]}])",
       "twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::platform::LogCapture logs;
    EXPECT_FALSE(ss::ParseBoard(BoardJson(c.rows, c.groups), "boards/r9_m9.json").has_value());
    // Exactly one line is logged even if more is wrong. The uneven board has two rows, so some
    // skewers of kTwoGroups stand off it too, yet only the rows are reported.
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_TRUE(logs.Contains("boards/r9_m9.json")) << logs.lines().front().text;
    EXPECT_TRUE(logs.Contains(c.field)) << logs.lines().front().text;
  }
  engine::platform::LogCapture logs;
  // JSON cut off in the middle has no field to name, so only the path is expected in the log.
  EXPECT_FALSE(ss::ParseBoard("{\"name\": ", "boards/cut.json").has_value());
  EXPECT_TRUE(logs.Contains("boards/cut.json"));
}

}  // namespace
