/*
 * Reads snake-block field files into SnakeBlock_FieldData, rejecting a file at the first rule it
 * breaks and logging that rule with the path of the bad value. LoadSnakeBlockFields lists a
 * folder, LoadSnakeBlockField parses one file, and ReadField with ReadLoop walk the JSON through
 * small Reader helpers that hold the range checks. Later checks lean on values read earlier: loops
 * need the course size, while checkpoints and the finish row need the loops. A field therefore
 * leaves here complete or not at all.
 */
#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "game/core/catalog.h"
#include "game/minigames/snake_block/snake_block.h"
#include "game/minigames/snake_block/snake_block_field.h"

namespace game {

namespace log = engine::platform::log;
using engine::platform::Json;

std::string SnakeBlockMapsDir() { return AssetsDir() + "/maps/snake_block"; }

// Rebuilds the cell list of each loop it looks at, so it suits load-time checks better than
// per-frame use. The y of a cell holds the course's z.
bool SnakeBlock_FieldData::isLoopCell(int x, int z) const {
  for (std::size_t i = 0; i < loops.size(); ++i) {
    for (const glm::ivec2& c : loopCells(i)) {
      if (c.x == x && c.y == z) return true;
    }
  }
  return false;
}

// Expands the stored corner points of loop i into the cells of its walk, through the same
// LoopCells call that ReadLoop counts with. The index is not checked, so i must be below
// loops.size().
std::vector<glm::ivec2> SnakeBlock_FieldData::loopCells(std::size_t i) const {
  std::vector<glm::vec2> points;
  for (const glm::ivec2& p : loops[i].points) points.emplace_back(p);
  std::vector<glm::ivec2> out;
  for (const glm::vec2& c : LoopCells(points)) out.emplace_back(static_cast<int>(c.x), static_cast<int>(c.y));
  return out;
}

namespace {

// Holds references to the JSON value and the problem text, so both must outlive it. The prefix in
// where turns a plain key into a full path such as loops[2].snakes[0].blocks.
struct Reader {
  const Json& j;
  std::string where;
  std::string* problem;

  // Returns false every time, so a check can report and bail out in one return statement. Only the
  // first problem is kept; a later one does not overwrite it.
  bool Fail(const std::string& field, const std::string& why) const {
    if (problem->empty()) *problem = "field '" + where + field + "' " + why;
    return false;
  }
  // A missing key counts as success and leaves out at the default it came with; the other optional
  // readers below do the same.
  bool Number(const char* key, float& out, float lo, float hi) const {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return Fail(key, "is not a number");
    const float v = it->get<float>();
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(v >= lo && v <= hi)) return Fail(key, "must lie in " + std::to_string(lo) + ".." + std::to_string(hi));
    out = v;
    return true;
  }
  bool Int(const char* key, int& out, int lo, int hi, bool required = false) const {
    auto it = j.find(key);
    if (it == j.end()) return required ? Fail(key, "is missing") : true;
    if (!it->is_number_integer()) return Fail(key, "is not a whole number");
    // Taken as long long and compared before the cast, so a number too big for int is refused
    // rather than wrapped into the range.
    const long long v = it->get<long long>();
    if (v < lo || v > hi) return Fail(key, "must be " + std::to_string(lo) + " to " + std::to_string(hi));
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
  bool Color(const char* key, glm::vec3& out) const {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != 3) return Fail(key, "needs 3 numbers");
    for (int i = 0; i < 3; ++i) {
      const Json& v = (*it)[static_cast<std::size_t>(i)];
      if (!v.is_number() || !(v.get<float>() >= 0.0f && v.get<float>() <= 1.0f)) return Fail(key, "needs 3 numbers in 0..1");
      // Components are stored as they pass, so a bad third number leaves the first two already
      // changed. That does no harm while callers drop the whole field on false.
      out[i] = v.get<float>();
    }
    return true;
  }
  bool Vec3(const char* key, glm::vec3& out) const {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != 3) return Fail(key, "needs 3 numbers");
    for (int i = 0; i < 3; ++i) {
      const Json& v = (*it)[static_cast<std::size_t>(i)];
      // The finite test matters after the narrowing to float: a huge double can turn into infinity
      // here.
      if (!v.is_number() || !std::isfinite(v.get<float>())) return Fail(key, "needs 3 numbers");
      out[i] = v.get<float>();
    }
    return true;
  }
};

