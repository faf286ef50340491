// The minigames' map files as designers edit them: the first byte picks the kind (a race course,
// a brawl floor, a pellet arena, a snake crossing, an uphill slope, a water course, a cutting
// board, a skewer board or a ghost hall), the rest is the file. Whatever it holds, the loader yields a map or names the problem in the log, and never
// crashes; and a map it yields is one a match can be played on: hazards on the course's lanes
// between the start and the finish, checkpoints rising to past the finish, every brawler starting
// on a block of the floor, an arena whose start points, pellets and spawn rectangle lie on its
// floor, with room under the cap to spawn, every snake of a crossing shorter than its loop, on
// cells inside the course, a slope whose waypoints climb past its finish, and a water course with
// a wave pattern, a finish ahead and boats that do not touch, and a cutting board with areas for
// both of the cook's hands, inside the board, and every start point on it, and a skewer board
// whose groups can all act and leave somewhere safe, and a ghost hall whose start points lie on
// its floor and whose bosses can reach their entrance points and sides.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/minigames/cutting_board/cutting_board_data.h"
#include "game/minigames/ghost_chaser/ghost_chaser_hall.h"
#include "game/minigames/hit_and_run/hit_and_run_course.h"
#include "game/minigames/platform_push/platform_push_floors.h"
#include "game/minigames/sidestep_slope/sidestep_slope_data.h"
#include "game/minigames/skewer_scurry/skewer_scurry_boards.h"
#include "game/minigames/slither/slither_arena.h"
#include "game/minigames/snake_block/snake_block_field.h"
#include "game/minigames/wacky_run/wacky_run_course.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void CheckCourse(const game::WackyRun_CourseData& c) {
  // Everyone starts on the line z = 0.
  fuzz_support::Check(std::isfinite(c.finishZ) && c.finishZ > 0.0f, "the finish lies beyond the start line");
  fuzz_support::Check(!c.checkpoints.empty() && c.checkpoints.back() > c.finishZ,
                      "the last checkpoint lies past the finish");
  float last = 0.0f;
  for (std::size_t i = 0; i < c.checkpoints.size(); ++i) {
    fuzz_support::Check(c.checkpoints[i] > last, "checkpoints rise from the start");
    fuzz_support::Check(i + 1 == c.checkpoints.size() || c.checkpoints[i] < c.finishZ,
                        "checkpoints before the end lie before the finish");
    last = c.checkpoints[i];
  }
  for (const game::WackyRun_HazardData& h : c.hazards) {
    fuzz_support::Check(h.z > 0.0f && h.z < c.finishZ, "hazards lie between the start and the finish");
    fuzz_support::Check(h.period > 0.0f, "hazards move with a period");
    for (int lane : h.lanes) fuzz_support::Check(lane >= 0 && lane < game::kWackyRunLanes, "hazard lanes lie on the course");
  }
}

void CheckFloor(const game::platform_push::FloorData& f) {
  fuzz_support::Check(!f.cells.empty(), "a floor has blocks");
  fuzz_support::Check(f.widthBlock >= 1, "blocks have a width");
  const std::vector<glm::vec3> blocks = game::platform_push::BlockPositions(f);
  fuzz_support::Check(blocks.size() == f.cells.size(), "one block for each cell");
  const float half = static_cast<float>(f.widthBlock) * 0.5f;
  for (const glm::vec3& p : game::platform_push::StartPoints(f, 10)) {
    bool onABlock = false;
    for (const glm::vec3& b : blocks) onABlock = onABlock || (std::abs(p.x - b.x) < half && std::abs(p.z - b.z) < half);
    fuzz_support::Check(onABlock, "every start point lies on a block of the floor");
  }
}

void CheckArena(const game::slither::ArenaData& a) {
  fuzz_support::Check(a.halfX > 0.0f && a.halfZ > 0.0f, "an arena has a floor");
  fuzz_support::Check(a.MaxX_SpawnFood <= a.halfX && a.MaxZ_SpawnFood <= a.halfZ, "pellets spawn on the floor");
  fuzz_support::Check(a.foodsStart + a.foodsPool <= std::max(a.maxFoodsInMap, a.foodsStart), "the pool leaves room to spawn");
  auto onFloor = [&a](const glm::vec3& p) { return std::abs(p.x) <= a.halfX && std::abs(p.z) <= a.halfZ; };
  for (const glm::vec3& p : game::slither::StartPoints(a, 10)) fuzz_support::Check(onFloor(p), "every start point lies on the floor");
  const std::vector<glm::vec3> foods = game::slither::StartFoodPositions(a);
  fuzz_support::Check(foods.size() == static_cast<std::size_t>(a.foodsStart), "every start pellet has its place");
  for (const glm::vec3& p : foods) fuzz_support::Check(onFloor(p), "every start pellet lies on the floor");
}

