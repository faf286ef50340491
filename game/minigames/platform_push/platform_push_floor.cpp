/*
 * Works on bare grid data to decide which standing block can drop while the rest stays in one
 * piece. Both connectivity questions rest on the same flood fill, which starts at one marked
 * block, spreads through side neighbours and counts what it reaches. The fall choice unmarks a
 * random candidate and floods from another standing block; the connectivity check floods the marks
 * as given. Either way the count must equal the number of marked blocks. No state is kept between
 * calls, so the caller passes the floor's current state each time.
 */
#include "game/minigames/platform_push/platform_push_floor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/platform/log.h"

namespace game::platform_push {

namespace log = engine::platform::log;

// A width of 0 counts as 1, which keeps the division defined. With width 4, x = 9 gives 2.25 and
// so column 2. Halves round away from zero: x = 2 gives 1 and x = -2 gives -1.
glm::ivec2 GridOf(const glm::vec3& p, int widthBlock) {
  const float w = widthBlock != 0 ? static_cast<float>(widthBlock) : 1.0f;
  return {static_cast<int>(std::lround(p.x / w)), static_cast<int>(std::lround(p.z / w))};
}

bool AreNeighbours(const glm::ivec2& a, const glm::ivec2& b) {
  const glm::ivec2 d = glm::abs(a - b);
  return (d.x == 1 && d.y == 0) || (d.x == 0 && d.y == 1);
}

namespace {

// Blocks reached from `seed` through neighbours marked in `open`.
int FloodCount(const std::vector<glm::ivec2>& grid, const std::vector<bool>& open, int seed) {
  const std::size_t n = grid.size();
  std::vector<bool> seen(n, false);
  std::vector<int> todo{seed};
  // Blocks are marked when queued, not when visited, so none is queued twice and the count stays
  // exact.
  seen[static_cast<std::size_t>(seed)] = true;
  int count = 0;
  while (!todo.empty()) {
    const int at = todo.back();
    todo.pop_back();
    ++count;
    for (std::size_t j = 0; j < n; ++j) {
      if (seen[j] || !open[j] || !AreNeighbours(grid[static_cast<std::size_t>(at)], grid[j])) continue;
      seen[j] = true;
      todo.push_back(static_cast<int>(j));
    }
  }
  return count;
}

}  // namespace

int ChooseFallBlock(const std::vector<glm::ivec2>& grid, const std::vector<bool>& standing,
                    engine::core::Random& random, std::vector<int> ignore) {
  const std::size_t n = std::min(grid.size(), standing.size());
  std::vector<int> s;
  for (std::size_t i = 0; i < n; ++i) {
    if (standing[i]) s.push_back(static_cast<int>(i));
  }
  if (s.size() <= 1) return -1;
  // Only standing blocks count against the standing ones.
  std::erase_if(ignore, [&](int i) { return std::find(s.begin(), s.end(), i) == s.end(); });
  // Each pass returns or adds one more standing block to `ignore`, so the loop must end.
  while (true) {
    if (ignore.size() >= s.size()) {
      log::Error(kNoBlockCanFall);
      return -1;
    }
    std::vector<int> untried;
    for (int i : s) {
      if (std::find(ignore.begin(), ignore.end(), i) == ignore.end()) untried.push_back(i);
    }
    // `ignore` holds only standing blocks and is shorter than `s` here, so at least one block is
    // untried.
    const int candidate = untried[static_cast<std::size_t>(random.Range(0, static_cast<int>(untried.size())))];
    int seed = -1;
    for (int i : s) {
      if (i != candidate) {
        seed = i;
        break;
      }
    }
    if (seed < 0) {
      log::Failure("idBlockGrowCenter", "no standing block is left besides the candidate");
      return -1;
    }
    std::vector<bool> open(grid.size(), false);
    for (int i : s) open[static_cast<std::size_t>(i)] = i != candidate;
    // In a row of blocks 0, 1, 2, candidate 1 leaves a flood from 0 that counts 1 instead of 2 and
    // is rejected; candidate 0 leaves 1 and 2 joined and is accepted.
    if (FloodCount(grid, open, seed) == static_cast<int>(s.size()) - 1) return candidate;
    ignore.push_back(candidate);
  }
}

bool IsConnected(const std::vector<glm::ivec2>& grid, const std::vector<bool>& keep) {
  int first = -1;
  int total = 0;
  for (std::size_t i = 0; i < grid.size() && i < keep.size(); ++i) {
    if (!keep[i]) continue;
    if (first < 0) first = static_cast<int>(i);
    ++total;
  }
  if (total == 0) return true;
  std::vector<bool> open(grid.size(), false);
  // FloodCount reads a mark for every grid cell, so a shorter `keep` is padded with false.
  for (std::size_t i = 0; i < grid.size() && i < keep.size(); ++i) open[i] = keep[i];
  return FloodCount(grid, open, first) == total;
}

}  // namespace game::platform_push
