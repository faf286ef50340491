#pragma once
// The arenas as data (assets/maps/slither/r<rank>_m<map>.json) and the map template each builds:
// the floor, what bounds it (walls, or water to fall into), solid obstacles, the pellets already
// lying there and the pooled ones waiting, the start points and the tuning of the match.
//
// A file holds one arena; every field but "name" is optional:
//   "name": "Slither_r0_m0", "halfX": 14, "halfZ": 14, "edge": "wall" | "water",
//   "MaxX_SpawnFood", "MaxZ_SpawnFood", "periodSpawn", "distanceSmoothMove",
//   "distanceFoodsTail_ByAmountSmoothMove", "maxFoodsInMap", "foodsStart", "foodsPool",
//   "speedChar", "speedDamagedChar", "speedFoodFly", "rangeTargetReached", "amountAIReviveFree",
//   "obstacles": [{"at": [x, z], "size": [w, d]}], "colorFloor", "colorFloorAlt", "colorWall",
//   "colorFoodBase", "colorFog", "colorSky", "cameraStart": [x, y, z], "cameraAngle": [x, y, z].
#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace game::slither {

struct Obstacle {
  glm::vec2 at{0.0f};
  glm::vec2 size{1.0f};
};

struct ArenaData {
  std::string name;
  float halfX = 14.0f;
  float halfZ = 14.0f;
  bool water = false;
  float MaxX_SpawnFood = 13.0f;
  float MaxZ_SpawnFood = 13.0f;
  float periodSpawn = 2.0f;
  float distanceSmoothMove = 0.1f;
  int distanceFoodsTail_ByAmountSmoothMove = 3;
  int maxFoodsInMap = 50;
  int foodsStart = 24;
  // Pellets made at load and kept inactive, so a spawn reuses one instead of making one. They
  // count as free, so with the start pellets they fill the free list up to the cap (the default).
  int foodsPool = 26;
  float speedChar = 6.0f;
  float speedDamagedChar = 3.0f;
  float speedFoodFly = 20.0f;
  float rangeTargetReached = 0.5f;
  int amountAIReviveFree = 0;
  std::vector<Obstacle> obstacles;
  glm::vec4 colorFloor{0.86f, 0.95f, 0.84f, 1.0f};
  glm::vec4 colorFloorAlt{0.78f, 0.91f, 0.80f, 1.0f};
  glm::vec4 colorWall{0.55f, 0.62f, 0.85f, 1.0f};
  // Free pellets: a warm, bright gold that reads as "take me" on every floor.
  glm::vec4 colorFoodBase{1.0f, 0.9f, 0.45f, 1.0f};
  glm::vec4 colorFog{0.0f};
  glm::vec3 colorSky{0.62f, 0.84f, 0.98f};
  glm::vec3 cameraStart{0.0f, 11.0f, -8.0f};
  glm::vec3 cameraAngle{52.0f, 0.0f, 0.0f};
};

// One arena file; a malformed one is logged with its path and field and yields nothing.
std::optional<ArenaData> LoadArena(const std::string& path);
// Every arena file of `dir`, by file name; a repeated name is left out.
std::vector<ArenaData> LoadArenas(const std::string& dir);
std::string ArenasDir();

// Start points for `count` characters: the player's in the middle, the bots' on a ring round it.
std::vector<glm::vec3> StartPoints(const ArenaData& arena, int count);
// Where the pellets lying at the start are, the same every time an arena loads.
std::vector<glm::vec3> StartFoodPositions(const ArenaData& arena);

// The pellet template: a trigger ball the size a character can run over.
engine::core::Template FoodTemplate();
engine::core::Template ArenaTemplate(const ArenaData& arena);

}  // namespace game::slither
