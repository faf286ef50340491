/*
 * Crawls chains of blocks round loops of target points and switches the obstacles on those loops
 * to match. Only the first and last block of a chain are moved; passing the last to the front of
 * the list carries the whole chain forward. The obstacle side takes the target points once, to lay
 * out its cells, then reads the blocks' positions afresh in each update. CreatePathBlockers
 * therefore has to run after the targets are filled in, and updates do nothing until it has made
 * blockers.
 */
#include "game/minigames/snake_block/snake_block.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/world.h"
#include "game/ui/scene_manager.h"

namespace game {

using engine::core::Object;

namespace {

// Returns `to` itself once it is within one step, so a glide ends exactly there instead of
// overshooting; the second test keeps a near-zero length out of the division.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
  const glm::vec3 d = to - from;
  const float len = glm::length(d);
  if (len <= maxStep || len < 1e-6f) return to;
  return from + d / len * maxStep;
}

bool SceneLoading() {
  SceneManager* sm = SceneManager::ins();
  return sm != nullptr && sm->async && !sm->async->isDone;
}

// Cells are whole numbers; a gliding block is never within this of one.
constexpr float kSameCell = 1e-3f;

// Whole cells this far from the origin still fit the key (and are far beyond any field).
constexpr float kMaxGridCell = 1e6f;

// Has to hold before CellKey is called, since converting a float beyond the int32 range is
// undefined. NaN fails both comparisons and so counts as off the grid.
bool OnGrid(const glm::vec2& c) { return std::abs(c.x) < kMaxGridCell && std::abs(c.y) < kMaxGridCell; }

// Going through int32 first keeps negative cells well defined: (-1, 2) becomes 0xFFFFFFFF00000002.
std::uint64_t CellKey(const glm::vec2& wholeCell) {
  const auto x = static_cast<std::uint32_t>(static_cast<std::int32_t>(wholeCell.x));
  const auto y = static_cast<std::uint32_t>(static_cast<std::int32_t>(wholeCell.y));
  return (static_cast<std::uint64_t>(x) << 32) | y;
}

bool Contains(const std::vector<glm::vec2>& cells, const glm::vec2& c) {
  return std::any_of(cells.begin(), cells.end(), [&](const glm::vec2& o) {
    return std::abs(o.x - c.x) < kSameCell && std::abs(o.y - c.y) < kSameCell;
  });
}

}  // namespace

std::vector<glm::vec2> LoopCells(const std::vector<glm::vec2>& points) {
  std::vector<glm::vec2> out;
  const std::size_t n = points.size();
  for (std::size_t j = 0; j < n; ++j) {
    const glm::vec2 a = points[j];
    const glm::vec2 b = points[(j + 1) % n];
    const int steps = static_cast<int>(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)));
    // Each segment leaves out its end, which the next one supplies, so corners come once: (0,0),
    // (2,0), (2,1), (0,1) gives six cells. Coinciding points give zero steps, and the division is
    // never reached.
    for (int k = 0; k < steps; ++k) {
      const glm::vec2 c = a + (b - a) * (static_cast<float>(k) / static_cast<float>(steps));
      out.emplace_back(std::round(c.x), std::round(c.y));
    }
  }
  return out;
}

// --- SnakeBlock ---

void SnakeBlock::OnPhysicsStep() {
  if (SceneLoading()) return;
  Move();
}

void SnakeBlock::Move() {
  const int points = static_cast<int>(listPointsTarget.size());
  Object* h = head();
  if (h == nullptr || points == 0) return;
  if (idPointTarget < 0 || idPointTarget >= points) idPointTarget = 0;
  Object* target = listPointsTarget[static_cast<std::size_t>(idPointTarget)].get();
  if (target == nullptr) return;
  // At speed 0.03 the limit is 0.0165: from 0.02 away the head lands on the point in this step,
  // and the next call finds distance 0 and turns to the following point.
  if (glm::distance(h->position(), target->position()) <= speed * 0.55f) {
    idPointTarget = (idPointTarget + 1) % points;
    target = listPointsTarget[static_cast<std::size_t>(idPointTarget)].get();
    if (target == nullptr) return;
  }
  h->SetPosition(MoveTowards(h->position(), target->position(), speed));

  const std::size_t n = listBlocks.size();
  if (n >= 2 && listBlocks[n - 1] && listBlocks[n - 2] && listBlocks[1]) {
    Object& tail = *listBlocks[n - 1];
    if (glm::distance(tail.position(), h->position()) >= distanceBlocks) {
      tail.SetPosition(MoveTowards(tail.position(), listBlocks[n - 2]->position(), speed));
    }
    if (glm::distance(listBlocks[1]->position(), h->position()) >= distanceBlocks) {
      const glm::vec3 l = h->localPosition();
      // Rounding drops the overshoot of the last glide. It must come before the tail is placed,
      // because the tail copies this position.
      h->SetLocalPosition({std::round(l.x), std::round(l.y), std::round(l.z)});
      tail.SetPosition(h->position());
      // Turns [h, a, b, t] into [t, h, a, b]. The old head now rests as block 1 on the same cell,
      // so the next gap grows from zero.
      std::rotate(listBlocks.begin(), listBlocks.end() - 1, listBlocks.end());
      ++jumps_;
    }
  }

  // head() is read again here because the rotation may have put another block in front, while `h`
  // still names the old one.
  if (obj_Face && head() != nullptr) {
    Object& face = *obj_Face;
    if (face.parent() != head()) {
      face.SetParent(head(), false);
      face.SetLocalPosition(glm::vec3(0.0f));
    }
    glm::vec3 ahead = target->position() - head()->position();
    ahead.y = 0.0f;
    // With the head on its target there is no direction to normalize, so the face keeps its last
    // rotation.
    if (glm::length(ahead) > 1e-4f) face.SetRotation(Object::LookRotation(glm::normalize(ahead)));
  }
}