void CheckField(const game::SnakeBlock_FieldData& f) {
  fuzz_support::Check(!f.loops.empty(), "a crossing has loops");
  fuzz_support::Check(f.finishZ > 0 && f.finishZ < f.length, "the finish lies on the course");
  for (std::size_t i = 0; i < f.loops.size(); ++i) {
    const std::vector<glm::ivec2> cells = f.loopCells(i);
    for (const glm::ivec2& c : cells) {
      fuzz_support::Check(std::abs(c.x) <= f.halfWidth && c.y >= 0 && c.y < f.length, "loop cells lie on the course");
    }
    for (const game::SnakeBlock_SnakeData& s : f.loops[i].snakes) {
      fuzz_support::Check(s.blocks >= 2 && s.blocks < static_cast<int>(cells.size()), "a snake is shorter than its loop");
      fuzz_support::Check(s.at >= 0 && s.at < static_cast<int>(cells.size()), "a snake starts on its loop");
    }
  }
}

// A slope's rocks are thrown from past its finish, and every runner's lane lies between its walls.
void CheckSlope(const game::SidestepSlope_Data& s) {
  fuzz_support::Check(s.waypoints.size() >= 2, "a slope has at least two waypoints");
  fuzz_support::Check(s.waypoints[s.waypoints.size() - 2] > 0.0f && s.waypoints.back() > s.length,
                      "the waypoints climb past the finish");
  fuzz_support::Check(!s.rocks.empty() && s.periodThrow > 0.0f, "rocks are thrown with a period");
  fuzz_support::Check(s.minPositionZ_Disable < s.minPositionZ_Shrink, "a rock shrinks before it is put away");
  for (const glm::vec3& p : game::SidestepStartPoints(s, 10)) {
    fuzz_support::Check(std::abs(p.x * 1.5f) < s.width * 0.5f, "every lane lies between the walls");
  }
}

void CheckWaterCourse(const game::HitAndRun_CourseData& c) {
  fuzz_support::Check(!c.listRandomBall.empty(), "a water course has a wave pattern");
  fuzz_support::Check(c.idRandomBallOrBomb >= 0 && c.idRandomBallOrBomb < static_cast<int>(c.listRandomBall.size()),
                      "the pattern starts inside itself");
  fuzz_support::Check(std::isfinite(c.length) && c.length > 0.0f, "the finish lies ahead of the start line");
  fuzz_support::Check(c.timeBallStanding > 0.0f && c.timeMoveBoat > 0.0f, "waves and pushes take time");
  const std::vector<glm::vec3> starts = game::HitAndRunStartPoints(c, 10);
  fuzz_support::Check(starts.size() == 10u, "a start point for every boat");
  for (std::size_t i = 0; i < starts.size(); ++i) {
    for (std::size_t j = i + 1; j < starts.size(); ++j)
      fuzz_support::Check(std::abs(starts[i].x - starts[j].x) >= 2.0f, "boats lie a lane apart");
  }
}

void CheckBoard(const game::cutting_board::BoardData& b) {
  const auto areas = game::cutting_board::AreaLayouts(b);
  bool left = false, right = false;
  for (const auto& a : areas) {
    (a.isLeft ? left : right) = true;
    fuzz_support::Check(a.size.x > 0.0f && a.size.y > 0.0f, "areas have a size");
    fuzz_support::Check(std::abs(a.center.x) + a.size.x * 0.5f <= b.width * 0.5f + 1e-3f &&
                            std::abs(a.center.z) + a.size.y * 0.5f <= b.depth * 0.5f + 1e-3f,
                        "areas lie on the board");
  }
  fuzz_support::Check(left && right, "both hands have areas to strike");
  for (const glm::vec3& p : game::cutting_board::StartPoints(b, 10)) {
    fuzz_support::Check(std::abs(p.x) < b.width * 0.5f && std::abs(p.z) < b.depth * 0.5f, "start points lie on the board");
  }
}

