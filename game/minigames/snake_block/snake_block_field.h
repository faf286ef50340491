#pragma once
// A snake crossing as data: the file under assets/maps/snake_block/ that a designer edits, the
// loader that checks it (a bad file names itself and the field, and only that map is missing),
// and the map template that builds the course, its snakes, blockers, volumes and controller.
//
// The course is a grid of cells, x from -halfWidth to halfWidth and z from 0 to length - 1,
// with the start strip before z = 0 and the run-out past the end. Every cell is solid ground
// except the cells of the loops: there lies the deadly ground (lava, water or void) that only a
// snake's back bridges. Loops are closed polylines through whole cells; the snakes of a loop
// crawl round it in its point order. The ground's top is y = 0 and a snake's back is level
// with it.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace game {

enum class SnakeBlock_Ground { Lava, Water, Void };

struct SnakeBlock_SnakeData {
  int blocks = 4;
  // Loop cell (in crawl order from point 0) where the head starts.
  int at = 0;
  glm::vec3 color{0.45f, 0.85f, 0.3f};
};

struct SnakeBlock_LoopData {
  std::vector<glm::ivec2> points;
  // Cells per second.
  float speed = 1.5f;
  std::vector<SnakeBlock_SnakeData> snakes;
};

struct SnakeBlock_FieldData {
  std::string name;
  std::string file;
  int rank = 0;
  float speedChar = 6.0f;
  // Knock-back of a push at this scale (the characters are about 1.1 tall).
  float speedDamagedChar = 5.0f;
  float cellSize = 1.5f;
  int halfWidth = 4;
  int length = 20;
  int amountAIReviveFree = 3;
  bool isPlayerReviveFree = false;
  SnakeBlock_Ground ground = SnakeBlock_Ground::Lava;
  glm::vec3 groundColor{0.96f, 0.88f, 0.7f};
  glm::vec3 groundColorAlt{0.99f, 0.94f, 0.8f};
  glm::vec3 skyColor{0.62f, 0.84f, 1.0f};
  // Checkpoint rows (cells) in course order; the loader adds the end of the course.
  std::vector<int> checkpoints;
  int finishZ = 18;
  std::vector<SnakeBlock_LoopData> loops;
  glm::vec3 pos_CameraIntro{0.65f, 7.5f, 19.0f};

  // Where bots aim last and the course ends: a few cells past the finish line.
  int endZ() const { return finishZ + 4; }
  bool isLoopCell(int x, int z) const;
  // The cells of loop `i` in crawl order.
  std::vector<glm::ivec2> loopCells(std::size_t i) const;
};

std::optional<SnakeBlock_FieldData> LoadSnakeBlockField(const std::string& path);
// Every field of the folder, in file-name order (bad files are left out, logged).
std::vector<SnakeBlock_FieldData> LoadSnakeBlockFields(const std::string& dir);
std::string SnakeBlockMapsDir();

// The map template of a field: ground, snakes, blockers, volumes, finish and controller.
engine::core::Template SnakeBlockTemplate(const SnakeBlock_FieldData& field);

// The field's lava, water and chequer pictures, drawn once; any thread may draw them first, so a
// worker can have them ready before the first match's build.
void DrawSnakeBlockPictures();

}  // namespace game
