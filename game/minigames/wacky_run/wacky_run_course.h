#pragma once
// A race course as data: the file under assets/maps/wacky_run/ that a designer edits, the loader
// that checks it (a bad file names itself and the field, and only that course is missing), and
// the map template that builds the level, its hazards, volumes and controller from it.
//
// The course runs straight towards +z over ten lanes side by side; the floor's top is y = 0 and
// the start line is z = 0. Distances are at the scale of the characters (about 1.1 tall), so a
// course of 90 to 140 units takes 15 to 25 s at the running speed of 6.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace game {

inline constexpr int kWackyRunLanes = 10;
inline constexpr float kWackyRunLaneWidth = 1.3f;
inline constexpr float kWackyRunHalfWidth = kWackyRunLanes * kWackyRunLaneWidth * 0.5f;
// The x of lane `lane` (0 on the left).
float WackyRunLaneX(int lane);
// The lane each character index starts in: the player near the middle, the bots either side.
int WackyRunLaneOfChar(int idChar);

enum class WackyRun_HazardType { Sweeper, Blade, Hammer, Pounder, SlidingWall, Pusher, Drum, Tiles, Mine };

// One row of hazards across the course. The motion repeats every `period` seconds; `phase` is
// where in its cycle it starts, and `phaseStep` shifts each further piece of the row (a wave).
// The lethal volume is on while the cycle is inside [lethalFrom, lethalTo) (wrapping past 1),
// except for kinds whose whole motion is dangerous (sweepers, blades, walls, drums).
struct WackyRun_HazardData {
  WackyRun_HazardType type = WackyRun_HazardType::Sweeper;
  float z = 0.0f;
  float period = 3.0f;
  float phase = 0.0f;
  float phaseStep = 0.0f;
  float lethalFrom = 0.0f;
  float lethalTo = 1.0f;
  // Pieces in the row (blades, walls, drums, hammers); per-lane kinds use `lanes`.
  int count = 1;
  // Lanes the per-lane kinds (pounders, mines, tiles) cover; empty: every lane.
  std::vector<int> lanes;
  // Length along z of a water gap.
  float length = 3.0f;
  // Swing of a hammer in degrees.
  float swing = 65.0f;
};

struct WackyRun_CameraVolume {
  float z = 0.0f;
  int idStateCamera = 2;
};

struct WackyRun_CourseData {
  std::string name;
  std::string file;
  int rank = 0;
  float speedChar = 6.0f;
  int amountAIReviveFree = 3;
  bool isPlayerReviveFree = false;
  glm::vec4 colorFog{0.0f};
  glm::vec3 floorColor{0.95f, 0.86f, 0.72f};
  glm::vec3 floorColorAlt{0.99f, 0.93f, 0.82f};
  glm::vec3 wallColor{0.55f, 0.78f, 0.98f};
  glm::vec3 skyColor{0.62f, 0.84f, 1.0f};
  float finishZ = 100.0f;
  // Checkpoint z in course order; the loader adds the end of the course past the finish.
  std::vector<float> checkpoints;
  std::vector<WackyRun_HazardData> hazards;
  std::vector<WackyRun_CameraVolume> cameras;
  glm::vec3 pos_CameraIntro{0.65f, 7.5f, 19.0f};
  glm::vec3 localPositionPlayGame{0.0f, 10.0f, -8.5f};
  glm::vec3 anglePlayGame{48.0f, 0.0f, 0.0f};
  glm::vec3 localPositionInGame_0{0.0f, 7.5f, -7.5f};
  glm::vec3 angleInGame_0{38.0f, 0.0f, 0.0f};
  // The win pose: in front of the player and to its right, so the swing round from behind keeps
  // the player in view (the yaw turns the shorter way, through the course's left).
  glm::vec3 localPositionWinGame{3.2f, 3.0f, 4.4f};
  glm::vec3 angleWinGame{22.0f, 215.0f, 0.0f};

  // Where bots aim and where the course ends: a little past the finish line.
  float endZ() const { return finishZ + 8.0f; }
};

// Reads and checks one course file; failures are logged with the file and field.
std::optional<WackyRun_CourseData> LoadWackyRunCourse(const std::string& path);
// Every course of the folder, in file-name order (bad files are left out, logged).
std::vector<WackyRun_CourseData> LoadWackyRunCourses(const std::string& dir);
std::string WackyRunMapsDir();

// The map template of a course: level, hazards, checkpoints, camera volumes, finish and controller.
engine::core::Template WackyRunTemplate(const WackyRun_CourseData& course);

}  // namespace game
