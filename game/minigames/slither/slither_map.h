#pragma once
// The pellet supply of one arena: every pellet that exists (never destroyed, only reused), the
// free ones, and the spawn routine that lays a new pellet at a random place on its clock while
// the free pellets are not above the cap.
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/time/routine.h"

namespace game {

class Slither_Food;
class Slither_Manager;

class Slither_Map : public engine::core::Component {
 public:
  float MaxX_SpawnFood = 230.0f;
  float MaxZ_SpawnFood = 230.0f;
  float periodSpawn = 2.0f;
  // On the squared distance moved, in squared world units.
  float distanceSmoothMove = 10.0f;
  int distanceFoodsTail_ByAmountSmoothMove = 3;
  int maxFoodsInMap = 50;
  glm::vec4 colorFoodBase{1.0f, 0.97f, 0.85f, 1.0f};
  engine::core::Handle<engine::core::Object> parentFoodsNotUsed;
  std::vector<engine::core::Handle<Slither_Food>> listFoodsAll;
  std::vector<engine::core::Handle<Slither_Food>> listFood_NotUsed;
  int idPrefabFood = 0;
  std::vector<engine::core::Template> listPrefabFoods;

  // Rectangles (centre x, z and half sizes) a pellet is never laid in: the arena's solid
  // obstacles, where nobody could reach it.
  std::vector<glm::vec4> listAreasNoFood;
  engine::core::Handle<Slither_Manager> manager;

  void StartSpawn();
  engine::time::Routine SpwanFood();
  // One cycle's placing: nothing when the free list is above the cap.
  void SpawnOnce();
  Slither_Food* GetFoodNotUsed();
  // A new pellet from the next template, free and inactive; none without templates.
  Slither_Food* CreateFood();
  bool isSpawning() const;
  int spawnCycles() const { return spawnCycles_; }

 private:
  engine::time::RoutineHandle spawn_;
  int spawnCycles_ = 0;
};

}  // namespace game
