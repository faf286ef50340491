#pragma once
// An uphill slope as data: the file under assets/maps/sidestep_slope/ that a designer edits, the
// loader that checks it (a bad file names itself and the field, and only that slope is missing),
// and the map template that builds the level, the rock thrower and the controller from it.
//
// The slope climbs towards +z from the start line at z = kSidestepStartZ, rising by tan(angle)
// per unit of z; the start line stands at height 0. Distances are at the scale of the
// characters (about 1.1 tall, running at 6 units per second): a tenth of the game's design units,
// so the thrower's speeds and the design distances (revive lift, waypoint reach) are scaled by
// kSidestepScale where they are used.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene.h"

namespace game {

// World units per unit of the rules' distances and speeds.
inline constexpr float kSidestepScale = 0.1f;
// Where the runners line up; the rocks shrink and go below it (see the thresholds).
inline constexpr float kSidestepStartZ = 12.0f;

struct SidestepSlope_RockData {
  float radius = 0.9f;
  // Lumps on the rock's round body, so its turning shows as it rolls.
  int lumps = 5;
  glm::vec3 color{0.36f, 0.3f, 0.28f};
};

struct SidestepSlope_Data {
  std::string name;
  std::string file;
  int rank = 0;
  // From the start line to the finish line, along z.
  float length = 90.0f;
  float width = 22.0f;
  float angle = 10.0f;
  float speedChar = 6.0f;
  float speedDamagedChar = 3.0f;
  int amountAIReviveFree = 2;
  bool isPlayerReviveFree = false;
  // Waypoints up the slope, as distances past the start line; the last one lies past the finish
  // and the second-to-last is where the rocks are thrown from.
  std::vector<float> waypoints;
  // The thrower, in world units (the rules' defaults scaled).
  float periodThrow = 0.5f;
  std::pair<float, float> speedX{-2.5f, 5.0f};
  std::pair<float, float> speedY{-5.0f, 5.0f};
  std::pair<float, float> speedZ{5.0f, 10.0f};
  float velocityZMin = -8.0f;
  float minPositionZ_Shrink = 9.5f;
  float minPositionZ_Disable = 7.5f;
  // Sideways drag on a rock, per second (its speed along z is forced anyway).
  float rockDrag = 0.3f;
  std::vector<SidestepSlope_RockData> rocks;
  glm::vec3 slopeColor{0.62f, 0.84f, 0.5f};
  glm::vec3 slopeColorAlt{0.72f, 0.9f, 0.58f};
  glm::vec3 wallColor{0.98f, 0.86f, 0.55f};
  glm::vec3 skyColor{0.62f, 0.84f, 1.0f};
  glm::vec4 colorFog{0.0f};
  glm::vec3 pos_CameraIntro{0.0f, 9.0f, 26.0f};
  glm::vec3 localPositionPlayGame{0.0f, 7.0f, -7.5f};
  glm::vec3 anglePlayGame{30.0f, 0.0f, 0.0f};
  glm::vec3 localPositionWinGame{3.2f, 3.0f, 4.4f};
  glm::vec3 angleWinGame{22.0f, 215.0f, 0.0f};

  float finishZ() const { return kSidestepStartZ + length; }
  // Height of the slope's surface at world z.
  float HeightAt(float z) const;
  // The waypoint i in world coordinates, on the slope's middle line.
  glm::vec3 Waypoint(std::size_t i) const;
};

// Start points of `count` characters on the start line: the player in the middle, the bots
// either side, spaced so that their lanes (x × 1.5) stay on the slope.
std::vector<glm::vec3> SidestepStartPoints(const SidestepSlope_Data& d, int count);

// Reads and checks one slope file; failures are logged with the file and field.
std::optional<SidestepSlope_Data> LoadSidestepSlope(const std::string& path);
// Every slope of the folder, in file-name order (bad files are left out, logged).
std::vector<SidestepSlope_Data> LoadSidestepSlopes(const std::string& dir);
std::string SidestepSlopeMapsDir();

engine::core::Template SidestepSlopeTemplate(const SidestepSlope_Data& d);

}  // namespace game
