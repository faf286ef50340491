// The crumbling floor: which block falls and when, what the bots and the revive make of warned
// and fallen blocks, the end of the match, and the shipped floors themselves.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <set>

#include "engine/anim/animation_system.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "engine/systems/engine_systems.h"
#include "engine/tween/tween_system.h"
#include "game/match/ai_bot.h"
#include "game/match/match_scene.h"
#include "game/match/player.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/platform_push/platform_push_block.h"
#include "game/minigames/platform_push/platform_push_floor.h"
#include "game/minigames/platform_push/platform_push_floors.h"
#include "game/minigames/platform_push/platform_push_manager.h"
#include "game/minigames/platform_push/platform_push_map.h"

namespace {

using game::AIBot;
using game::PlatformPush_Block;
using game::PlatformPush_Manager;
using game::PlatformPush_Map;
namespace pp = game::platform_push;

// Each '#' in the rows is a block and each '.' a gap; the blocks are numbered row by row from the
// left. All other settings keep their defaults.
pp::FloorData Floor(const std::vector<std::string>& rows) {
  pp::FloorData f;
  f.name = "PlatformPush_test";
  f.cells = pp::CellsOfRows(rows);
  return f;
}

// A floor in a headless engine with its own physics, navigation and animation (owned here, so
// they outlive the scene's objects), the player on it and a match clock the test sets.
class FloorTest : public ::testing::Test {
 protected:
  FloorTest() : harness(7) {}
  ~FloorTest() override { game::TouchRotateSingle::ResetFacing(); }

  // Loads `floor` with `characters` characters (the player and bots) and runs the set-up.
  void Load(const pp::FloorData& floor, int characters = 1) {
    // The callback copies the floor and the count. With the default of one character the player is
    // alone, which keeps bots out of tests that are only about blocks.
    harness.LoadScene("floor", [this, floor, characters](engine::core::World& w) {
      game::Player& p = game::BuildPlayer(w, {0.0f, 0.05f, 0.0f});
      game::BuildCameraRig(w, p.object());
      engine::core::Object& root = w.Instantiate(pp::FloorTemplate(floor));
      manager = root.GetComponent<PlatformPush_Manager>();
      manager->maxCharacter = characters;
      manager->listChars.emplace_back(&p);
    });
    map = manager->platformPush_Map.get();
    // The map asks this function for the time left instead of a real match clock. It reads the
    // member through `this`, so a test changes the time by assigning `clock`.
    map->countdown = [this] { return clock; };
    harness.Step();
  }
  // StartGame picks the first block to fall at once, so a test can read `idFallingBlock` straight
  // after this.
  void LoadStarted(const pp::FloorData& floor, int characters = 1) {
    Load(floor, characters);
    manager->StartGame();
  }
  PlatformPush_Block& B(int i) { return *map->block(i); }
  AIBot& bot(int i) { return *manager->character(i)->aiBot; }
  // Counts blocks that have dropped; one that is only flickering is not among them.
  int Fallen() const {
    int n = 0;
    for (int i = 0; i < map->blockCount(); ++i) n += map->block(i)->isFell ? 1 : 0;
    return n;
  }

