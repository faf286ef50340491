#pragma once
// The snakes of the crossing and the path blockers that keep the bots honest.
//
// SnakeBlock: a chain of blocks crawling along a closed loop of cells. Each physics step the head
// glides towards the next point of its loop while the tail slides into the block before it; once
// the head is a whole block length out, it is set on its whole cell and the tail jumps there to
// become the new head. So every block but the gliding head and tail rests on a whole cell.
//
// ArraySnakesBlock: the snakes of one field and one path blocker (a carving navigation obstacle)
// on every cell of their loops. A blocker is on exactly while no resting block lies on its cell,
// so the bots' paths cross a loop only over a snake's back.
//
// Positions are compared in the field's own coordinates, where one cell is one unit; the field
// object is scaled so that a cell is one block length in the world.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace game {

class SnakeBlock : public engine::core::Component {
 public:
  // World units the head (and the tail) move per physics step.
  float speed = 0.03f;
  // One block length in world units: the spacing of blocks along the snake.
  float distanceBlocks = 49.0f;
  int idPointTarget = 0;
  // Head first.
  std::vector<engine::core::Handle<engine::core::Object>> listBlocks;
  std::vector<engine::core::Handle<engine::core::Object>> listPointsTarget;
  // The eyes, moved onto whichever block is the head and turned the way it crawls.
  engine::core::Handle<engine::core::Object> obj_Face;

  // One crawl step (what every physics step does unless a scene is loading).
  void Move();
  engine::core::Object* head() const { return listBlocks.empty() ? nullptr : listBlocks.front().get(); }
  // How many times a tail has become the head (for the look and for tests).
  int jumps() const { return jumps_; }

 protected:
  void OnPhysicsStep() override;

 private:
  int jumps_ = 0;
};

class ArraySnakesBlock : public engine::core::Component {
 public:
  engine::core::Template prefab_Block;
  // Cell (local x, local z) of each blocker, and the blockers, in the same order.
  std::vector<glm::vec2> list_PosNavObstacles;
  std::vector<engine::core::Handle<engine::core::Object>> list_ObjNavObstacles;
  // Cells that resting snake blocks cover this step, each once.
  std::vector<glm::vec2> listPosBlocks;
  engine::core::Handle<engine::core::Object> tranParentSnakesBlock;
  std::vector<engine::core::Handle<SnakeBlock>> arraySnakesBlock;

  // Makes one blocker on every cell of every snake's loop (old ones are destroyed first).
  void CreatePathBlockers();
  // Puts every blocker on or off by the blocks' cells of this step.
  void UpdatePathBlockers();
  int activeBlockers() const;

 protected:
  void OnCreate() override;
  void OnPhysicsStep() override;

 private:
  std::vector<std::uint64_t> restingCells_;  // scratch of UpdatePathBlockers
};

// The cells of a closed loop in crawl order, starting at point 0: each segment walked in
// max(|dx|, |dz|) equal steps, rounded to whole cells.
std::vector<glm::vec2> LoopCells(const std::vector<glm::vec2>& points);

}  // namespace game