// Needs halfWidth and length of f to be read and checked already, and appends to out, which must
// arrive empty.
bool ReadLoop(const Json& l, const std::string& where, const SnakeBlock_FieldData& f, std::string& problem,
              SnakeBlock_LoopData& out) {
  if (!l.is_object()) {
    problem = "field '" + where + "' is not an object";
    return false;
  }
  Reader r{l, where + ".", &problem};
  if (!r.Number("speed", out.speed, 0.1f, 6.0f)) return false;
  auto pts = l.find("points");
  if (pts == l.end() || !pts->is_array() || pts->size() < 2 || pts->size() > 64)
    return r.Fail("points", "needs 2 to 64 cells");
  for (const Json& p : *pts) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer())
      return r.Fail("points", "holds something other than [x, z] whole numbers");
    const long long x = p[0].get<long long>();
    const long long z = p[1].get<long long>();
    // Columns run from -halfWidth to halfWidth and rows from 0 to length - 1: a halfWidth of 2
    // gives five columns, and a length of 6 ends at row 5.
    if (x < -f.halfWidth || x > f.halfWidth || z < 0 || z >= f.length)
      return r.Fail("points", "holds a cell outside the course");
    const glm::ivec2 c(static_cast<int>(x), static_cast<int>(z));
    if (!out.points.empty() && out.points.back() == c) return r.Fail("points", "repeats a cell");
    out.points.push_back(c);
  }
  // The walk is closed, so the last point is followed by the first; repeating the first at the end
  // would make a segment of no length.
  if (out.points.front() == out.points.back()) return r.Fail("points", "repeats a cell");
  // Straight or diagonal segments, so that the crawl passes every cell of the walk.
  for (std::size_t i = 0; i < out.points.size(); ++i) {
    // The modulo adds the closing segment from the last point to the first. A step of (3, -3) or
    // (0, 5) passes, while (2, 1) is refused.
    const glm::ivec2 d = out.points[(i + 1) % out.points.size()] - out.points[i];
    if (d.x != 0 && d.y != 0 && std::abs(d.x) != std::abs(d.y))
      return r.Fail("points", "has a segment that is neither straight nor diagonal");
  }
  std::vector<glm::vec2> fp;
  for (const glm::ivec2& p : out.points) fp.emplace_back(p);
  // Counts the cells of the whole walk, not the corner points, because the snakes' positions and
  // lengths are measured in cells.
  const int cells = static_cast<int>(LoopCells(fp).size());
  auto snakes = l.find("snakes");
  if (snakes == l.end() || !snakes->is_array() || snakes->empty() || snakes->size() > 8)
    return r.Fail("snakes", "needs 1 to 8 snakes");
  for (std::size_t i = 0; i < snakes->size(); ++i) {
    const Json& s = (*snakes)[i];
    const std::string sw = where + ".snakes[" + std::to_string(i) + "]";
    if (!s.is_object()) {
      problem = "field '" + sw + "' is not an object";
      return false;
    }
    Reader sr{s, sw + ".", &problem};
    SnakeBlock_SnakeData d;
    // The position may be any cell index of the walk: 12 cells allow 0 to 11.
    if (!sr.Int("blocks", d.blocks, 2, 24, true) || !sr.Int("at", d.at, 0, cells - 1) || !sr.Color("color", d.color))
      return false;
    // At least one cell of the loop stays uncovered by any one snake: on 12 cells the longest has
    // 11 blocks. Overlap between several snakes is not tested here.
    if (d.blocks >= cells) return sr.Fail("blocks", "must be fewer than the loop's " + std::to_string(cells) + " cells");
    out.snakes.push_back(d);
  }
  return true;
}