  engine::runtime::Harness harness;
  // Must stay above the two pointers that follow, which are read from it as the members are
  // initialised in the order they are declared.
  engine::systems::EngineSystems systems{harness.engine(),
                                         engine::systems::BareMatch(engine::systems::Agents(0.35f, 1.2f))};
  engine::physics::PhysicsWorld* physics = systems.physics();
  engine::nav::Navigation* navigation = systems.navigation();
  PlatformPush_Manager* manager = nullptr;
  PlatformPush_Map* map = nullptr;
  // Above zero, so blocks go on falling until a test sets it to 0.
  int clock = 30;
};

TEST_F(FloorTest, TwoBlocksLoseOneAndNeverTheLast) {
  LoadStarted(Floor({"##"}));
  ASSERT_EQ(map->blockCount(), 2);
  // Kept in a local because the map's own index changes when the block has dropped.
  const int chosen = map->idFallingBlock;
  ASSERT_GE(chosen, 0);
  EXPECT_TRUE(B(chosen).isFlicker);
  EXPECT_FALSE(B(chosen).isFell);
  harness.AdvanceGame(map->durationFlickerBlock + 0.1);
  EXPECT_TRUE(B(chosen).isFell);
  // Time enough for several more drops, so one fallen block here means that the map has stopped
  // and is not just waiting.
  harness.AdvanceGame(4.0 * map->durationFlickerBlock);
  EXPECT_EQ(Fallen(), 1);
  // With two blocks numbered 0 and 1, this is the other one.
  EXPECT_FALSE(B(1 - chosen).isFlicker);
  EXPECT_EQ(map->idFallingBlock, -1);
  EXPECT_FALSE(map->isRunning());
}

TEST_F(FloorTest, TheBlockFlickeringAtCountdownZeroStays) {
  LoadStarted(Floor({"###"}));
  const int chosen = map->idFallingBlock;
  ASSERT_GE(chosen, 0);
  // The time runs out in the middle of the flicker, after the block was chosen but before it
  // drops.
  clock = 0;
  harness.AdvanceGame(map->durationFlickerBlock + 0.5);
  // The block keeps its warning although it will not fall any more.
  EXPECT_TRUE(B(chosen).isFlicker);
  EXPECT_FALSE(B(chosen).isFell);
  EXPECT_EQ(Fallen(), 0);
  EXPECT_FALSE(map->isRunning());
}

TEST_F(FloorTest, FlickerEndsInTheWarningColourAndAFallenBlockSinksOneWidth) {
  LoadStarted(Floor({"##"}));
  // The reference is taken now, while the index still names this block.
  PlatformPush_Block& b = B(map->idFallingBlock);
  // A copy of the colour before any time passes, to compare with when the flicker swings back.
  const glm::vec4 own = b.meshRenderer_Block->material.color;
  const float top = b.tran_MeshBlock->position().y;
  auto near = [&](const glm::vec4& want) { return glm::distance(b.meshRenderer_Block->material.color, want) < 0.01f; };
  // Each third ends just where the next begins: look a moment before.
  const double third = map->durationFlickerBlock / 3.0;
  // The three looks fall 0.03 s before the ends of the thirds. The colour reaches the warning,
  // returns to the block's own and reaches the warning again, and only then does the block drop.
  harness.AdvanceGame(third - 0.03);
  EXPECT_TRUE(near(map->colorFallBlock));
  harness.AdvanceGame(third);
  EXPECT_TRUE(near(own));
  harness.AdvanceGame(third);
  EXPECT_TRUE(near(map->colorFallBlock));
  EXPECT_FALSE(b.isFell);
  EXPECT_NEAR(b.tran_MeshBlock->position().y, top, 1e-4f);
  // Starts 0.03 s before the drop, so the 0.2 s on top of the fall time leaves room for the
  // sinking to finish.
  harness.AdvanceGame(map->durationFallBlock + 0.2);
  EXPECT_TRUE(b.isFell);
  EXPECT_NEAR(b.tran_MeshBlock->position().y, top - static_cast<float>(map->widthBlock), 1e-3f);
  EXPECT_TRUE(near(map->colorFallBlock));
}

TEST(FloorChoice, ABlockThatWouldSplitTheFloorIsNeverChosen) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::vector<int> neverChosen;  // in list order of the '#'
  };
  // In the bridge the upper row holds blocks 0 to 3 and the middle row 4 to 8, so block 6 is the
  // only link between the halves. In the corner, block 1 joins 0 and 2, which touch only
  // diagonally.
  const std::vector<Case> cases = {
      {"line", {"###"}, {1}},
      {"bridge", {"##.##", "#####", "##.##"}, {6}},
      {"corner", {"##", ".#"}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<glm::ivec2> grid = pp::CellsOfRows(c.rows);
    const std::vector<bool> standing(grid.size(), true);
    // The choice is random, so one draw proves little; 200 seeds give a forbidden block many
    // chances to turn up.
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
      engine::core::Random random(seed);
      const int chosen = pp::ChooseFallBlock(grid, standing, random);
      ASSERT_GE(chosen, 0);
      for (int never : c.neverChosen) EXPECT_NE(chosen, never);
    }
  }
}

