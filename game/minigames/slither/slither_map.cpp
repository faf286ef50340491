/*
 * Supplies the arena with pellets from a pool. StartSpawn starts one routine that calls SpawnOnce
 * at a fixed period until the match ends, and SpawnOnce takes an inactive free pellet, or a newly
 * made one, places it and switches it on. The free list mixes pellets on the floor with waiting
 * ones; their active flag tells them apart.
 */
#include "game/minigames/slither/slither_map.h"

#include <cmath>
#include <string>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "game/minigames/slither/slither_food.h"
#include "game/minigames/slither/slither_manager.h"

namespace game {

void Slither_Map::StartSpawn() {
  if (isSpawning()) return;
  spawn_ = engine::time::StartRoutine(*this, SpwanFood(), "Slither_Map.SpwanFood");
}

bool Slither_Map::isSpawning() const {
  auto* routines = engine::time::Routines::Of(*this);
  return spawn_ && routines != nullptr && routines->IsRunning(spawn_);
}

engine::time::Routine Slither_Map::SpwanFood() {
  while (true) {
    SpawnOnce();
    co_await engine::time::WaitSeconds(periodSpawn);
    // Tested after the wait, so the first pellet comes at once and the routine lays none after the
    // match has ended.
    if (!manager || manager->isGameplay_End) break;
  }
}

void Slither_Map::SpawnOnce() {
  ++spawnCycles_;
  // At exactly the cap one more is still laid: spawning alone stops one above it.
  if (static_cast<int>(listFood_NotUsed.size()) > maxFoodsInMap) return;
  Slither_Food* food = GetFoodNotUsed();
  if (food == nullptr) return;
  auto& random = engine::core::Random::Shared();
  auto inNoFoodArea = [this](float x, float z) {
    for (const glm::vec4& a : listAreasNoFood) {
      // Edges count as inside: an area of (10, 20, 3, 5) bars x from 7 to 13 and z from 15 to 25.
      if (std::abs(x - a.x) <= a.z && std::abs(z - a.y) <= a.w) return true;
    }
    return false;
  };
  float x = random.Range(-MaxX_SpawnFood, MaxX_SpawnFood);
  float z = random.Range(-MaxZ_SpawnFood, MaxZ_SpawnFood);
  // A pellet inside a solid obstacle could never be reached: draw again, a few times.
  for (int tries = 0; tries < 8 && inNoFoodArea(x, z); ++tries) {
    x = random.Range(-MaxX_SpawnFood, MaxX_SpawnFood);
    z = random.Range(-MaxZ_SpawnFood, MaxZ_SpawnFood);
  }
  engine::core::Object& o = food->object();
  o.SetPosition({x, 0.0f, z});
  o.SetEulerAngles({0.0f, static_cast<float>(random.Range(-180, 180)), 0.0f});
  if (parentFoodsNotUsed && o.parent() != parentFoodsNotUsed.get()) o.SetParent(parentFoodsNotUsed.get(), true);
  // The id stays the one the pellet was made with: reused pellets keep names of their own.
  food->NameFree();
  o.SetActive(true);
}

Slither_Food* Slither_Map::GetFoodNotUsed() {
  for (const auto& f : listFood_NotUsed) {
    if (f && !f->object().activeSelf()) return f.get();
  }
  Slither_Food* food = CreateFood();
  // CreateFood enters the pellet in listFoodsAll only; the cap and the bots see it through this
  // list.
  if (food != nullptr) listFood_NotUsed.emplace_back(food);
  return food;
}

Slither_Food* Slither_Map::CreateFood() {
  if (listPrefabFoods.empty()) return nullptr;
  if (idPrefabFood < 0 || idPrefabFood >= static_cast<int>(listPrefabFoods.size())) idPrefabFood = 0;
  engine::core::Object& o = world().Instantiate(listPrefabFoods[static_cast<std::size_t>(idPrefabFood)],
                                                parentFoodsNotUsed ? parentFoodsNotUsed.get() : &object());
  // Moves on before the component check, so after a template without Slither_Food the next call
  // tries the following one. Three templates go 0, 1, 2, 0.
  idPrefabFood = (idPrefabFood + 1) % static_cast<int>(listPrefabFoods.size());
  Slither_Food* food = o.GetComponent<Slither_Food>();
  if (food == nullptr) {
    world().Destroy(o);
    return nullptr;
  }
  o.SetActive(false);
  food->map = this;
  // Read before the list grows, so the id is the pellet's index in listFoodsAll.
  food->id = static_cast<int>(listFoodsAll.size());
  food->Paint(colorFoodBase);
  food->NameFree();
  listFoodsAll.emplace_back(food);
  return food;
}

}  // namespace game
