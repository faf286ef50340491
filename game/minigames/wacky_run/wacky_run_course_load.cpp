/*
 * Turns course JSON files into checked WackyRun_CourseData and maps lanes and character ids to
 * positions across the course. LoadWackyRunCourses lists a directory and passes each path to
 * LoadWackyRunCourse, which hands the parsed document to ReadCourse and through it to ReadHazard.
 * These share one problem string: the first failure fills it, false travels back up, and the
 * course is dropped with one logged message. Optional fields that are absent keep the defaults of
 * the data structs, and the range checks run on the result, so defaults are checked too.
 */
#include <algorithm>
#include <filesystem>

#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "game/core/catalog.h"
#include "game/minigames/wacky_run/wacky_run_course.h"

namespace game {

namespace log = engine::platform::log;
using engine::platform::Json;

// Lane centres lie symmetrically about x = 0: lane 0 is at -4.5 lane widths, lane 9 at +4.5, and
// lanes 4 and 5 sit half a width to either side of the middle.
float WackyRunLaneX(int lane) { return (static_cast<float>(lane) - 4.5f) * kWackyRunLaneWidth; }

// Fills lanes from the middle outwards, so low ids get the central ones. Ids ten apart share a
// lane: 2 and 12 both give lane 3.
int WackyRunLaneOfChar(int idChar) {
  static constexpr int kLanes[kWackyRunLanes] = {4, 5, 3, 6, 2, 7, 1, 8, 0, 9};
  // The remainder of a negative number is negative in C++, so the lane count is added and the
  // remainder taken again: -1 becomes 9 and picks lane 9 instead of reading before the table.
  return kLanes[((idChar % kWackyRunLanes) + kWackyRunLanes) % kWackyRunLanes];
}

std::string WackyRunMapsDir() { return AssetsDir() + "/maps/wacky_run"; }

namespace {

// Reads fields of one object, remembering the first problem with the field's name.
struct CourseReader {
  // Held by reference, so the JSON must outlive the reader.
  const Json& j;
  // Prefix put before each field name, such as "hazards[3]." with its dot, so a message points at
  // the exact entry.
  std::string where;
  std::string* problem;

  // Always returns false, so a caller can report and leave in one statement. A message already
  // stored is kept, which leaves the earliest cause in the log.
  bool Fail(const std::string& field, const std::string& why) const {
    if (problem->empty()) *problem = "field '" + where + field + "' " + why;
    return false;
  }
  // An absent optional key counts as success and leaves `out` untouched, so the caller's default
  // survives. Int, Bool and Vec follow the same rule.
  bool Number(const char* key, float& out, bool required = false) const {
    auto it = j.find(key);
    if (it == j.end()) return required ? Fail(key, "is missing") : true;
    if (!it->is_number()) return Fail(key, "is not a number");
    out = it->get<float>();
    return true;
  }
  bool Int(const char* key, int& out, bool required = false) const {
    auto it = j.find(key);
    if (it == j.end()) return required ? Fail(key, "is missing") : true;
    // A fraction such as 2.5 is refused here, where converting it would silently cut it to 2.
    if (!it->is_number_integer()) return Fail(key, "is not a whole number");
    out = it->get<int>();
    return true;
  }
  bool Bool(const char* key, bool& out) const {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_boolean()) return Fail(key, "is not true or false");
    out = it->get<bool>();
    return true;
  }
  // The length is checked before any element is indexed. Components are written as they are read,
  // so a bad third number leaves the first two already changed; the callers drop the whole course
  // on false.
  template <int N>
  bool Vec(const char* key, glm::vec<N, float>& out) const {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != N) return Fail(key, "needs " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
      if (!(*it)[static_cast<std::size_t>(i)].is_number()) return Fail(key, "needs numbers");
      out[i] = (*it)[static_cast<std::size_t>(i)].get<float>();
    }
    return true;
  }
};

// Names are matched exactly, including case; an unknown one gives nullopt, which ReadHazard
// reports together with the text it found.
std::optional<WackyRun_HazardType> HazardType(const std::string& s) {
  static const std::pair<const char*, WackyRun_HazardType> kTypes[] = {
      {"sweeper", WackyRun_HazardType::Sweeper},  {"blade", WackyRun_HazardType::Blade},
      {"hammer", WackyRun_HazardType::Hammer},    {"pounder", WackyRun_HazardType::Pounder},
      {"wall", WackyRun_HazardType::SlidingWall}, {"pusher", WackyRun_HazardType::Pusher},
      {"drum", WackyRun_HazardType::Drum},        {"tiles", WackyRun_HazardType::Tiles},
      {"mine", WackyRun_HazardType::Mine}};
  for (const auto& [name, type] : kTypes) {
    if (s == name) return type;
  }
  return std::nullopt;
}

