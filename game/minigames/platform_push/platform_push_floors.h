#pragma once
// The floors of the brawl as data (assets/maps/platform_push/*.json) and the map template each
// one builds: the blocks, what waits below (water or a void), the start points and the tuning of
// the match. A floor file names its map; the catalogue lists those names per rank.
//
// A file holds one floor:
//   "name": "PlatformPush_r0_m0", "shape": "square", "rows": ["####", "#..#", ...]
// with '#' a block and any other character a hole; the first row is the far side (+z). Optional:
//   "widthBlock" (whole world units), "durationFlickerBlock", "durationFallBlock",
//   "speedDamagedChar", "colorFallBlock", "colorsBlock" (tiles alternate them), "below"
//   ("water" or "void"), "colorFog", "colorSky".
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace game::platform_push {

struct FloorData {
  std::string name;
  std::string shape;
  int widthBlock = 4;
  float durationFlickerBlock = 2.5f;
  float durationFallBlock = 5.0f;
  float speedChar = 6.0f;
  float speedDamagedChar = 5.0f;
  glm::vec4 colorFallBlock{0.95f, 0.22f, 0.18f, 1.0f};
  std::vector<glm::vec4> colorsBlock{{0.99f, 0.93f, 0.78f, 1.0f}, {0.82f, 0.93f, 0.99f, 1.0f}};
  bool water = true;
  glm::vec4 colorFog{0.8f, 0.9f, 1.0f, 1.0f};
  glm::vec3 colorSky{0.62f, 0.84f, 0.98f};
  // Grid cells of the blocks, in file order (row by row, left to right).
  std::vector<glm::ivec2> cells;
};

// The grid cells of the '#' of `rows` (first row farthest), centred on whole numbers.
std::vector<glm::ivec2> CellsOfRows(const std::vector<std::string>& rows);

// One floor file; a malformed one is logged with its path and field and yields nothing.
std::optional<FloorData> LoadFloor(const std::string& path);
// Every floor file of `dir`, by file name.
std::vector<FloorData> LoadFloors(const std::string& dir);
std::string FloorsDir();

// The block centres of a floor's cells (floor top at y = 0), relative to the map's root.
std::vector<glm::vec3> BlockPositions(const FloorData& floor);
// How far every start point keeps from the floor's edge, in blocks, where the floor is wide enough.
inline constexpr float kStartMarginBlocks = 2.0f;
// Start points for `count` characters, spread over the floor's inner ground (the player's first,
// on the block nearest the centre).
std::vector<glm::vec3> StartPoints(const FloorData& floor, int count);
// A press held this long from the start must not carry anyone off the floor.
inline constexpr float kForgivingSeconds = 1.0f;
// The floor a start needs ahead of it for that press: a second's run and half a block.
float SafeRunway(const FloorData& floor);
// The way a character starting at `at` looks: at the floor's centre when that way holds a safe
// runway, otherwise (on the centre itself, or across a hole) the way with the most floor ahead.
glm::vec3 StartFacing(const FloorData& floor, const glm::vec3& at);
// World units from `p` to the nearest edge of the floor (0 off it).
float DistanceToEdge(const FloorData& floor, const glm::vec3& p);
// World units of floor ahead of `from` along `direction` before the first hole or edge.
float Runway(const FloorData& floor, const glm::vec3& from, const glm::vec3& direction);

engine::core::Template FloorTemplate(const FloorData& floor);

}  // namespace game::platform_push