TEST_F(FloorTest, AFloorWithNoSafeBlockStopsForGoodWithItsLogLine) {
  // Made before the load, because the line is logged as soon as the match starts.
  engine::platform::LogCapture logs;
  // Two pieces already: taking any block leaves the other three apart.
  LoadStarted(Floor({"##.##"}));
  EXPECT_EQ(map->idFallingBlock, -1);
  EXPECT_EQ(logs.Count(pp::kNoBlockCanFall), 1);
  harness.AdvanceGame(5.0 * map->durationFlickerBlock);
  EXPECT_FALSE(map->isRunning());
  EXPECT_EQ(Fallen(), 0);
  // Still one line after five more flicker times: the map gives up for good and does not try
  // again.
  EXPECT_EQ(logs.Count(pp::kNoBlockCanFall), 1);
  for (int i = 0; i < map->blockCount(); ++i) EXPECT_FALSE(B(i).isFlicker);
}

TEST_F(FloorTest, NearestBlockTiesGoToTheEarlierBlock) {
  Load(Floor({"##", "##"}));
  const glm::vec3 a = B(0).object().position();
  const glm::vec3 b = B(1).object().position();
  const glm::vec3 c = B(2).object().position();
  // Halfway between two blocks both are equally near and the lower number wins. The point in the
  // middle of all four, checked below, goes to block 0 for the same reason.
  EXPECT_EQ(map->FindIDBlockByPosition((a + b) * 0.5f), 0);
  const glm::vec3 d = B(3).object().position();
  EXPECT_EQ(map->FindIDBlockByPosition((b + d) * 0.5f), 1);
  EXPECT_EQ(map->FindIDBlockByPosition((c + d) * 0.5f), 2);
  EXPECT_EQ(map->FindIDBlockByPosition((a + b + c + B(3).object().position()) * 0.25f), 0);
  EXPECT_EQ(map->FindIDBlockByPosition(b + glm::vec3(0.1f, 0.0f, 0.0f)), 1);
}

TEST_F(FloorTest, NeighboursFollowTheFloorWhenItsCellsAreLaidOutAgain) {
  // A row: 0 1 2 3.
  Load(Floor({"####"}));
  ASSERT_EQ(map->FindIDBlocksNeighborNoFall(1), (std::vector<int>{0, 2}));
  ASSERT_EQ(map->FindIDBlocksNeighborNoFall(3), (std::vector<int>{2}));
  // Block 3 moved beside block 0, off the row's end: 0 gains it, 2 loses it.
  const float w = static_cast<float>(map->widthBlock);
  B(3).object().SetPosition(B(0).object().position() + glm::vec3(0.0f, 0.0f, w));
  // Rebuilds the neighbours from where the blocks now stand. Block 3 follows block 2 in the list
  // but no longer touches it, so neighbours taken from the numbering would fail here.
  map->CreateListPosBlock();
  EXPECT_EQ(map->FindIDBlocksNeighborNoFall(0), (std::vector<int>{1, 3}));
  EXPECT_EQ(map->FindIDBlocksNeighborNoFall(2), (std::vector<int>{1}));
  EXPECT_EQ(map->FindIDBlocksNeighborNoFall(3), (std::vector<int>{0}));
}

TEST_F(FloorTest, AWarnedBlockIsNeitherABotTargetNorARespawn) {
  // A plus: block 2 in the middle, 0 above, 1 left, 3 right, 4 below.
  Load(Floor({".#.", "###", ".#."}), 2);
  AIBot& b = bot(1);
  // Block 0 is only warned, while block 4 has fallen and still carries its flicker flag. Neither
  // may be offered as a neighbour.
  B(0).isFlicker = true;
  B(4).isFell = true;
  B(4).isFlicker = true;
  EXPECT_EQ(map->FindIDBlocksNeighborNoFall(2), (std::vector<int>{1, 3}));
  // The next block is drawn at random, so the draw is repeated, each time from the middle block
  // with the old target cleared.
  for (int i = 0; i < 100; ++i) {
    b.object().SetPosition(B(2).object().position());
    b.pos_TargetMove = b.object().position();
    manager->TargetBlockNext(b);
    ASSERT_TRUE(b.idBlockTarget == 1 || b.idBlockTarget == 3) << b.idBlockTarget;
    const glm::vec3 d = b.pos_TargetMove - B(b.idBlockTarget).object().position();
    // The bot aims at some point on the block, not at its centre. The larger of the x and z
    // offsets is compared because the block is a square.
    EXPECT_LE(std::max(std::abs(d.x), std::abs(d.z)), 0.5f * static_cast<float>(map->widthBlock) + 1e-4f);
  }
  // Its target starting to flicker sends a running bot elsewhere.
  manager->StartGame();
  b.object().SetPosition(B(2).object().position());
  b.idBlockTarget = 1;
  b.pos_TargetMove = B(1).object().position();
  // Blocks 0 and 4 are already out, so with block 1 warned only block 3 remains as a neighbour.
  B(1).isFlicker = true;
  manager->RefreshBotTarget(b);
  EXPECT_EQ(b.idBlockTarget, 3);

  // The first block neither warned nor fallen is block 2; a revive lands within its spread.
  EXPECT_EQ(*manager->FirstStandingBlockPosition(), B(2).object().position());
  b.OnTriggerEnter_Die(game::ColliderKillChar::Water);
  b.Reborn();
  const glm::vec3 at = b.object().position() - B(2).object().position();
  // A respawn is scattered round the block's centre by up to this much on each axis.
  const float spread = 20.0f * manager->scaleRespawn;
  EXPECT_LE(std::max(std::abs(at.x), std::abs(at.z)), spread);
  // Less than half a block, so even the widest scatter stays on the chosen block.
  EXPECT_LT(spread, 0.5f * static_cast<float>(map->widthBlock));
}