bool ReadField(const Json& j, SnakeBlock_FieldData& f, std::string& problem) {
  if (!j.is_object()) {
    problem = "is not an object";
    return false;
  }
  Reader r{j, "", &problem};
  auto name = j.find("name");
  if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) return r.Fail("name", "is missing");
  f.name = name->get<std::string>();
  // The chain stops at the first failure. It has to come before the loops and checkpoints, which
  // are measured against halfWidth, length and finishZ.
  if (!r.Int("rank", f.rank, 0, 4, true) || !r.Number("speedChar", f.speedChar, 0.5f, 30.0f) ||
      !r.Number("speedDamagedChar", f.speedDamagedChar, 0.0f, 100.0f) ||
      !r.Number("cellSize", f.cellSize, 0.8f, 4.0f) || !r.Int("halfWidth", f.halfWidth, 2, 8) ||
      !r.Int("length", f.length, 6, 120, true) || !r.Int("amountAIReviveFree", f.amountAIReviveFree, 0, 20) ||
      !r.Bool("isPlayerReviveFree", f.isPlayerReviveFree) || !r.Color("groundColor", f.groundColor) ||
      !r.Color("groundColorAlt", f.groundColorAlt) || !r.Color("skyColor", f.skyColor) ||
      !r.Int("finishZ", f.finishZ, 1, 119, true) || !r.Vec3("pos_CameraIntro", f.pos_CameraIntro))
    return false;
  // The range above only caps the row at 119; this ties it to the actual length, so a course of 40
  // rows takes a finish up to 39.
  if (f.finishZ >= f.length) return r.Fail("finishZ", "must lie inside the course");
  // Without this key the ground keeps its default, but a misspelt name is an error rather than a
  // silent fallback.
  if (auto g = j.find("ground"); g != j.end()) {
    if (!g->is_string()) return r.Fail("ground", "is not a name");
    const std::string s = g->get<std::string>();
    if (s == "lava") {
      f.ground = SnakeBlock_Ground::Lava;
    } else if (s == "water") {
      f.ground = SnakeBlock_Ground::Water;
    } else if (s == "void") {
      f.ground = SnakeBlock_Ground::Void;
    } else {
      return r.Fail("ground", "names no ground ('" + s + "'); lava, water or void");
    }
  }
  auto loops = j.find("loops");
  if (loops == j.end() || !loops->is_array() || loops->empty() || loops->size() > 16)
    return r.Fail("loops", "needs 1 to 16 loops");
  for (std::size_t i = 0; i < loops->size(); ++i) {
    SnakeBlock_LoopData l;
    if (!ReadLoop((*loops)[i], "loops[" + std::to_string(i) + "]", f, problem, l)) return false;
    f.loops.push_back(std::move(l));
  }
  auto cps = j.find("checkpoints");
  if (cps == j.end() || !cps->is_array() || cps->empty()) return r.Fail("checkpoints", "needs at least one row");
  // Starting from -1 makes row 0 the first legal one. Rows must rise strictly: with the finish at
  // 20, the list 0, 8, 8 fails at the second 8.
  int last = -1;
  for (const Json& z : *cps) {
    if (!z.is_number_integer()) return r.Fail("checkpoints", "holds something other than a whole number");
    const long long v = z.get<long long>();
    if (v <= last || v >= f.finishZ) return r.Fail("checkpoints", "must rise from 0 to below the finish");
    last = static_cast<int>(v);
    // Revived runners land round the middle of the row.
    for (int x = -1; x <= 1; ++x) {
      // Works only because f.loops was filled above; moved ahead of the loops, this test would
      // pass every row.
      if (f.isLoopCell(x, last)) return r.Fail("checkpoints", "puts row " + std::to_string(last) + " on a loop");
    }
    f.checkpoints.push_back(last);
  }
  // The finish row must be free of loops over its full width, unlike a checkpoint row, where only
  // the middle three columns count.
  for (int x = -f.halfWidth; x <= f.halfWidth; ++x) {
    if (f.isLoopCell(x, f.finishZ)) return r.Fail("finishZ", "lies on a loop");
  }
  // The end of the course is added as a last checkpoint after the checks, so it is exempt from the
  // rule that rows lie below the finish. A loaded field thus has at least two checkpoints.
  f.checkpoints.push_back(f.endZ());
  return true;
}

}  // namespace

// Turns both a broken rule and an exception thrown while reading into a log entry and an empty
// result, so one bad file does not stop the caller's loop.
std::optional<SnakeBlock_FieldData> LoadSnakeBlockField(const std::string& path) {
  std::optional<Json> j = engine::platform::ReadJsonFile(path);
  if (!j) return std::nullopt;
  SnakeBlock_FieldData f;
  f.file = path;
  std::string problem;
  try {
    if (!ReadField(*j, f, problem)) {
      log::Failure("LoadSnakeBlockField", path + ": " + problem);
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    log::Failure("LoadSnakeBlockField", path + ": " + e.what());
    return std::nullopt;
  }
  return f;
}

std::vector<SnakeBlock_FieldData> LoadSnakeBlockFields(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path().string());
  }
  // If the folder can't be opened the loop has no entries, so the error is logged and the result
  // is an empty list.
  if (ec) log::Failure("LoadSnakeBlockFields", dir + ": " + ec.message());
  // Directory order is unspecified; sorting keeps the field order, and the winner between two
  // equal names, the same on each run.
  std::sort(files.begin(), files.end());
  std::vector<SnakeBlock_FieldData> out;
  std::set<std::string> names;
  for (const auto& file : files) {
    auto f = LoadSnakeBlockField(file);
    if (!f) continue;
    // The first file in sorted order keeps the name. Only fields that loaded claim one, so a
    // rejected file does not block a later file with the same name.
    if (!names.insert(f->name).second) {
      log::Failure("LoadSnakeBlockField", file + ": the name '" + f->name + "' is taken; the map is left out");
      continue;
    }
    out.push_back(std::move(*f));
  }
  return out;
}

}  // namespace game
