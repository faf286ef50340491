#pragma once
// The water courses of the boat race as data (assets/maps/hit_and_run/*.json) and the map
// template each one builds: the boats side by side on the start line, the finish line `length`
// units ahead (towards -z), the water, and the tuning of the waves. A file names its map; the
// catalogue lists those names per rank.
//
// A file holds one course:
//   "name": "HitAndRun_r0_m0", "length": 110, "listRandomBall": [true, true, false, ...]
// Optional: "laneWidth", "speedBoatMax", "timeMoveBoat", "timeBallUp", "timeBallDown",
//   "timeBallStanding", "idRandomBallOrBomb", "pointIntelligence_StartMin",
//   "pointIntelligence_StartRange", "colorWater", "colorSky", "colorFog".
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace game {

struct HitAndRun_CourseData {
  std::string name;
  float length = 110.0f;
  float laneWidth = 2.6f;
  float speedBoatMax = 25.0f;
  float timeMoveBoat = 1.0f;
  float timeBallUp = 0.2f;
  float timeBallDown = 0.2f;
  float timeBallStanding = 1.5f;
  int idRandomBallOrBomb = 0;
  std::vector<bool> listRandomBall{true};
  int pointIntelligence_StartMin = 20;
  int pointIntelligence_StartRange = 60;
  glm::vec4 colorWater{0.16f, 0.55f, 0.86f, 1.0f};
  glm::vec3 colorSky{0.55f, 0.8f, 0.98f};
  glm::vec4 colorFog{0.72f, 0.87f, 0.98f, 1.0f};
};

// One course file; a malformed one is logged with its path and field and yields nothing.
std::optional<HitAndRun_CourseData> LoadHitAndRunCourse(const std::string& path);
// Every course file of `dir`, by file name; names taken twice keep the first.
std::vector<HitAndRun_CourseData> LoadHitAndRunCourses(const std::string& dir);
std::string HitAndRunCoursesDir();

// Start points of `count` boats on the start line (z = 0): the player's in the middle lanes.
std::vector<glm::vec3> HitAndRunStartPoints(const HitAndRun_CourseData& course, int count);

// The template of one boat (also the map's prefab_Boat for rosters larger than its fleet).
engine::core::Template HitAndRunBoatTemplate();
engine::core::Template HitAndRunTemplate(const HitAndRun_CourseData& course);

}  // namespace game