// Reads all the fields first and checks ranges after, since some limits depend on the type: length
// matters only for tiles and swing only for hammers. On false, `out` may be half filled and must
// not be used.
bool ReadHazard(const Json& h, const std::string& where, std::string& problem, WackyRun_HazardData& out) {
  if (!h.is_object()) {
    problem = "field '" + where + "' is not an object";
    return false;
  }
  CourseReader r{h, where + ".", &problem};
  auto type = h.find("type");
  if (type == h.end() || !type->is_string()) return r.Fail("type", "is missing");
  auto t = HazardType(type->get<std::string>());
  if (!t) return r.Fail("type", "names no hazard ('" + type->get<std::string>() + "')");
  out.type = *t;
  if (!r.Number("z", out.z, true) || !r.Number("period", out.period) || !r.Number("phase", out.phase) ||
      !r.Number("phaseStep", out.phaseStep) || !r.Number("lethalFrom", out.lethalFrom) ||
      !r.Number("lethalTo", out.lethalTo) || !r.Int("count", out.count) || !r.Number("length", out.length) ||
      !r.Number("swing", out.swing))
    return false;
  // WackyRun_Hazard divides its clock by the period, so zero or a tiny value must not get through.
  // Writing the test as a negated "greater than" also turns away NaN.
  if (!(out.period > 0.1f)) return r.Fail("period", "must be above 0.1 s");
  if (out.count < 1 || out.count > 10) return r.Fail("count", "must be 1 to 10");
  // Each end is checked on its own and the order is left free: from 0.9 to 0.1 is a valid window
  // that runs over the end of the cycle.
  if (out.lethalFrom < 0.0f || out.lethalFrom > 1.0f || out.lethalTo < 0.0f || out.lethalTo > 1.0f)
    return r.Fail("lethalFrom", "and 'lethalTo' must lie in 0..1");
  if (out.type == WackyRun_HazardType::Tiles && !(out.length >= 1.0f && out.length <= 8.0f))
    return r.Fail("length", "of a water gap must be 1 to 8");
  if (out.type == WackyRun_HazardType::Hammer && !(out.swing > 0.0f && out.swing < 90.0f))
    return r.Fail("swing", "must lie between 0 and 90 degrees");
  // Without the key the list stays as it was. Order and duplicates are kept as written.
  if (auto lanes = h.find("lanes"); lanes != h.end()) {
    if (!lanes->is_array()) return r.Fail("lanes", "is not a list");
    for (const Json& l : *lanes) {
      if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() >= kWackyRunLanes)
        return r.Fail("lanes", "holds a lane outside 0..9");
      out.lanes.push_back(l.get<int>());
    }
  }
  return true;
}