// A skewer board every group of which can act, with a block each firing leaves unswept, and
// every contestant starting on a floor block.
void CheckSkewerBoard(const game::skewer_scurry::BoardData& b) {
  namespace ss = game::skewer_scurry;
  fuzz_support::Check(ss::Problem(b).empty(), "a board that loads has nothing wrong with it");
  fuzz_support::Check(b.groups.size() >= 2, "one group follows another");
  for (const ss::GroupData& g : b.groups) {
    const int needs = g.type == game::SkewerScurry_TrapManager::TrapType::All ? 4 : g.amountRandom;
    fuzz_support::Check(static_cast<int>(g.traps.size()) >= needs, "a group has the skewers it draws");
    for (const ss::SkewerData& k : g.traps) {
      for (const glm::ivec2& rc : ss::SweptBlocks(b, k)) {
        fuzz_support::Check(rc.x >= 0 && rc.y >= 0 && rc.x < b.rows && rc.y < b.cols && !b.isObstacle(rc.x, rc.y),
                            "a skewer sweeps floor blocks of the board");
      }
    }
  }
  for (const glm::vec3& p : ss::StartPoints(b, 10)) {
    bool onFloor = false;
    for (int r = 0; r < b.rows; ++r) {
      for (int c = 0; c < b.cols; ++c) {
        const glm::vec3 q = ss::BlockPosition(b, r, c);
        onFloor = onFloor || (!b.isObstacle(r, c) && std::abs(p.x - q.x) < 0.5f * b.widthBlock &&
                              std::abs(p.z - q.z) < 0.5f * b.heightBlock);
      }
    }
    fuzz_support::Check(onFloor, "every start point lies on a floor block");
  }
}

// A hall's characters all start on its floor, and every boss has an entrance point and a side it
// can reach.
void CheckHall(const game::ghost_chaser::HallData& h) {
  fuzz_support::Check(!h.bosses.empty(), "a hall has a boss");
  auto clear = [&h](const glm::vec2& q, float margin) {
    if (std::abs(q.x) > h.halfX - margin || std::abs(q.y) > h.halfZ - margin) return false;
    for (const game::ghost_chaser::Pillar& p : h.pillars) {
      if (std::abs(q.x - p.at.x) <= p.size.x * 0.5f + margin && std::abs(q.y - p.at.y) <= p.size.y * 0.5f + margin) return false;
    }
    return true;
  };
  for (const glm::vec3& p : game::ghost_chaser::StartPoints(h, 10)) {
    fuzz_support::Check(std::abs(p.x) < h.halfX && std::abs(p.z) < h.halfZ, "every start point lies on the floor");
  }
  if (h.bosses.size() == 1) {
    fuzz_support::Check(clear(h.nodeStartOneBoss, 1.0f) && clear(h.bosses[0].side, 1.0f),
                        "a lone boss can reach its entrance point and its side");
    return;
  }
  fuzz_support::Check(h.nodeStartBoss.size() >= h.bosses.size() && h.nodeGoto2Side.size() >= h.bosses.size(),
                      "every boss has its own entrance point and side");
  for (std::size_t i = 0; i < h.bosses.size(); ++i) {
    fuzz_support::Check(clear(h.nodeStartBoss[i], 1.0f) && clear(h.nodeGoto2Side[i], 1.0f), "every boss can reach its points");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz_support::QuietLogs(), true);
  (void)quiet;
  if (size == 0) return 0;
  const int kind = data[0] % 9;
  static const char* const kFiles[] = {"WackyRun_r0_m0.json", "PlatformPush_r0_m0.json", "Slither_r0_m0.json",
                                       "SnakeBlock_r0_m0.json", "SidestepSlope_r0_m0.json",
                                       "HitAndRun_r0_m0.json", "OnTheCuttingBoard_r0_m0.json",
                                       "SkewerScurry_r0_m0.json", "GhostChaser_r0_m0.json"};
  const auto path = fuzz_support::ScratchDir() / kFiles[kind];
  fuzz_support::WriteFile(path, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  if (kind == 0) {
    if (const auto c = game::LoadWackyRunCourse(path.string())) CheckCourse(*c);
  } else if (kind == 1) {
    if (const auto f = game::platform_push::LoadFloor(path.string())) CheckFloor(*f);
  } else if (kind == 2) {
    if (const auto a = game::slither::LoadArena(path.string())) CheckArena(*a);
  } else if (kind == 3) {
    if (const auto f = game::LoadSnakeBlockField(path.string())) CheckField(*f);
  } else if (kind == 4) {
    if (const auto s = game::LoadSidestepSlope(path.string())) CheckSlope(*s);
  } else if (kind == 5) {
    if (const auto w = game::LoadHitAndRunCourse(path.string())) CheckWaterCourse(*w);
  } else if (kind == 6) {
    if (const auto b = game::cutting_board::LoadBoard(path.string())) CheckBoard(*b);
  } else if (kind == 7) {
    if (const auto b = game::skewer_scurry::LoadBoard(path.string())) CheckSkewerBoard(*b);
  } else {
    if (const auto h = game::ghost_chaser::LoadHall(path.string())) CheckHall(*h);
  }
  return 0;
}