TEST_F(FloorTest, ABotOnAFallenBlockIsNotGroundedAndLeavesTheMesh) {
  Load(Floor({"###"}), 2);
  manager->StartGame();
  AIBot& b = bot(1);
  b.object().SetPosition(B(0).object().position() + glm::vec3(0.0f, 0.05f, 0.0f));
  B(1).isFlicker = B(2).isFlicker = true;  // nothing else falls meanwhile
  b.idBlockTarget = 0;
  b.pos_TargetMove = B(0).object().position() + glm::vec3(1.5f, 0.0f, 0.0f);
  // Lets the bot settle, so the grounded check that follows is a real starting state.
  harness.StepPhysics(30);
  EXPECT_TRUE(b.IsGrounded());
  B(0).Fall(static_cast<float>(map->widthBlock), map->durationFallBlock);
  // No step is run in between: the bot must count as off the ground the moment its block starts to
  // fall.
  EXPECT_FALSE(b.IsGrounded());
  // Put in a run with plenty of time left, so the bot is still running when its block drops.
  b.state_New = game::Char_State::Run;
  b.timeRun = 10.0f;
  const float y = b.object().position().y;
  harness.StepPhysics(30);
  // A navigation agent would hold the bot at the height of the mesh; it has to be off for the body
  // to go down.
  EXPECT_FALSE(b.agent->enabled());
  EXPECT_LT(b.object().position().y, y);
}

TEST_F(FloorTest, TheCarvedMeshKeepsAgentsOffAFallenBlock) {
  Load(Floor({"###"}));
  harness.StepPhysics(1);
  const glm::vec3 middle = B(1).object().position();
  // Shows that the middle is on the mesh to begin with, without which its absence later would
  // prove nothing.
  ASSERT_TRUE(navigation->NearestPoint(middle, 0.3f).has_value());
  B(1).Fall(static_cast<float>(map->widthBlock), map->durationFallBlock);
  // One step lets the hole reach the navigation mesh.
  harness.StepPhysics(1);
  EXPECT_FALSE(navigation->NearestPoint(middle, 0.3f).has_value());
  std::vector<glm::vec3> corners;
  // A search may succeed with a path that stops short, so only a path ending within 0.5 of the far
  // block counts as a crossing. The corners are read only after a successful search, when there is
  // a last one.
  EXPECT_FALSE(navigation->FindPath(B(0).object().position(), B(2).object().position(), corners) &&
               glm::distance(corners.back(), B(2).object().position()) < 0.5f);
}

TEST_F(FloorTest, EndPosesFollowWhoIsStanding) {
  LoadStarted(Floor({"###", "###"}), 3);
  // Killed before the end, so EndGame meets both standing characters and a dead one.
  manager->character(2)->OnTriggerEnter_Die(game::ColliderKillChar::Water);
  harness.StepPhysics(2);
  manager->EndGame();
  harness.StepPhysics(2);
  EXPECT_EQ(manager->character(0)->state_Apply, game::Char_State::Win);
  EXPECT_EQ(manager->character(1)->state_Apply, game::Char_State::Win);
  EXPECT_EQ(manager->character(2)->state_Apply, game::Char_State::Death);
}

