// The snakes and their path blockers: the crawl that leaves blocks on whole cells, the blockers
// that follow the blocks (one a cell, shared by the snakes that pass it), and a long run in
// which the obstacle pool stays as large as the blockers and no bot walks on open lava.
#include <gtest/gtest.h>

#include <cmath>

#include "game/match/colliders.h"
#include "tests/game/minigames/snake_block/snake_fixture.h"

namespace {

using engine::core::Object;
using snake_test::CrossingTest;

bool Whole(float v) { return std::abs(v - std::round(v)) < 1e-4f; }

// A bare snake and field in a world without physics: what the crawl and the blockers do alone.
class SnakeParts : public ::testing::Test {
 protected:
  engine::runtime::Harness harness{3};
  engine::core::World& world() { return harness.world(); }

  Object& fieldObject() {
    if (field_ == nullptr) {
      field_ = &world().CreateObject("Field");
      field_->SetLocalScale(glm::vec3(2.0f));
    }
    return *field_;
  }
  // A snake of `blocks` blocks on the loop, head on cell `at` of its crawl order.
  game::SnakeBlock& Snake(const std::vector<glm::vec2>& points, int blocks, int at, float cellsPerStep) {
    Object& o = world().CreateObject("Snake", &fieldObject());
    auto& s = o.AddComponent<game::SnakeBlock>();
    s.distanceBlocks = 2.0f;
    s.speed = cellsPerStep * 2.0f;
    for (const glm::vec2& p : points) {
      Object& n = world().CreateObject("Point", &o);
      n.SetLocalPosition({p.x, 0.0f, p.y});
      s.listPointsTarget.emplace_back(&n);
    }
    const std::vector<glm::vec2> cells = game::LoopCells(points);
    const int n = static_cast<int>(cells.size());
    for (int b = 0; b < blocks; ++b) {
      const glm::vec2 c = cells[static_cast<std::size_t>(((at - b) % n + n) % n)];
      Object& block = world().CreateObject("Block", &fieldObject());
      block.SetLocalPosition({c.x, 0.0f, c.y});
      s.listBlocks.emplace_back(&block);
    }
    s.idPointTarget = 1;
    return s;
  }
  game::ArraySnakesBlock& Array(std::vector<game::SnakeBlock*> snakes) {
    auto& a = fieldObject().AddComponent<game::ArraySnakesBlock>();
    for (auto* s : snakes) a.arraySnakesBlock.emplace_back(s);
    return a;
  }
  Object* field_ = nullptr;
};

// The head glides, the tail slides into the block before it, and every block length the tail
// becomes the head: the others rest on whole cells one block apart, and after a lap the snake
// lies where it started.
TEST_F(SnakeParts, TheCrawlLeavesBlocksOnWholeCellsAndComesRoundTheLoop) {
  const std::vector<glm::vec2> loop = {{0, 0}, {5, 0}, {5, 2}, {0, 2}};  // 14 cells
  game::SnakeBlock& s = Snake(loop, 4, 2, 0.1f);
  std::vector<glm::vec3> start;
  for (auto& b : s.listBlocks) start.push_back(b->localPosition());
  const int lapSteps = 140;  // 14 cells at a tenth of a cell a step
  for (int i = 0; i < lapSteps; ++i) {
    s.Move();
    for (std::size_t b = 1; b + 1 < s.listBlocks.size(); ++b) {
      const glm::vec3 p = s.listBlocks[b]->localPosition();
      ASSERT_TRUE(Whole(p.x) && Whole(p.z)) << "block " << b << " at step " << i;
      if (b >= 2) {
        EXPECT_NEAR(glm::distance(p, s.listBlocks[b - 1]->localPosition()), 1.0f, 1e-4f) << "step " << i;
      }
    }
    // The head is never more than a block ahead of the block behind it.
    EXPECT_LE(glm::distance(s.head()->localPosition(), s.listBlocks[1]->localPosition()), 1.0f + 0.11f);
  }
  EXPECT_EQ(s.jumps(), 14);
  // The gliding head and tail are somewhere in their glide; the resting blocks are home.
  for (std::size_t b = 1; b + 1 < start.size(); ++b) {
    const glm::vec3 p = s.listBlocks[b]->localPosition();
    EXPECT_NEAR(p.x, start[b].x, 1e-3f) << b;
    EXPECT_NEAR(p.z, start[b].z, 1e-3f) << b;
  }
}

// A block counts as resting on a cell within a thousandth of a cell either way, on negative
// cells as on positive ones, and a blocker someone placed between cells still follows the
// blocks near it.
TEST_F(SnakeParts, BlockersFollowBlocksWithinATouchOfTheirCell) {
  game::SnakeBlock& a = Snake({{-2, -1}, {2, -1}, {2, 1}, {-2, 1}}, 2, 0, 0.1f);
  game::ArraySnakesBlock& array = Array({&a});
  array.CreatePathBlockers();
  Object& offGrid = world().CreateObject("Blocker", &fieldObject());
  array.list_PosNavObstacles.emplace_back(0.5f, 1.25f);
  array.list_ObjNavObstacles.emplace_back(&offGrid);
  auto blockerAt = [&](glm::vec2 c) -> Object& {
    for (std::size_t i = 0; i < array.list_PosNavObstacles.size(); ++i) {
      if (array.list_PosNavObstacles[i] == c) return *array.list_ObjNavObstacles[i];
    }
    ADD_FAILURE() << "no blocker at " << c.x << "," << c.y;
    return offGrid;
  };
  struct Case {
    glm::vec2 block;  // the head; the tail stays far off
    glm::vec2 cell;   // the blocker looked at
    bool blocked;
  };
  const Case cases[] = {
      {{-1.0f, -1.0f}, {-1, -1}, false},       {{-0.9995f, -1.0004f}, {-1, -1}, false},
      {{-0.998f, -1.0f}, {-1, -1}, true},      {{2.0f, 0.9991f}, {2, 1}, false},
      {{2.0f, 1.0011f}, {2, 1}, true},         {{0.5f, 1.2495f}, {0.5f, 1.25f}, false},
      {{0.5f, 1.252f}, {0.5f, 1.25f}, true},   {{0.0f, 1.0f}, {0.5f, 1.25f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "block at " << c.block.x << "," << c.block.y);
    a.listBlocks[0]->SetLocalPosition({c.block.x, 0.0f, c.block.y});
    a.listBlocks[1]->SetLocalPosition({40.0f, 0.0f, 40.0f});
    array.UpdatePathBlockers();
    EXPECT_EQ(blockerAt(c.cell).activeSelf(), c.blocked);
  }
}

// Two loops cross at one cell: it gets one blocker, which goes while either snake rests there
// and comes back only when both have left.
TEST_F(SnakeParts, TwoSnakesOnOneCellClearItOnceAndItReturnsWhenBothHaveLeft) {
  game::SnakeBlock& a = Snake({{0, 0}, {4, 0}, {4, 1}, {0, 1}}, 2, 2, 0.1f);   // row z = 0 passes (2, 0)
  game::SnakeBlock& b = Snake({{2, -2}, {2, 2}, {3, 2}, {3, -2}}, 2, 2, 0.1f);  // column x = 2 too
  game::ArraySnakesBlock& array = Array({&a, &b});
  array.CreatePathBlockers();
  int atShared = 0;
  std::size_t shared = 0;
  for (std::size_t i = 0; i < array.list_PosNavObstacles.size(); ++i) {
    if (array.list_PosNavObstacles[i] == glm::vec2(2, 0)) {
      ++atShared;
      shared = i;
    }
  }
  ASSERT_EQ(atShared, 1) << "one blocker for the cell both loops pass";
  ASSERT_EQ(array.list_PosNavObstacles.size(), array.list_ObjNavObstacles.size());
  Object& blocker = *array.list_ObjNavObstacles[shared];

  auto place = [](game::SnakeBlock& s, glm::vec2 head, glm::vec2 tail) {
    s.listBlocks[0]->SetLocalPosition({head.x, 0.0f, head.y});
    s.listBlocks[1]->SetLocalPosition({tail.x, 0.0f, tail.y});
  };
  struct Step {
    const char* what;
    glm::vec2 aHead, aTail, bHead, bTail;
    bool blocked;
  };
  const Step steps[] = {
      {"both away", {0, 1}, {1, 1}, {3, 1}, {3, 2}, true},
      {"both on it", {2, 0}, {1, 0}, {2, 0}, {2, -1}, false},
      {"one left", {3, 0}, {2.5f, 0}, {2, 0}, {2, -1}, false},
      {"a gliding block does not count", {3, 0}, {2.5f, 0}, {2, 0.6f}, {2, 1}, true},
      {"the other back", {2, 0}, {1, 0}, {2, 1}, {2, 2}, false},
      {"both left", {3, 0}, {4, 0}, {2, 1}, {2, 2}, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    place(a, s.aHead, s.aTail);
    place(b, s.bHead, s.bTail);
    array.UpdatePathBlockers();
    EXPECT_EQ(blocker.activeSelf(), s.blocked);
    // Every other blocker follows its own cell.
    for (std::size_t i = 0; i < array.list_PosNavObstacles.size(); ++i) {
      const glm::vec2 c = array.list_PosNavObstacles[i];
      const bool covered = c == s.aHead || c == s.aTail || c == s.bHead || c == s.bTail;
      EXPECT_EQ(array.list_ObjNavObstacles[i]->activeSelf(), !covered) << c.x << "," << c.y;
    }
  }
}

TEST_F(SnakeParts, WithNoBlockersTheUpdateDoesNothing) {
  game::SnakeBlock& a = Snake({{0, 0}, {4, 0}, {4, 1}, {0, 1}}, 3, 2, 0.1f);
  game::ArraySnakesBlock& array = Array({&a});
  array.listPosBlocks = {{9, 9}};
  array.UpdatePathBlockers();
  ASSERT_EQ(array.listPosBlocks.size(), 1u);
  EXPECT_EQ(array.listPosBlocks[0], glm::vec2(9, 9));
  EXPECT_EQ(array.activeBlockers(), 0);
}

// A bot heads for the checkpoint after the one it passed; past the last it keeps the last.
TEST_F(CrossingTest, ABotPassingACheckpointHeadsForTheNextAndTheLastStaysItsTarget) {
  LoadStarted();
  const auto& cps = manager->listCheckpoint;
  ASSERT_EQ(cps.size(), 3u);
  for (std::size_t i = 0; i < cps.size(); ++i) EXPECT_EQ(cps[i]->idCheckpoint, static_cast<int>(i));
  EXPECT_EQ(bot(1).pos_TargetMove, cps[0]->object().position()) << "the first target is the first checkpoint";
  EXPECT_FLOAT_EQ(bot(1).speed, manager->speedChar * 1.1f);
  const struct {
    int passed;
    int target;
  } cases[] = {{0, 1}, {1, 2}, {2, 2}, {1, 2}};
  for (const auto& c : cases) {
    bot(2).OnTriggerEnter_Checkpoint(c.passed);
    EXPECT_EQ(bot(2).idCheckpoint, c.passed);
    EXPECT_EQ(bot(2).pos_TargetMove, cps[static_cast<std::size_t>(c.target)]->object().position()) << c.passed;
  }
  // The player has no target to change.
  C(0).OnTriggerEnter_Checkpoint(1);
  EXPECT_EQ(C(0).idCheckpoint, 1);
}

// A runner on a snake's gliding head, standing or running along it, rides neither up nor into
// it: the block slides under its feet (the body has no friction), so it is carried nowhere.
TEST_F(CrossingTest, ARunnerOnAGlidingHeadIsNeitherLaunchedNorSunkAndSlidesAsItGlides) {
  LoadStarted();
  game::SnakeBlock& snake = *field().arraySnakesBlock.front();
  game::Character& p = C(0);
  // Everybody else out of the way.
  for (int i = 1; i < manager->characterCount(); ++i) C(i).object().SetActive(false);
  for (bool running : {false, true}) {
    SCOPED_TRACE(running ? "running" : "standing");
    Object& head = *snake.head();
    const int jumpsBefore = snake.jumps();
    p.object().SetPosition(head.position() + glm::vec3(0.0f, 0.02f, 0.0f));
    if (p.myRigidbody) p.myRigidbody->SetVelocity(glm::vec3(0.0f));
    const float startX = p.object().position().x;
    float lowest = 1e9f;
    float highest = -1e9f;
    // A slow walk keeps it on the block for the whole glide.
    p.speed = running ? 0.5f : manager->speedChar;
    if (running) harness.Press(270.0f, 300.0f);
    for (int i = 0; i < 25 && snake.jumps() == jumpsBefore; ++i) {
      harness.StepPhysics(1);
      const float y = p.object().position().y;
      lowest = std::min(lowest, y);
      highest = std::max(highest, y);
    }
    EXPECT_TRUE(p.isAlive);
    EXPECT_GT(lowest, -0.1f) << "sunk into the block";
    EXPECT_LT(highest, 0.15f) << "launched off the block";
    if (!running) {
      EXPECT_NEAR(p.object().position().x, startX, 0.05f) << "carried along";
    }
    if (running) harness.Release();
  }
}

// A thousand steps of the whole crossing with every bot on it: the tile cache holds no more
// obstacles than there are blockers at any step, each blocker is on exactly while no resting
// block covers its cell, and no bot stands over a channel that has no block under it.
TEST_F(CrossingTest, AThousandStepsKeepThePoolAsLargeAsTheBlockersAndBotsOffOpenLava) {
  LoadStarted();
  game::ArraySnakesBlock& f = field();
  const int blockers = static_cast<int>(f.list_ObjNavObstacles.size());
  ASSERT_GT(blockers, 10);
  const float cs = manager->cellSize;
  int toggles = 0;
  int previousActive = f.activeBlockers();
  int botOverChannel = 0;
  for (int step = 0; step < 1000; ++step) {
    harness.StepPhysics(1);
    const int slots = navigation->mesh().obstacleSlotsInUse();
    ASSERT_LE(slots, blockers) << "step " << step;
    const int active = f.activeBlockers();
    ASSERT_EQ(slots, active) << "step " << step;
    toggles += active != previousActive ? 1 : 0;
    previousActive = active;
    for (int k = 1; k < manager->characterCount(); ++k) {
      const game::Character& c = C(k);
      if (!c.isAlive) continue;
      const glm::vec3 at = c.object().position();
      if (at.y < -0.05f) continue;  // falling: not standing anywhere
      const glm::vec2 cell(std::round(at.x / cs), std::round(at.z / cs));
      bool channel = false;
      for (const glm::vec2& b : f.list_PosNavObstacles) channel = channel || b == cell;
      if (!channel) continue;
      ++botOverChannel;
      bool under = false;
      for (const auto& s : f.arraySnakesBlock) {
        for (const auto& b : s->listBlocks) {
          const glm::vec3 bp = b->position();
          under = under || (std::abs(bp.x - at.x) < 0.5f * cs + 0.35f && std::abs(bp.z - at.z) < 0.5f * cs + 0.35f);
        }
      }
      EXPECT_TRUE(under) << "bot " << k << " stands on open lava at step " << step;
    }
  }
  EXPECT_GT(toggles, 10) << "the snakes never changed the blockers";
  EXPECT_GT(botOverChannel, 0) << "no bot ever crossed";
  int passed = 0;
  for (int k = 1; k < manager->characterCount(); ++k) passed += C(k).idCheckpoint >= 1 ? 1 : 0;
  EXPECT_GT(passed, 0) << "no bot got across the ring in 20 s";
}

// The revive's spread and height are the rules' (±20 across, 10 up) at the field's scale: on a
// field of 1.5-unit cells the runner comes back on the bank by its last checkpoint (its start
// before the first), not twenty units off the field, and stands there.
TEST_F(CrossingTest, ARevivedRunnerLandsOnTheBankByItsLastCheckpointAndStandsThere) {
  LoadStarted();
  game::Character& p = C(0);
  for (int k = 1; k < manager->characterCount(); ++k) C(k).object().SetActive(false);
  const float s = manager->cellSize / 49.0f;
  for (int passed : {-1, 0, 1}) {
    SCOPED_TRACE(passed);
    for (int life = 0; life < 6; ++life) {
      p.idCheckpoint = passed;
      const glm::vec3 base = passed < 0 ? p.posStart : *manager->CheckpointPosition(passed);
      p.OnTriggerEnter_Die(game::ColliderKillChar::Water);
      ASSERT_FALSE(p.isAlive);
      p.Reborn();
      const glm::vec3 at = p.object().position();
      EXPECT_LE(std::abs(at.x - base.x), 20.0f * s + 1e-4f);
      EXPECT_LE(std::abs(at.z - base.z), 20.0f * s + 1e-4f);
      EXPECT_NEAR(at.y, 10.0f * s, 1e-4f);
      EXPECT_FALSE(manager->IsOverOpenChannel(at));
      for (int i = 0; i < 60; ++i) harness.Step();
      EXPECT_TRUE(p.isAlive);
      EXPECT_GT(p.object().position().y, -0.2f);
    }
  }
}

}  // namespace