// The order matters: finishZ is read and checked first, because the limits on checkpoints and
// hazards are measured against it.
bool ReadCourse(const Json& j, WackyRun_CourseData& c, std::string& problem) {
  if (!j.is_object()) {
    problem = "is not an object";
    return false;
  }
  CourseReader r{j, "", &problem};
  auto name = j.find("name");
  if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) return r.Fail("name", "is missing");
  c.name = name->get<std::string>();
  if (!r.Int("rank", c.rank, true) || !r.Number("speedChar", c.speedChar) ||
      !r.Int("amountAIReviveFree", c.amountAIReviveFree) || !r.Bool("isPlayerReviveFree", c.isPlayerReviveFree) ||
      !r.Vec<4>("colorFog", c.colorFog) || !r.Vec<3>("floorColor", c.floorColor) ||
      !r.Vec<3>("floorColorAlt", c.floorColorAlt) || !r.Vec<3>("wallColor", c.wallColor) ||
      !r.Vec<3>("skyColor", c.skyColor) || !r.Number("finishZ", c.finishZ, true) ||
      !r.Vec<3>("pos_CameraIntro", c.pos_CameraIntro) || !r.Vec<3>("localPositionPlayGame", c.localPositionPlayGame) ||
      !r.Vec<3>("anglePlayGame", c.anglePlayGame) || !r.Vec<3>("localPositionInGame_0", c.localPositionInGame_0) ||
      !r.Vec<3>("angleInGame_0", c.angleInGame_0) || !r.Vec<3>("localPositionWinGame", c.localPositionWinGame) ||
      !r.Vec<3>("angleWinGame", c.angleWinGame))
    return false;
  if (c.rank < 0 || c.rank > 4) return r.Fail("rank", "must be 0 to 4");
  if (!(c.speedChar > 0.0f)) return r.Fail("speedChar", "must be above 0");
  if (c.amountAIReviveFree < 0) return r.Fail("amountAIReviveFree", "must not be negative");
  if (!(c.finishZ >= 20.0f && c.finishZ <= 400.0f)) return r.Fail("finishZ", "must be 20 to 400");

  auto cps = j.find("checkpoints");
  if (cps == j.end() || !cps->is_array() || cps->empty()) return r.Fail("checkpoints", "needs at least one z");
  // Starting at 0 makes the first checkpoint lie above 0, and the strict comparison refuses
  // duplicates: 30, 60, 60 fails at the third value.
  float last = 0.0f;
  for (const Json& z : *cps) {
    if (!z.is_number()) return r.Fail("checkpoints", "holds something other than a number");
    const float v = z.get<float>();
    if (v <= last || v >= c.finishZ) return r.Fail("checkpoints", "must rise from above 0 to below the finish");
    c.checkpoints.push_back(v);
    last = v;
  }
  // The end of the course: bots run for it, and it lies past the finish line.
  c.checkpoints.push_back(c.endZ());

  if (auto hs = j.find("hazards"); hs != j.end()) {
    if (!hs->is_array()) return r.Fail("hazards", "is not a list");
    for (std::size_t i = 0; i < hs->size(); ++i) {
      WackyRun_HazardData h;
      if (!ReadHazard((*hs)[i], "hazards[" + std::to_string(i) + "]", problem, h)) return false;
      // Tiles reach forward from z by their length, so the far edge must also stay short of the
      // finish. With finishZ 100, a gap at 95 passes with length 4 but not with length 5. Other
      // hazards are judged by z alone.
      if (h.z <= 2.0f || h.z + (h.type == WackyRun_HazardType::Tiles ? h.length : 0.0f) >= c.finishZ)
        return r.Fail("hazards[" + std::to_string(i) + "].z", "must lie between the start and the finish");
      c.hazards.push_back(std::move(h));
    }
  }
  // A checkpoint inside a water gap would drop revived runners into the water.
  for (const auto& h : c.hazards) {
    if (h.type != WackyRun_HazardType::Tiles) continue;
    for (float z : c.checkpoints) {
      // Keeps one unit of floor on both sides of the gap. A gap at 40 of length 4 rules out
      // checkpoints strictly between 39 and 45, while 39 and 45 themselves pass. The end point
      // appended above is tested as well.
      if (z > h.z - 1.0f && z < h.z + h.length + 1.0f) return r.Fail("checkpoints", "lies in a water gap");
    }
  }
  // Cameras are optional and stay in file order; their z values are not compared with each other
  // or with the finish.
  if (auto cams = j.find("cameras"); cams != j.end()) {
    if (!cams->is_array()) return r.Fail("cameras", "is not a list");
    for (std::size_t i = 0; i < cams->size(); ++i) {
      const Json& cam = (*cams)[i];
      if (!cam.is_object()) return r.Fail("cameras", "holds something other than an object");
      CourseReader cr{cam, "cameras[" + std::to_string(i) + "].", &problem};
      WackyRun_CameraVolume v;
      if (!cr.Number("z", v.z, true) || !cr.Int("idStateCamera", v.idStateCamera, true)) return false;
      if (v.idStateCamera < 2 || v.idStateCamera > 3) return cr.Fail("idStateCamera", "must be 2 or 3");
      c.cameras.push_back(v);
    }
  }
  return true;
}

}  // namespace

// Gives either a fully checked course or nullopt, never a partly read one, because the course is
// returned only after ReadCourse succeeds.
std::optional<WackyRun_CourseData> LoadWackyRunCourse(const std::string& path) {
  std::optional<Json> j = engine::platform::ReadJsonFile(path);
  if (!j) return std::nullopt;
  WackyRun_CourseData c;
  c.file = path;
  std::string problem;
  // An exception thrown while reading, for instance by a JSON conversion, costs this one course
  // and is logged like any other bad file.
  try {
    if (!ReadCourse(*j, c, problem)) {
      log::Failure("LoadWackyRunCourse", path + ": " + problem);
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    log::Failure("LoadWackyRunCourse", path + ": " + e.what());
    return std::nullopt;
  }
  return c;
}

// A file that fails to load is skipped, so the result can be shorter than the directory listing,
// or empty.
std::vector<WackyRun_CourseData> LoadWackyRunCourses(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path().string());
  }
  // A directory that cannot be opened sets ec and yields an empty loop, so the caller gets an
  // empty list and this log entry.
  if (ec) log::Failure("LoadWackyRunCourses", dir + ": " + ec.message());
  // Directory order is unspecified, so sorting keeps the course order stable between runs. It
  // compares text: "course10" comes before "course2".
  std::sort(files.begin(), files.end());
  std::vector<WackyRun_CourseData> out;
  for (const auto& f : files) {
    if (auto c = LoadWackyRunCourse(f)) out.push_back(std::move(*c));
  }
  return out;
}

}  // namespace game