TEST_F(FloorTest, OnEveryShippedFloorAllFaceTheCentreAndAPressWithoutDragKeepsThePlayerOn) {
  const std::vector<pp::FloorData> floors = pp::LoadFloors(pp::FloorsDir());
  ASSERT_FALSE(floors.empty());
  // A tap, and a press held through the first second; neither drags.
  for (const double hold : {0.2, 1.0}) {
    for (const pp::FloorData& f : floors) {
      SCOPED_TRACE(f.name + " held " + std::to_string(hold) + " s");
      Load(f, 10);
      glm::vec3 centre(0.0f);
      // The centre is the mean of the block positions, which are relative to the map; the map's
      // own position is added afterwards to get a world point.
      for (const glm::vec3& b : pp::BlockPositions(f)) centre += b;
      centre /= static_cast<float>(f.cells.size());
      centre += map->object().position();
      for (int k = 0; k < manager->characterCount(); ++k) {
        const game::Character& c = *manager->character(k);
        ASSERT_NE(c.tran_Rotate, nullptr);
        // Runway works in the floor's own coordinates, so the map's position is taken off again.
        const glm::vec3 at = c.object().position() - map->object().position();
        glm::vec3 to = centre - c.object().position();
        // Heights are dropped from both directions, so only the heading is compared.
        to.y = 0.0f;
        glm::vec3 facing = c.tran_Rotate->forward();
        facing.y = 0.0f;
        facing = glm::normalize(facing);
        // Within half a block of the centre the direction to it means little, so facing it is not
        // asked for.
        const bool onCentre = glm::length(to) < 0.5f * static_cast<float>(f.widthBlock);
        if (!onCentre && pp::Runway(f, at, to) >= pp::SafeRunway(f)) {
          // A dot product above 0.99 allows about 8 degrees of error.
          EXPECT_GT(glm::dot(facing, glm::normalize(to)), 0.99f) << "character " << k;
        } else {
          // Water between it and the centre (or on the centre itself): it faces a way with more floor.
          EXPECT_GE(pp::Runway(f, at, facing), onCentre ? pp::SafeRunway(f) : pp::Runway(f, at, to)) << "character " << k;
        }
      }
      // Nothing falls and nobody else moves: only the press could take the player off.
      map->durationFlickerBlock = 60.0f;
      manager->StartGame();
      for (int k = 1; k < manager->characterCount(); ++k) manager->character(k)->speed = 0.0f;
      game::Character& player = *manager->character(0);
      const glm::vec3 from = player.object().position();
      harness.Press(270.0f, 700.0f);
      harness.AdvanceGame(hold);
      // Released at the very point of the press, so there is no drag to steer by.
      harness.Release(270.0f, 700.0f);
      // The press did run the player: most of the way the hold allows.
      EXPECT_GT(glm::distance(player.object().position(), from), 0.7f * f.speedChar * static_cast<float>(hold));
      // Brings each case to three seconds in all, time for the player to slide off or sink if it
      // was going to.
      harness.AdvanceGame(3.0 - hold);
      EXPECT_TRUE(player.isAlive);
      EXPECT_GT(player.object().position().y, -0.5f);
    }
  }
}

// Union-find over the standing blocks, kept apart from the game's own flood fill.
bool OnePiece(const std::vector<glm::ivec2>& grid, const std::vector<bool>& standing) {
  // Each block starts as its own root. The roots still left among the standing blocks after
  // joining are the separate pieces.
  std::vector<int> parent(grid.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&](int x) {
    while (parent[static_cast<std::size_t>(x)] != x) x = parent[static_cast<std::size_t>(x)];
    return x;
  };
  for (std::size_t i = 0; i < grid.size(); ++i) {
    for (std::size_t j = i + 1; j < grid.size(); ++j) {
      if (!standing[i] || !standing[j]) continue;
      const glm::ivec2 d = glm::abs(grid[i] - grid[j]);
      // Only blocks that share an edge are joined: a diagonal pair has d.x + d.y = 2 and stays
      // apart.
      if (d.x + d.y == 1) parent[static_cast<std::size_t>(find(static_cast<int>(i)))] = find(static_cast<int>(j));
    }
  }
  int roots = 0;
  for (std::size_t i = 0; i < grid.size(); ++i)
    roots += standing[i] && find(static_cast<int>(i)) == static_cast<int>(i);
  // A floor with no standing block has no roots and counts as one piece too.
  return roots <= 1;
}

