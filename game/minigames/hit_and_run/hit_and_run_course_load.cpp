/*
 * Reads course files into HitAndRun_CourseData and works out where the boats start.
 * LoadHitAndRunCourse begins with the defaults, overwrites them with the fields the file holds,
 * and gives up at the first wrong one, so a course is taken whole or not at all.
 * LoadHitAndRunCourses hands that loader to LoadMapFolder for a whole directory.
 * HitAndRunStartPoints reads no file: it needs just the lane width and a count.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "game/match/map_folder.h"
#include "game/core/catalog.h"
#include "game/minigames/hit_and_run/hit_and_run_course.h"

namespace game {

namespace log = engine::platform::log;
using engine::platform::Json;

std::string HitAndRunCoursesDir() { return AssetsDir() + "/maps/hit_and_run"; }

namespace {

// Takes three or four numbers from 0 to 1; with three, the alpha is 1. The result is gathered in a
// local first, so a wrong entry leaves `out` as it was.
bool ReadColor(const Json& j, glm::vec4& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  glm::vec4 c(1.0f);
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    const float v = j[i].get<float>();
    if (!std::isfinite(v) || v < 0.0f || v > 1.0f) return false;
    c[static_cast<int>(i)] = v;
  }
  out = c;
  return true;
}

}  // namespace

std::optional<HitAndRun_CourseData> LoadHitAndRunCourse(const std::string& path) {
  std::optional<Json> root = engine::platform::ReadJsonFile(path);
  if (!root) return std::nullopt;
  auto bad = [&](const std::string& what) -> std::optional<HitAndRun_CourseData> {
    log::Failure("LoadHitAndRunCourse", path + ": " + what + "; the course is left out");
    return std::nullopt;
  };
  if (!root->is_object()) return bad("not an object");
  HitAndRun_CourseData c;
  auto name = root->find("name");
  if (name == root->end() || !name->is_string() || name->get<std::string>().empty()) return bad("no 'name'");
  c.name = name->get<std::string>();

  // A number field within [lo, hi]; absent keeps the default.
  auto number = [&](const char* key, float& out, float lo, float hi) -> bool {
    auto it = root->find(key);
    if (it == root->end()) return true;
    if (!it->is_number()) return false;
    const float v = it->get<float>();
    // NaN would slip through both range comparisons, so finiteness is tested by itself.
    if (!std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
  };
  auto whole = [&](const char* key, int& out, int lo, int hi) -> bool {
    auto it = root->find(key);
    if (it == root->end()) return true;
    if (!it->is_number_integer()) return false;
    // Read wide and checked before the cast, so a huge number is refused and not wrapped into the
    // range of an int.
    const auto v = it->get<long long>();
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
  };
  struct Field {
    const char* key;
    float* out;
    float lo, hi;
  };
  // The pointers lead into `c`, so a value that passes lands in the course at once.
  const Field fields[] = {
      {"length", &c.length, 10.0f, 2000.0f},         {"laneWidth", &c.laneWidth, 2.0f, 10.0f},
      {"speedBoatMax", &c.speedBoatMax, 0.0f, 500.0f}, {"timeMoveBoat", &c.timeMoveBoat, 0.05f, 10.0f},
      {"timeBallUp", &c.timeBallUp, 0.0f, 5.0f},      {"timeBallDown", &c.timeBallDown, 0.0f, 5.0f},
      {"timeBallStanding", &c.timeBallStanding, 0.2f, 10.0f},
  };
  for (const Field& f : fields) {
    if (!number(f.key, *f.out, f.lo, f.hi))
      return bad("'" + std::string(f.key) + "' is not a number from " + std::to_string(f.lo) + " to " + std::to_string(f.hi));
  }
  if (!whole("pointIntelligence_StartMin", c.pointIntelligence_StartMin, 0, 100))
    return bad("'pointIntelligence_StartMin' is not a whole number from 0 to 100");
  if (!whole("pointIntelligence_StartRange", c.pointIntelligence_StartRange, 0, 100))
    return bad("'pointIntelligence_StartRange' is not a whole number from 0 to 100");

  auto pattern = root->find("listRandomBall");
  if (pattern == root->end() || !pattern->is_array() || pattern->empty()) return bad("no 'listRandomBall'");
  // Drops the default entry, which would otherwise stand before the file's own pattern.
  c.listRandomBall.clear();
  for (const Json& w : *pattern) {
    if (!w.is_boolean()) return bad("'listRandomBall' holds something that is not true or false");
    c.listRandomBall.push_back(w.get<bool>());
  }
  // Checked after the pattern is read, since the limit is its last index: three entries allow 0 to
  // 2. The default of 0 fits because an empty pattern was refused above.
  if (!whole("idRandomBallOrBomb", c.idRandomBallOrBomb, 0, static_cast<int>(c.listRandomBall.size()) - 1))
    return bad("'idRandomBallOrBomb' is not a position in 'listRandomBall'");

  auto color = [&](const char* key, glm::vec4& out) -> bool {
    auto it = root->find(key);
    return it == root->end() || ReadColor(*it, out);
  };
  if (!color("colorWater", c.colorWater)) return bad("'colorWater' is not a colour");
  if (!color("colorFog", c.colorFog)) return bad("'colorFog' is not a colour");
  // Goes through four components to share the reader; a fourth number is accepted and then
  // dropped.
  glm::vec4 sky(c.colorSky, 1.0f);
  if (!color("colorSky", sky)) return bad("'colorSky' is not a colour");
  c.colorSky = glm::vec3(sky);
  return c;
}

std::vector<HitAndRun_CourseData> LoadHitAndRunCourses(const std::string& dir) {
  return LoadMapFolder<HitAndRun_CourseData>(dir, "LoadHitAndRunCourse", "course",
                                [](const std::string& path) { return LoadHitAndRunCourse(path); });
}

std::vector<glm::vec3> HitAndRunStartPoints(const HitAndRun_CourseData& course, int count) {
  std::vector<glm::vec3> out;
  if (count <= 0) return out;
  // Lanes from the middle outwards, alternating sides: the player's is the middle one.
  const float mid = static_cast<float>(count - 1) * 0.5f;
  std::vector<int> lanes;
  const int centre = (count - 1) / 2;
  lanes.push_back(centre);
  // Each round adds the next higher lane, then the next lower one, while they exist. For 4 boats
  // the centre is 1 and the order 1, 2, 0, 3; with lanes 2.6 wide, x is -1.3, 1.3, -3.9 and 3.9.
  for (int d = 1; static_cast<int>(lanes.size()) < count; ++d) {
    if (centre + d < count) lanes.push_back(centre + d);
    if (centre - d >= 0 && static_cast<int>(lanes.size()) < count) lanes.push_back(centre - d);
  }
  for (int lane : lanes) out.emplace_back((static_cast<float>(lane) - mid) * course.laneWidth, 0.0f, 0.0f);
  return out;
}

}  // namespace game
