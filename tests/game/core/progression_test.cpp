// What is played next and how difficulty moves: the rotation with its boss skips, the rank and
// map derivations, the ladder length, the map advance, the loss adjustment and the ladder
// completion.
#include <gtest/gtest.h>

#include "game/core/progression.h"
#include "tests/game/spine_fixture.h"

namespace {

using game::GameSave;
using game::Minigame;
using M = game::Minigame;

TEST(Rotation, WrapsAndPassesOverTheBossesWhileTheyAreOff) {
  struct Case {
    std::vector<Minigame> rotation;
    int index;
    // With bosses off, GhostChaser and OnTheCuttingBoard are passed over: from index 0 in the
    // rotation of four, 1 and 2 are skipped and Slither at 3 is played. With bosses on, the same
    // start simply gives index 1.
    bool bosses;
    Minigame next;
    int indexAfter;
  } cases[] = {
      {{M::WackyRun, M::SnakeBlock, M::PlatformPush, M::HitAndRun}, 3, false, M::WackyRun, 0},
      {{M::WackyRun}, -1, false, M::WackyRun, 0},
      {{M::SkewerScurry, M::GhostChaser, M::OnTheCuttingBoard, M::Slither}, 0, false, M::Slither, 3},
      {{M::SkewerScurry, M::GhostChaser, M::OnTheCuttingBoard, M::Slither}, 0, true, M::GhostChaser, 1},
      {{M::SkewerScurry, M::GhostChaser, M::OnTheCuttingBoard, M::Slither}, 1, true, M::OnTheCuttingBoard, 2},
      // Only bosses: two skips, and the third draw is played whatever it is.
      {{M::GhostChaser, M::OnTheCuttingBoard}, -1, false, M::GhostChaser, 0},
      // A stored index beyond a rotation that shrank starts over.
      {{M::WackyRun, M::SnakeBlock}, 9, false, M::WackyRun, 0},
  };
  for (const Case& c : cases) {
    GameSave s;
    s.idRandomMinigame = c.index;
    // Raised beforehand, so the check below proves that drawing a minigame clears it.
    s.isRandomMinigameNext = true;
    EXPECT_EQ(game::NextInRotation(s, c.rotation, c.bosses), c.next) << c.index;
    EXPECT_EQ(s.idRandomMinigame, c.indexAfter);
    EXPECT_FALSE(s.isRandomMinigameNext);
  }
  GameSave s;
  // An empty rotation gives None and leaves the index of a fresh save at -1.
  EXPECT_EQ(game::NextMinigame(s, {}), M::None);
  EXPECT_EQ(s.idRandomMinigame, -1);
}

TEST(Rank, IsTheCeilingOfDifficultyLessAHundredthClampedOrTheOverride) {
  struct Case {
    float difficulty;
    // -1 means no override. 0 is a real one and beats a difficulty of 2.5, and 9 is clamped to 4.
    int override_;
    int rank;
  } cases[] = {{1.0f, -1, 1}, {1.005f, -1, 1}, {1.02f, -1, 2}, {0.0f, -1, 0}, {4.0f, -1, 4},
               {0.2f, -1, 1}, {-3.0f, -1, 0},  {7.0f, -1, 4},  {2.5f, 0, 0},  {2.5f, 9, 4}};
  for (const Case& c : cases) EXPECT_EQ(game::RankOf(c.difficulty, c.override_), c.rank) << c.difficulty;
}

TEST(Maps, AreClampedToTheRankAndAdvanceUntilTheLastOne) {
  game::Catalog c = spine_test::TestCatalog();
  GameSave s;
  // Matches the save's minigame list to the catalogue, which the map functions and the direct
  // access to list_Minigames below rely on.
  game::DataManager::ReconcileMinigames(s, c);
  std::vector<int> played;
  for (int i = 0; i < 5; ++i) {
    // The map is read before each advance, so the list starts at 0; once the last map, 2, is
    // reached, further advances stay there.
    played.push_back(game::MapOf(s, c.arrayDatasMinigame, M::WackyRun, 1));
    game::AdvanceMap(s, c.arrayDatasMinigame, M::WackyRun, 1);
  }
  EXPECT_EQ(played, (std::vector<int>{0, 1, 2, 2, 2}));
  // A stored map far past the end is read back as the last one.
  s.list_Minigames[2].idMapPlayed_ByRank[0] = 99;
  EXPECT_EQ(game::MapOf(s, c.arrayDatasMinigame, M::WackyRun, 0), 2);
  EXPECT_EQ(game::MapOf(s, c.arrayDatasMinigame, M::WackyRun, 0, 1), 1);  // developer override
  EXPECT_EQ(game::MapOf(s, c.arrayDatasMinigame, M::WackyRun, 0, 50), 2);
  // A minigame without maps, or outside the record, reads map 0 and advances nowhere.
  EXPECT_EQ(game::MapOf(s, c.arrayDatasMinigame, M::Brakkio, 0), 0);
  game::AdvanceMap(s, c.arrayDatasMinigame, M::Brakkio, 0);
  EXPECT_EQ(s.list_Minigames[1].idMapPlayed_ByRank[0], 0);
}

TEST(Ladder, LengthLossAndCompletionFollowTheWrittenRules) {
  GameSave s;
  EXPECT_EQ(game::AmountNode(s, {}), 6);
  s.amountWinAll = 2;
  // Here the base is 6 and each ladder won adds 2: 6 + 2 × 2 = 10, held to 8. Below, 3 - 5 × 2 =
  // -7 becomes 0.
  EXPECT_EQ(game::AmountNode(s, {false, 6, 2}), 8);   // 10, clamped
  EXPECT_EQ(game::AmountNode(s, {false, 3, -5}), 0);  // negative, clamped

  // A loss takes off 2 / nodes and gives back 0.002: from 4.0 with 8 nodes, 4 - 0.25 + 0.002 =
  // 3.752. Results below zero become 0, and so does a ladder without nodes.
  struct Loss {
    float before;
    int nodes;
    float after;
  } losses[] = {
      {0.2f, 6, 0.0f}, {1.0f, 6, 1.0f - 2.0f / 6.0f + 0.002f}, {4.0f, 8, 3.752f}, {3.0f, 0, 0.0f}, {0.0f, 1, 0.0f}};
  for (const Loss& l : losses) {
    GameSave x;
    x.difficulty = l.before;
    game::ApplyLoss(x, l.nodes);
    EXPECT_FLOAT_EQ(x.difficulty, l.after) << l.before << " / " << l.nodes;
    // Ranks are compared too, since a tiny float difference near a boundary could still change the
    // rank.
    EXPECT_EQ(game::RankOf(x.difficulty), game::RankOf(l.after));
  }

  // The ladder has 6 nodes, so levels 6 and 7 complete it and 5 does not. The new difficulties fit
  // the old rank plus one, capped at 4: 0.4 has rank 1 and becomes 2.0, while 3.7 has rank 4 and
  // stays at 4.0.
  struct Win {
    float before;
    int level;
    bool completes;
    float after;
  } wins[] = {{0.4f, 6, true, 2.0f}, {3.7f, 6, true, 4.0f}, {1.0f, 7, true, 2.0f}, {1.5f, 5, false, 1.5f}};
  for (const Win& w : wins) {
    GameSave x;
    x.difficulty = w.before;
    x.level = w.level;
    x.amountWinAll = 1;
    EXPECT_EQ(game::ApplyLadderCompletion(x, 6), w.completes);
    EXPECT_FLOAT_EQ(x.difficulty, w.after);
    // Completion restarts the level and counts one more win; otherwise both stay as they were.
    EXPECT_EQ(x.level, w.completes ? 0 : w.level);
    EXPECT_EQ(x.amountWinAll, w.completes ? 2 : 1);
  }
}

}  // namespace