TEST(ShippedFloors, StayInOnePieceAfterEveryDrop) {
  const std::vector<pp::FloorData> floors = pp::LoadFloors(pp::FloorsDir());
  ASSERT_FALSE(floors.empty());
  for (const pp::FloorData& f : floors) {
    SCOPED_TRACE(f.name);
    std::vector<glm::ivec2> cells;
    // Turns the positions back into grid cells in the same order, so an index means the same block
    // in `cells` and in `standing`.
    for (const glm::vec3& p : pp::BlockPositions(f)) cells.push_back(pp::GridOf(p, f.widthBlock));
    ASSERT_TRUE(OnePiece(cells, std::vector<bool>(cells.size(), true)));
    // The seed depends only on the number of blocks, so a failure comes back on the next run. 25
    // blocks give 25 * 7919 + 1 = 197976.
    engine::core::Random random(static_cast<std::uint64_t>(f.cells.size()) * 7919u + 1u);
    std::vector<bool> standing(cells.size(), true);
    int floorsPlayed = 1;
    for (int round = 0; round < 1000; ++round) {
      const int chosen = pp::ChooseFallBlock(cells, standing, random);
      if (chosen < 0) {
        // Only the last block is left; a fresh floor goes on.
        ASSERT_EQ(std::count(standing.begin(), standing.end(), true), 1);
        // A floor of n blocks takes n - 1 drops and one round for this reset. With 25 blocks the
        // 1000 rounds therefore go through 40 resets.
        standing.assign(cells.size(), true);
        ++floorsPlayed;
        continue;
      }
      ASSERT_TRUE(standing[static_cast<std::size_t>(chosen)]);
      standing[static_cast<std::size_t>(chosen)] = false;
      ASSERT_TRUE(OnePiece(cells, standing)) << "round " << round;
    }
    // At least one floor must have been played down to its last block.
    EXPECT_GT(floorsPlayed, 1);
  }
}

// Whether every point within `r` of `p` lies on one of the floor's blocks, by sampling a disk.
bool ClearWithin(const pp::FloorData& f, const glm::vec3& p, float r) {
  std::set<std::pair<int, int>> cells;
  for (const glm::ivec2& c : f.cells) cells.insert({c.x, c.y});
  const float w = static_cast<float>(f.widthBlock);
  // Samples eight rings of 72 points, one every 5 degrees, with the last ring exactly at `r`. The
  // inner rings catch a gap that lies wholly inside the disk.
  for (int ring = 1; ring <= 8; ++ring) {
    for (int k = 0; k < 72; ++k) {
      const float a = static_cast<float>(k) * 6.2831853f / 72.0f;
      const float d = r * static_cast<float>(ring) / 8.0f;
      const float x = p.x + d * std::cos(a), z = p.z + d * std::sin(a);
      // Blocks are centred on multiples of the width, so adding 0.5 before the floor rounds to the
      // nearest cell: x = 0.6 w gives 1 and x = -0.6 w gives -1.
      if (cells.count({static_cast<int>(std::floor(x / w + 0.5f)), static_cast<int>(std::floor(z / w + 0.5f))}) == 0)
        return false;
    }
  }
  return true;
}

// The widest clear disk round a point, to a twentieth of a block.
float ClearRadius(const pp::FloorData& f, const glm::vec3& p) {
  const float step = 0.05f * static_cast<float>(f.widthBlock);
  // Grows by one step for as long as the next larger disk is still clear, so the result is the
  // last radius that passed. The limit of 50 widths ends the loop on any floor.
  float r = 0.0f;
  while (r < 50.0f * static_cast<float>(f.widthBlock) && ClearWithin(f, p, r + step)) r += step;
  return r;
}

