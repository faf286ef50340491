#pragma once
// The crumbling floor: its blocks on a square grid, the falling routine that warns one block and
// then drops it, round after round, and the queries bots and the ground test ask of it.
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/time/routine.h"

namespace game {

class PlatformPush_Block;

class PlatformPush_Map : public engine::core::Component {
 public:
  // Warning time of a block before it drops, and the period of the rhythm.
  float durationFlickerBlock = 2.5f;
  // Time a dropping block takes to sink by one block width.
  float durationFallBlock = 5.0f;
  int widthBlock = 75;
  int idFallingBlock = -1;
  glm::vec4 colorFallBlock{1.0f, 0.3f, 0.2f, 1.0f};
  bool isValidateCreateListPosBlock = false;
  std::vector<glm::vec2> list_PosBlocksAll;
  std::vector<engine::core::Handle<PlatformPush_Block>> list_BlocksAll;
  engine::time::RoutineHandle coroutine_FallBlock;

  // What the match clock shows; without a gameplay screen the clock never runs out. Tests set it.
  std::function<int()> countdown;

  // Ids follow the list, grid coordinates follow the blocks' places under the floor.
  void CreateListPosBlock();
  void StartFallBlock();
  engine::time::Routine FallBlock();
  // Chooses idFallingBlock among the standing blocks (-1: none can fall). Blocks in
  // `listIDIgnore` are never chosen.
  void FindIDFallBlockNext(const std::vector<int>& listIDIgnore = {});
  // The block whose centre is nearest (ties: the earlier block; 0 for no blocks).
  int FindIDBlockByPosition(const glm::vec3& position) const;
  // Grid neighbours of `idBlockStand`, in list order, neither fallen nor flickering.
  std::vector<int> FindIDBlocksNeighborNoFall(int idBlockStand) const;

  PlatformPush_Block* block(int id) const;
  int blockCount() const { return static_cast<int>(list_BlocksAll.size()); }
  bool isRunning() const;
  int Countdown() const;

 protected:
  void OnCreate() override { CreateListPosBlock(); }

 private:
  // Every block's grid neighbours in list order, made from the cells in `neighboursFor_`: bots and
  // the autoplay ask for a block's neighbours many times a second, and the floor's cells stay put.
  const std::vector<std::vector<int>>& Neighbours() const;
  mutable std::vector<glm::vec2> neighboursFor_;
  mutable std::vector<std::vector<int>> neighbours_;
};

}  // namespace game
