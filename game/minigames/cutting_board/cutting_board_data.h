#pragma once
// The boards as data (assets/maps/cutting_board/r<rank>_m<map>.json) and the map template each
// builds: the board on its counter, its attack areas (a grid, the half on the cook's left struck
// by the left hand), the giant cook behind it and the rhythm of its strikes.
//
// A file holds one board; every field but "name" is optional:
//   "name": "OnTheCuttingBoard_r0_m0", "width": 13, "depth": 10, "columns": 4, "rows": 3,
//   "gap": 0.25, "skin": "Tallma" | "Gaunto", "TIME_HOLD_UP", "TIME_HOLD_DOWN", "TIME_WAIT",
//   "TIME_OFF_TRIGGER", "spdSmash", "ChanceTargetPlayer", "speedChar", "speedDamagedChar",
//   "rangeTargetReached", "amountAIReviveFree", "colorBoard", "colorBoardAlt", "colorCounter",
//   "colorSky", "cameraStart": [x, y, z], "cameraAngle": [x, y, z].
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace game::cutting_board {

struct BoardData {
  std::string name;
  // The board's size across (x) and from front to back (z), world units.
  float width = 13.0f;
  float depth = 10.0f;
  // The grid of attack areas; the columns on the cook's left (the player's right, +x) go to the
  // left hand. An odd middle column goes to the right hand.
  int columns = 4;
  int rows = 3;
  // Space between neighbouring areas, where nothing strikes.
  float gap = 0.25f;
  int skin = 0;  // Game9_BossController::BossSkin
  float TIME_HOLD_UP = 0.75f;
  float TIME_HOLD_DOWN = 0.3f;
  float TIME_WAIT = 1.0f;
  float TIME_OFF_TRIGGER = 0.2f;
  float spdSmash = 1.5f;
  float ChanceTargetPlayer = 50.0f;
  float speedChar = 5.0f;
  float speedDamagedChar = 3.0f;
  float rangeTargetReached = 1.0f;
  int amountAIReviveFree = 0;
  glm::vec4 colorBoard{0.93f, 0.80f, 0.60f, 1.0f};
  glm::vec4 colorBoardAlt{0.88f, 0.74f, 0.54f, 1.0f};
  glm::vec4 colorCounter{0.62f, 0.78f, 0.90f, 1.0f};
  glm::vec3 colorSky{0.99f, 0.93f, 0.84f};
  glm::vec3 cameraStart{0.0f, 10.5f, -11.0f};
  glm::vec3 cameraAngle{31.0f, 0.0f, 0.0f};
};

// One board file; a malformed one is logged with its path and field and yields nothing.
std::optional<BoardData> LoadBoard(const std::string& path);
// Every board file of `dir`, by file name; a repeated name is left out.
std::vector<BoardData> LoadBoards(const std::string& dir);
std::string BoardsDir();

// The centre of each attack area on the board's surface, left-hand areas first, then right,
// each list from the back row to the front and across.
struct AreaLayout {
  glm::vec3 center{0.0f};
  glm::vec2 size{1.0f};
  bool isLeft = false;
};
std::vector<AreaLayout> AreaLayouts(const BoardData& board);
// Start points for `count` characters on the board: the player's in front, in the middle.
std::vector<glm::vec3> StartPoints(const BoardData& board, int count);

engine::core::Template BoardTemplate(const BoardData& board);

}  // namespace game::cutting_board