TEST(ShippedFloors, EveryStartKeepsTwoBlocksFromTheWaterOrIsTheMostInwardBlock) {
  const std::vector<pp::FloorData> floors = pp::LoadFloors(pp::FloorsDir());
  ASSERT_FALSE(floors.empty());
  for (const pp::FloorData& f : floors) {
    SCOPED_TRACE(f.name);
    const float w = static_cast<float>(f.widthBlock);
    const std::vector<glm::vec3> blocks = pp::BlockPositions(f);
    float deepest = 0.0f;
    // The best margin that any block's centre has on this floor; starts that miss the two-block
    // margin are measured against it.
    for (const glm::vec3& b : blocks) deepest = std::max(deepest, ClearRadius(f, b));
    const std::vector<glm::vec3> starts = pp::StartPoints(f, 10);
    ASSERT_EQ(starts.size(), 10u);
    for (std::size_t k = 0; k < starts.size(); ++k) {
      SCOPED_TRACE(k);
      if (ClearWithin(f, starts[k], 2.0f * w)) continue;
      // A floor too narrow for that margin: the start must be on one of its most inward blocks.
      const glm::ivec2 cell = pp::GridOf(starts[k], f.widthBlock);
      // The centre of the start's block is measured, not the start itself, because the claim is
      // about the choice of block.
      const glm::vec3 own{static_cast<float>(cell.x) * w, 0.0f, static_cast<float>(cell.y) * w};
      EXPECT_LT(deepest, 2.0f * w) << "a block with the margin exists but this start is elsewhere";
      // The slack of a tenth of a block is two steps of ClearRadius, so blocks that are equal but
      // for rounding both pass.
      EXPECT_GE(ClearRadius(f, own), deepest - 0.1f * w) << "on a block nearer the edge than another";
    }
  }
}

TEST(ShippedFloors, EveryRankHasTwoMapsThatGetHarder) {
  const std::vector<pp::FloorData> floors = pp::LoadFloors(pp::FloorsDir());
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    std::vector<const pp::FloorData*> rank;
    for (const pp::FloorData& f : floors) {
      if (f.name.rfind("PlatformPush_r" + std::to_string(r) + "_m", 0) == 0) rank.push_back(&f);
    }
    ASSERT_GE(rank.size(), 2u);
    // The first rank has no rank below it to compare with.
    if (r == 0) continue;
    for (const pp::FloorData& prev : floors) {
      if (prev.name.rfind("PlatformPush_r" + std::to_string(r - 1) + "_m", 0) != 0) continue;
      // Each map is held against each map of the rank before, so even the slowest floor of a rank
      // must flicker for less time than the quickest one below it.
      for (const pp::FloorData* f : rank) EXPECT_LT(f->durationFlickerBlock, prev.durationFlickerBlock);
    }
  }
  std::set<std::string> shapes;
  for (const pp::FloorData& f : floors) shapes.insert(f.shape);
  // Sets are compared, so each of the four shapes must occur on some floor and no other shape may.
  EXPECT_EQ(shapes, (std::set<std::string>{"cross", "islands", "ring", "square"}));
}

TEST(FloorFiles, MalformedFilesAreLeftOutWithTheirField) {
  const auto dir = std::filesystem::temp_directory_path() / ("pp-floors-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* file;
    const char* text;
    const char* field;
  };
  // Each bad file has one fault and the text its log line must contain. A null field marks the
  // file that must load; the one after it repeats its name and has to be refused.
  const std::vector<Case> cases = {
      {"a.json", R"({"name": "PlatformPush_x", "rows": []})", "'rows'"},
      {"b.json", R"({"name": "PlatformPush_y", "rows": ["...."]})", "no block"},
      {"c.json", R"({"name": "PlatformPush_z", "widthBlock": 2.5, "rows": ["#"]})", "'widthBlock'"},
      {"d.json", R"({"rows": ["#"]})", "'name'"},
      {"e.json", R"({"name": "PlatformPush_w", "below": "lava", "rows": ["#"]})", "'below'"},
      {"f.json", R"({"name": "PlatformPush_ok", "rows": ["##"]})", nullptr},
      {"g.json", R"({"name": "PlatformPush_ok", "rows": ["#"]})", "taken"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir / c.file) << c.text;
  }
  engine::platform::LogCapture logs;
  const std::vector<pp::FloorData> floors = pp::LoadFloors(dir.string());
  // Cleaned up before the first ASSERT, which would otherwise leave the files behind when it
  // fails.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(floors.size(), 1u);
  EXPECT_EQ(floors[0].name, "PlatformPush_ok");
  // Two cells show that the kept floor is the one from f.json; the later file of the same name has
  // only one.
  EXPECT_EQ(floors[0].cells.size(), 2u);
  for (const Case& c : cases) {
    if (c.field != nullptr) {
      // The log must name the file as well as the field, so that whoever edits the floors can find
      // the place.
      EXPECT_TRUE(logs.Contains(std::string(c.file) + ": ")) << c.file;
    }
  }
  for (const Case& c : cases) {
    if (c.field != nullptr) {
      EXPECT_TRUE(logs.Contains(c.field)) << c.field;
    }
  }
}

}  // namespace
