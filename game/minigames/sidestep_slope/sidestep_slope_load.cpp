/*
 * Turns the JSON slope files of a folder into SidestepSlope_Data records and works out positions
 * on a slope from its angle and width. LoadSidestepSlopes lists and sorts the files and hands them
 * to LoadSidestepSlope, which parses one and passes it to ReadSlope; that checks the plain fields
 * first, then the waypoints, the thrower and the rocks. The readers write into the record as they
 * go, so a failed read leaves it half filled, and LoadSidestepSlope drops it whole and logs the
 * reason. An optional field that the file omits keeps the record's default.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "game/core/catalog.h"
#include "game/minigames/sidestep_slope/sidestep_slope_data.h"

namespace game {

namespace log = engine::platform::log;
using engine::platform::Json;

std::string SidestepSlopeMapsDir() { return AssetsDir() + "/maps/sidestep_slope"; }

// Zero at the start line and rising with z: at 10 degrees, a point 20 units past the line is 20 *
// tan(10°), about 3.53, high. Behind the line the result is negative.
float SidestepSlope_Data::HeightAt(float z) const {
  return (z - kSidestepStartZ) * std::tan(glm::radians(angle));
}

// Waypoints are stored as distances from the start line, not as world z, so the start is added
// before the height is taken. An index past the end throws, through at().
glm::vec3 SidestepSlope_Data::Waypoint(std::size_t i) const {
  const float z = kSidestepStartZ + waypoints.at(i);
  return {0.0f, HeightAt(z), z};
}

// Fans the characters out from the middle, alternating right and left. With width 22 and count 4,
// outer is 2 and spacing is (11 - 1.2) / 3, about 3.27, so x runs 0, 3.27, -3.27, 6.53; the last
// one's lane at 1.5 times that is 9.8, which is 1.2 short of the wall.
std::vector<glm::vec3> SidestepStartPoints(const SidestepSlope_Data& d, int count) {
  std::vector<glm::vec3> out;
  if (count <= 0) return out;
  // The widest bot stands (count / 2) steps out; its lane, 1.5 times as far, keeps clear of the wall.
  const int outer = std::max(1, count / 2);
  // The 0.6 minimum takes over on a narrow slope with many characters: width 8 and count 8 give
  // 2.8 / 6, about 0.47, which is raised to 0.6. The max above keeps outer from being 0, and so a
  // divisor of 0, when count is 1.
  const float spacing = std::max(0.6f, (d.width * 0.5f - 1.2f) / (1.5f * static_cast<float>(outer)));
  for (int k = 0; k < count; ++k) {
    const int step = (k + 1) / 2;
    const float side = k % 2 == 1 ? 1.0f : -1.0f;
    const float x = static_cast<float>(step) * spacing * side;
    out.push_back({x, d.HeightAt(kSidestepStartZ) + 0.05f, kSidestepStartZ});
  }
  return out;
}

namespace {

// Reads fields of one object, remembering the first problem with the field's name.
struct Reader {
  // Both members refer to objects owned by the caller, so a Reader must not outlive the JSON
  // object or the problem string it was built on.
  const Json& j;
  std::string* problem;

  // Returns false whatever happens, so a check can report and leave in one statement. A later
  // failure does not overwrite the first.
  bool Fail(const std::string& field, const std::string& why) const {
    if (problem->empty()) *problem = "field '" + field + "' " + why;
    return false;
  }
  // A missing optional key counts as success and leaves out at its earlier value. The finite check
  // runs on the converted float, after out has been written, so a caller must discard its record
  // on failure.
  bool Number(const char* key, float& out, bool required = false) const {
    auto it = j.find(key);
    if (it == j.end()) return required ? Fail(key, "is missing") : true;
    if (!it->is_number()) return Fail(key, "is not a number");
    out = it->get<float>();
    if (!std::isfinite(out)) return Fail(key, "is not a finite number");
    return true;
  }
  bool Int(const char* key, int& out, bool required = false) const {
    auto it = j.find(key);
    if (it == j.end()) return required ? Fail(key, "is missing") : true;
    if (!it->is_number_integer()) return Fail(key, "is not a whole number");
    // Compared in the wide type before narrowing; otherwise 4294967298 could turn into 2 and pass
    // as a valid int.
    const auto v = it->get<long long>();
    if (v < -1000000 || v > 1000000) return Fail(key, "is out of range");
    out = static_cast<int>(v);
    return true;
  }
  bool Bool(const char* key, bool& out) const {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_boolean()) return Fail(key, "is not true or false");
    out = it->get<bool>();
    return true;
  }
  // Components are written one by one, so a bad third number leaves the first two already changed.
  // The length must match N exactly: extra numbers are refused, not ignored.
  template <int N>
  bool Vec(const char* key, glm::vec<N, float>& out) const {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != N) return Fail(key, "needs " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
      const Json& v = (*it)[static_cast<std::size_t>(i)];
      if (!v.is_number() || !std::isfinite(v.get<float>())) return Fail(key, "needs numbers");
      out[i] = v.get<float>();
    }
    return true;
  }
  // A (min, max) pair.
  bool Range(const char* key, std::pair<float, float>& out) const {
    // Starts from the current pair, so a missing key sends the defaults through the same checks.
    // The pair is assigned after they all pass; equal ends, such as [2, 2], are accepted.
    glm::vec2 v(out.first, out.second);
    if (!Vec<2>(key, v)) return false;
    if (v.x > v.y) return Fail(key, "has its minimum above its maximum");
    if (std::fabs(v.x) > 100.0f || std::fabs(v.y) > 100.0f) return Fail(key, "must lie within -100..100");
    out = {v.x, v.y};
    return true;
  }
};

bool ReadThrower(const Json& t, SidestepSlope_Data& d, std::string& problem) {
  if (!t.is_object()) {
    problem = "field 'thrower' is not an object";
    return false;
  }
  // Problems are collected apart from the caller's string so that the 'thrower' prefix can be
  // added once at the end. That string also decides the result, which is why the Fail calls below
  // can ignore their return value.
  std::string inner;
  Reader r{t, &inner};
  const bool ok = r.Number("periodThrow", d.periodThrow) && r.Range("speedX", d.speedX) && r.Range("speedY", d.speedY) &&
                  r.Range("speedZ", d.speedZ) && r.Number("velocityZMin", d.velocityZMin) &&
                  r.Number("minPositionZ_Shrink", d.minPositionZ_Shrink) &&
                  r.Number("minPositionZ_Disable", d.minPositionZ_Disable) && r.Number("rockDrag", d.rockDrag);
  if (ok) {
    // These limits also test values the file left out. A file that gives just minPositionZ_Disable
    // is therefore compared with the default minPositionZ_Shrink, and the order of the two still
    // holds.
    if (!(d.periodThrow >= 0.1f && d.periodThrow <= 10.0f)) r.Fail("periodThrow", "must be 0.1 to 10 s");
    else if (!(d.velocityZMin < 0.0f && d.velocityZMin >= -50.0f)) r.Fail("velocityZMin", "must be below 0, down to -50");
    else if (!(d.minPositionZ_Disable < d.minPositionZ_Shrink)) r.Fail("minPositionZ_Disable", "must lie below 'minPositionZ_Shrink'");
    else if (!(d.rockDrag >= 0.0f && d.rockDrag <= 10.0f)) r.Fail("rockDrag", "must be 0 to 10");
  }
  if (!inner.empty()) problem = "in 'thrower': " + inner;
  return inner.empty();
}

bool ReadRocks(const Json& rocks, SidestepSlope_Data& d, std::string& problem) {
  if (!rocks.is_array() || rocks.empty() || rocks.size() > 16) {
    problem = "field 'rocks' needs 1 to 16 rocks";
    return false;
  }
  for (std::size_t i = 0; i < rocks.size(); ++i) {
    const Json& one = rocks[i];
    const std::string where = "rocks[" + std::to_string(i) + "]";
    if (!one.is_object()) {
      problem = "field '" + where + "' is not an object";
      return false;
    }
    // A fresh string for each rock, so the message can name its index, as in "in 'rocks[2]': field
    // 'radius' must be 0.2 to 3". One bad rock rejects the whole slope.
    std::string inner;
    Reader r{one, &inner};
    SidestepSlope_RockData rock;
    if (r.Number("radius", rock.radius, true) && r.Int("lumps", rock.lumps) && r.Vec<3>("color", rock.color)) {
      if (!(rock.radius >= 0.2f && rock.radius <= 3.0f)) r.Fail("radius", "must be 0.2 to 3");
      else if (rock.lumps < 0 || rock.lumps > 12) r.Fail("lumps", "must be 0 to 12");
    }
    if (!inner.empty()) {
      problem = "in '" + where + "': " + inner;
      return false;
    }
    d.rocks.push_back(rock);
  }
  return true;
}

bool ReadSlope(const Json& j, SidestepSlope_Data& d, std::string& problem) {
  if (!j.is_object()) {
    problem = "is not an object";
    return false;
  }
  Reader r{j, &problem};
  auto name = j.find("name");
  if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) return r.Fail("name", "is missing");
  d.name = name->get<std::string>();
  // The chain stops at the first field that fails, and that field's message is the one reported.
  // The limits are tested afterwards, when defaults and file values are both in place.
  if (!r.Int("rank", d.rank, true) || !r.Number("length", d.length, true) || !r.Number("width", d.width) ||
      !r.Number("angle", d.angle) || !r.Number("speedChar", d.speedChar) ||
      !r.Number("speedDamagedChar", d.speedDamagedChar) || !r.Int("amountAIReviveFree", d.amountAIReviveFree) ||
      !r.Bool("isPlayerReviveFree", d.isPlayerReviveFree) || !r.Vec<3>("slopeColor", d.slopeColor) ||
      !r.Vec<3>("slopeColorAlt", d.slopeColorAlt) || !r.Vec<3>("wallColor", d.wallColor) ||
      !r.Vec<3>("skyColor", d.skyColor) || !r.Vec<4>("colorFog", d.colorFog) ||
      !r.Vec<3>("pos_CameraIntro", d.pos_CameraIntro) || !r.Vec<3>("localPositionPlayGame", d.localPositionPlayGame) ||
      !r.Vec<3>("anglePlayGame", d.anglePlayGame) || !r.Vec<3>("localPositionWinGame", d.localPositionWinGame) ||
      !r.Vec<3>("angleWinGame", d.angleWinGame))
    return false;
  if (d.rank < 0 || d.rank > 4) return r.Fail("rank", "must be 0 to 4");
  if (!(d.length >= 30.0f && d.length <= 300.0f)) return r.Fail("length", "must be 30 to 300");
  if (!(d.width >= 8.0f && d.width <= 60.0f)) return r.Fail("width", "must be 8 to 60");
  if (!(d.angle >= 0.0f && d.angle <= 25.0f)) return r.Fail("angle", "must be 0 to 25 degrees");
  if (!(d.speedChar > 0.0f && d.speedChar <= 50.0f)) return r.Fail("speedChar", "must be above 0, up to 50");
  if (!(d.speedDamagedChar >= 0.0f && d.speedDamagedChar <= 50.0f)) return r.Fail("speedDamagedChar", "must be 0 to 50");
  if (d.amountAIReviveFree < 0 || d.amountAIReviveFree > 20) return r.Fail("amountAIReviveFree", "must be 0 to 20");

  auto wps = j.find("waypoints");
  // length has to be checked before this point, because the waypoint limits below are measured
  // against it. Two is the minimum since the throw point sits above the second-to-last waypoint.
  if (wps == j.end() || !wps->is_array() || wps->size() < 2 || wps->size() > 64)
    return r.Fail("waypoints", "needs 2 to 64 distances up the slope");
  float last = 0.0f;
  for (const Json& z : *wps) {
    if (!z.is_number() || !std::isfinite(z.get<float>())) return r.Fail("waypoints", "holds something other than a number");
    const float v = z.get<float>();
    // Starting last at 0 makes the first distance positive, and <= also refuses duplicates. With
    // length 100, [40, 90, 110] passes, [40, 40, 110] fails here, and [40, 90, 100] fails the
    // check after the loop because it ends on the finish line, not past it.
    if (v <= last || v > d.length + 30.0f) return r.Fail("waypoints", "must rise from above 0 to at most 30 past the finish");
    d.waypoints.push_back(v);
    last = v;
  }
  if (d.waypoints.back() <= d.length) return r.Fail("waypoints", "must end past the finish line");

  if (auto t = j.find("thrower"); t != j.end() && !ReadThrower(*t, d, problem)) return false;
  auto rocks = j.find("rocks");
  if (rocks == j.end()) return r.Fail("rocks", "is missing");
  return ReadRocks(*rocks, d, problem);
}

}  // namespace

std::optional<SidestepSlope_Data> LoadSidestepSlope(const std::string& path) {
  std::optional<Json> j = engine::platform::ReadJsonFile(path);
  if (!j) return std::nullopt;
  SidestepSlope_Data d;
  d.file = path;
  std::string problem;
  // An exception thrown while fields are converted becomes a logged rejection of this one file, so
  // the other slopes still load.
  try {
    if (!ReadSlope(*j, d, problem)) {
      log::Failure("LoadSidestepSlope", path + ": " + problem);
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    log::Failure("LoadSidestepSlope", path + ": " + e.what());
    return std::nullopt;
  }
  return d;
}

std::vector<SidestepSlope_Data> LoadSidestepSlopes(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error_code overload, a folder that can't be opened gives an empty loop instead of an
  // exception; the error is logged below and the result is an empty list. Subfolders are not
  // entered.
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path().string());
  }
  if (ec) log::Failure("LoadSidestepSlopes", dir + ": " + ec.message());
  // Directory order is unspecified. Sorting fixes the order of the slopes and also which file
  // keeps a name that two of them share: the first by path.
  std::sort(files.begin(), files.end());
  std::vector<SidestepSlope_Data> out;
  std::set<std::string> names;
  for (const auto& f : files) {
    auto d = LoadSidestepSlope(f);
    if (!d) continue;
    if (!names.insert(d->name).second) {
      log::Failure("LoadSidestepSlope", f + ": field 'name' '" + d->name + "' is taken; the slope is left out");
      continue;
    }
    out.push_back(std::move(*d));
  }
  return out;
}

}  // namespace game
