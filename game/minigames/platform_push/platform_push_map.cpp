/*
 * Runs the floor's fall cycle and answers questions about its blocks by place and by grid cell.
 * CreateListPosBlock must run first: it fills the cells from which FindIDFallBlockNext chooses and
 * Neighbours builds its lists. FallBlock then repeats choose, flicker, wait and drop, handing the
 * chosen block from step to step through idFallingBlock. The isFlicker and isFell flags on a block
 * take it out of the next choice and out of the neighbour answers.
 */
#include "game/minigames/platform_push/platform_push_map.h"

#include <climits>
#include <cmath>

#include "engine/core/random.h"
#include "game/minigames/platform_push/platform_push_block.h"
#include "game/minigames/platform_push/platform_push_floor.h"
#include "game/ui/form_gameplay.h"

namespace game {

namespace pp = platform_push;

PlatformPush_Block* PlatformPush_Map::block(int id) const {
  if (id < 0 || id >= blockCount()) return nullptr;
  return list_BlocksAll[static_cast<std::size_t>(id)].get();
}

void PlatformPush_Map::CreateListPosBlock() {
  list_PosBlocksAll.clear();
  for (int i = 0; i < blockCount(); ++i) {
    PlatformPush_Block* b = block(i);
    if (b == nullptr) {
      // A missing block still gets a cell, so an index means the same block in both lists.
      list_PosBlocksAll.emplace_back(0.0f);
      continue;
    }
    b->id = i;
    // Local space makes the cell independent of where the whole floor stands or how it is turned.
    const glm::vec3 local = object().InverseTransformPoint(b->object().position());
    list_PosBlocksAll.emplace_back(glm::vec2(pp::GridOf(local, widthBlock)));
  }
}

int PlatformPush_Map::Countdown() const {
  if (countdown) return countdown();
  if (Form_Gameplay* form = Form_Gameplay::ins()) return form->timeCur;
  return INT_MAX;
}

void PlatformPush_Map::StartFallBlock() {
  // A second loop would overwrite idFallingBlock during the first one's wait, and the wrong block
  // would drop.
  if (isRunning()) return;
  coroutine_FallBlock = engine::time::StartRoutine(*this, FallBlock(), "PlatformPush_Map.FallBlock");
}

bool PlatformPush_Map::isRunning() const {
  auto* routines = engine::time::Routines::Of(*this);
  return coroutine_FallBlock && routines != nullptr && routines->IsRunning(coroutine_FallBlock);
}

engine::time::Routine PlatformPush_Map::FallBlock() {
  while (true) {
    FindIDFallBlockNext();
    // With no block left the id is -1 and block() gives null: nothing flickers, and the loop ends
    // after one more wait.
    if (PlatformPush_Block* b = block(idFallingBlock); b != nullptr && Countdown() > 0) {
      b->isFlicker = true;
      b->StartEffectFlicker(colorFallBlock, durationFlickerBlock);
    }
    co_await engine::time::WaitSeconds(durationFlickerBlock);
    // Looked up again after the wait, since the block may be gone or the clock at zero by then; a
    // warned block is then not dropped.
    PlatformPush_Block* b = block(idFallingBlock);
    if (b == nullptr || Countdown() <= 0) break;
    b->Fall(static_cast<float>(widthBlock), durationFallBlock);
  }
}

void PlatformPush_Map::FindIDFallBlockNext(const std::vector<int>& listIDIgnore) {
  std::vector<glm::ivec2> grid;
  std::vector<bool> standing;
  for (int i = 0; i < blockCount(); ++i) {
    const PlatformPush_Block* b = block(i);
    grid.emplace_back(static_cast<std::size_t>(i) < list_PosBlocksAll.size()
                          ? glm::ivec2(list_PosBlocksAll[static_cast<std::size_t>(i)])
                          : glm::ivec2(0));
    standing.push_back(b != nullptr && !b->isFell && !b->isFlicker);
  }
  idFallingBlock = pp::ChooseFallBlock(grid, standing, engine::core::Random::Shared(), listIDIgnore);
}

// Fallen and flickering blocks compete too, and height counts in the distance, so a caller that
// needs firm ground has to check the flags of the result.
int PlatformPush_Map::FindIDBlockByPosition(const glm::vec3& position) const {
  int best = 0;
  float bestDistance = 0.0f;
  float bestSquared = 0.0f;
  bool any = false;
  for (int i = 0; i < blockCount(); ++i) {
    const PlatformPush_Block* b = block(i);
    if (b == nullptr) continue;
    const glm::vec3 v = position - b->object().position();
    const float squared = glm::dot(v, v);
    // A larger square has a root at least as large: not strictly nearer, so no root is needed.
    if (any && squared > bestSquared) continue;
    const float d = std::sqrt(squared);
    // Strictly nearer only: a tie keeps the earlier block.
    if (!any || d < bestDistance) {
      best = i;
      bestDistance = d;
      bestSquared = squared;
      any = true;
    }
  }
  return best;
}

const std::vector<std::vector<int>>& PlatformPush_Map::Neighbours() const {
  // Made again whenever the cells differ from those it was made from (a floor laid out anew).
  if (neighboursFor_ == list_PosBlocksAll && neighbours_.size() == list_PosBlocksAll.size()) return neighbours_;
  neighboursFor_ = list_PosBlocksAll;
  const std::size_t n = list_PosBlocksAll.size();
  neighbours_.assign(n, {});
  for (std::size_t a = 0; a < n; ++a) {
    const glm::ivec2 at(list_PosBlocksAll[a]);
    for (std::size_t i = 0; i < n; ++i) {
      if (pp::AreNeighbours(at, glm::ivec2(list_PosBlocksAll[i]))) neighbours_[a].push_back(static_cast<int>(i));
    }
  }
  return neighbours_;
}

std::vector<int> PlatformPush_Map::FindIDBlocksNeighborNoFall(int idBlockStand) const {
  std::vector<int> out;
  if (idBlockStand < 0 || idBlockStand >= static_cast<int>(list_PosBlocksAll.size())) return out;
  for (int i : Neighbours()[static_cast<std::size_t>(idBlockStand)]) {
    // Neighbour ids ascend, so the first one past the block list ends the search; this happens
    // when the block list has shrunk since the cells were made.
    if (i >= blockCount()) break;
    const PlatformPush_Block* b = block(i);
    if (b == nullptr || b->isFell || b->isFlicker) continue;
    out.push_back(i);
  }
  return out;
}

}  // namespace game