// --- ArraySnakesBlock ---

void ArraySnakesBlock::OnCreate() {
  for (auto& b : list_ObjNavObstacles) {
    if (!b) continue;
    glm::vec3 p = b->localPosition();
    p.y = 0.5f;
    b->SetLocalPosition(p);
  }
}

void ArraySnakesBlock::CreatePathBlockers() {
  for (auto& b : list_ObjNavObstacles) {
    if (b) world().Destroy(*b);
  }
  // The two lists are paired by index, so they are emptied and filled together.
  list_ObjNavObstacles.clear();
  list_PosNavObstacles.clear();
  Object* parent = tranParentSnakesBlock ? tranParentSnakesBlock.get() : &object();
  for (const auto& snake : arraySnakesBlock) {
    if (!snake) continue;
    std::vector<glm::vec2> points;
    for (const auto& p : snake->listPointsTarget) {
      if (p) points.emplace_back(p->localPosition().x, p->localPosition().z);
    }
    for (const glm::vec2& c : LoopCells(points)) {
      // One blocker a cell, however many loops pass it.
      if (Contains(list_PosNavObstacles, c)) continue;
      Object& o = prefab_Block ? world().Instantiate(prefab_Block, parent) : world().CreateObject("Blocker", parent);
      o.SetLocalPosition({c.x, 0.5f, c.y});
      list_PosNavObstacles.push_back(c);
      list_ObjNavObstacles.emplace_back(&o);
    }
  }
}

void ArraySnakesBlock::OnPhysicsStep() {
  if (SceneLoading()) return;
  UpdatePathBlockers();
}

void ArraySnakesBlock::UpdatePathBlockers() {
  if (list_ObjNavObstacles.empty()) return;
  listPosBlocks.clear();
  for (const auto& snake : arraySnakesBlock) {
    if (!snake) continue;
    for (const auto& block : snake->listBlocks) {
      if (!block) continue;
      const glm::vec3 p = block->localPosition();
      const glm::vec2 c(p.x, p.z);
      // Gliding blocks are listed too, at fractional positions; the rounding test below keeps them
      // out of the keys.
      if (!Contains(listPosBlocks, c)) listPosBlocks.push_back(c);
    }
  }
  // A blocker's cell is a whole one, and a block within kSameCell of it is within that of the
  // whole cell it rounds to: the cells of resting blocks, sorted, answer for every blocker at
  // once. A blocker placed off the grid is compared with every block, as before.
  restingCells_.clear();
  for (const glm::vec2& p : listPosBlocks) {
    const glm::vec2 r(std::round(p.x), std::round(p.y));
    // A block at (2.0004, 5) yields the key of (2, 5), one at (2.4, 5) yields none.
    if (OnGrid(r) && std::abs(p.x - r.x) < kSameCell && std::abs(p.y - r.y) < kSameCell)
      restingCells_.push_back(CellKey(r));
  }
  std::sort(restingCells_.begin(), restingCells_.end());
  const std::size_t n = std::min(list_ObjNavObstacles.size(), list_PosNavObstacles.size());
  for (std::size_t i = 0; i < n; ++i) {
    Object* blocker = list_ObjNavObstacles[i].get();
    if (blocker == nullptr) continue;
    const glm::vec2 c = list_PosNavObstacles[i];
    const bool whole = c.x == std::round(c.x) && c.y == std::round(c.y) && OnGrid(c);
    const bool covered = whole ? std::binary_search(restingCells_.begin(), restingCells_.end(), CellKey(c))
                               : Contains(listPosBlocks, c);
    const bool on = !covered;
    if (blocker->activeSelf() != on) blocker->SetActive(on);
  }
}

int ArraySnakesBlock::activeBlockers() const {
  int n = 0;
  // A dead handle adds 0, as `&&` binds tighter than `?:`.
  for (const auto& b : list_ObjNavObstacles) n += b && b->activeSelf() ? 1 : 0;
  return n;
}

}  // namespace game
