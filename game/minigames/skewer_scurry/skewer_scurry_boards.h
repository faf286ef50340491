#pragma once
// The skewer boards as data (assets/maps/skewer_scurry/*.json) and the map template each one
// builds: the blocks and obstacles, the rails round the board, the skewers in their groups, the
// start points and the tuning of the match. A board file names its map; the catalogue lists
// those names per rank.
//
// A file holds one board:
//   "name": "SkewerScurry_r0_m0",
//   "rows": ["......", "..#...", ...]      '.' a floor block, '#' an obstacle; row 0 is the far
//                                          side (+z), column 0 the left (-x)
//   "groups": [{"type": "All", "traps": ["L1", "R4", "T0", "D5"]},
//              {"type": "Random", "amountRandom": 3, "traps": ["T1", "T3", "L0", "R2", "D2"]}]
// A skewer is its side (T top, D down, L left, R right) and the row (L, R) or column (T, D) it
// sweeps; a skewer named in several groups is one skewer. Optional: "widthBlock",
// "heightBlock", "spdMove_Trap" (strike speed, world units a second), "speedChar",
// "speedDamagedChar", "amountAIReviveFree", "pointIntelligence_StartMin",
// "pointIntelligence_StartRange", "colorsBlock" (dark and light tiles), "warnningColor".
//
// A board is left out, with one line naming its file and field, unless every group can act as
// the rules have it: at least two groups, an "All" group with four skewers, a "Random" group
// with at least its amount, every skewer on the board, every swept line with a floor block, and
// however a group draws its skewers, a block of the board it leaves unswept.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "game/minigames/skewer_scurry/skewer_scurry_trap.h"

namespace game::skewer_scurry {

struct SkewerData {
  SkewerScurry_TrapPos side = SkewerScurry_TrapPos::Left;
  // The row (Left, Right) or column (Top, Down) it sweeps.
  int line = 0;
  friend bool operator==(const SkewerData& a, const SkewerData& b) { return a.side == b.side && a.line == b.line; }
};

struct GroupData {
  SkewerScurry_TrapManager::TrapType type = SkewerScurry_TrapManager::TrapType::All;
  int amountRandom = 4;
  std::vector<SkewerData> traps;
};

struct BoardData {
  std::string name;
  int rows = 0;
  int cols = 0;
  // Row by row, column by column.
  std::vector<bool> obstacle;
  float widthBlock = 2.0f;
  float heightBlock = 2.0f;
  float spdMove_Trap = 16.0f;
  float speedChar = 6.0f;
  float speedDamagedChar = 5.0f;
  int amountAIReviveFree = 0;
  int pointIntelligence_StartMin = 20;
  int pointIntelligence_StartRange = 60;
  glm::vec4 colorDark{0.66f, 0.84f, 0.96f, 1.0f};
  glm::vec4 colorLight{0.97f, 0.95f, 0.86f, 1.0f};
  glm::vec4 warnningColor{0.93f, 0.1f, 0.08f, 1.0f};
  std::vector<GroupData> groups;

  bool isObstacle(int r, int c) const { return obstacle[static_cast<std::size_t>(r * cols + c)]; }
};

// The blocks a skewer sweeps, in sweep order (row, column), up to its line's first obstacle.
std::vector<glm::ivec2> SweptBlocks(const BoardData& board, const SkewerData& skewer);
// What is wrong with a board as the rules need it (empty: nothing). Names the field.
std::string Problem(const BoardData& board);

// A board from JSON text; `source` names it in the log line of a bad one, which yields nothing.
std::optional<BoardData> ParseBoard(const std::string& text, const std::string& source);
std::optional<BoardData> LoadBoard(const std::string& path);
// Every board file of `dir`, by file name.
std::vector<BoardData> LoadBoards(const std::string& dir);
std::string BoardsDir();

// A block's centre (top at y = 0) relative to the map's root.
glm::vec3 BlockPosition(const BoardData& board, int r, int c);
// Start points for `count` characters spread over the floor blocks, the player's first, near the middle.
std::vector<glm::vec3> StartPoints(const BoardData& board, int count);

engine::core::Template BoardTemplate(const BoardData& board);

}  // namespace game::skewer_scurry
