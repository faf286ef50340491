/*
 * Reads the ghost halls' JSON files and turns a hall into a template that builds the whole match
 * scene. LoadHall fills a HallData, works out points the file leaves out and rejects a hall with a
 * boss point off the floor or in a pillar. HallTemplate captures that data and, when built, lays
 * out floor, walls, door, map, smoke pool, manager and bosses. The map must exist before the door
 * and the manager before the bosses, because those builders write into them. Flat points are
 * stored as x and z, with z in the member called y.
 */
#include "game/minigames/ghost_chaser/ghost_chaser_hall.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_object.h"
#include "game/core/catalog.h"
#include "game/match/effects.h"
#include "game/match/map_folder.h"
#include "game/match/match_scene.h"
#include "game/match/scene_parts.h"
#include "game/minigames/ghost_chaser/ghost_chaser_boss.h"
#include "game/minigames/ghost_chaser/ghost_chaser_manager.h"
#include "game/minigames/ghost_chaser/ghost_chaser_map.h"

namespace game::ghost_chaser {

namespace log = engine::platform::log;
using engine::core::Object;
using engine::platform::Json;
namespace render = engine::render;
using scene_parts::ChildAt;
using scene_parts::PaintLit;
using scene_parts::Shaded;
using scene_parts::SolidBox;

std::string HallsDir() { return AssetsDir() + "/maps/ghost_chaser"; }

namespace {

// Walls, corridor, door and BossWaitPoint all measure from this, so a change moves them together
// and the bosses' waiting places with them.
constexpr float kWallThickness = 0.6f;
constexpr float kLowWall = 1.1f;
constexpr float kBackWall = 3.4f;
// Higher than the back wall's 3.4, so a closed door stands 0.2 above the wall beside it; the
// lintel covers the space from there up.
constexpr float kDoorHeight = 3.6f;
// Clearance a boss needs round a point it must reach: its body is about this wide.
constexpr float kBossClearance = 1.2f;

// Reads optional fields with a range check. An absent key returns true and leaves the default in
// place; a present but wrong one returns false and puts the reason in problem. It keeps a
// reference to the JSON, which must outlive it.
struct Reader {
  const Json& j;
  std::string problem;

  // Keeps the first problem, the one nearest the cause. It returns false so that a reader can fail
  // and report in one statement.
  bool Fail(const std::string& field, const std::string& why) {
    if (problem.empty()) problem = "'" + field + "' " + why;
    return false;
  }
  // The kind is tested before the value is fetched, and isfinite before the range, as a NaN would
  // slip past both comparisons. out is written only when the value is good.
  bool Number(const Json& at, const std::string& key, float& out, float lo, float hi) {
    if (!at.is_number() || !std::isfinite(at.get<float>()) || at.get<float>() < lo || at.get<float>() > hi)
      return Fail(key, "is not a number within " + std::to_string(lo) + " to " + std::to_string(hi));
    out = at.get<float>();
    return true;
  }
  bool Number(const char* key, float& out, float lo, float hi) {
    auto it = j.find(key);
    return it == j.end() || Number(*it, key, out, lo, hi);
  }
  bool Int(const char* key, int& out, int lo, int hi) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // Compared as long long, so a number too big for int is turned down by the range instead of
    // wrapping in the cast below.
    if (!it->is_number_integer() || it->get<long long>() < lo || it->get<long long>() > hi)
      return Fail(key, "is not a whole number within " + std::to_string(lo) + " to " + std::to_string(hi));
    out = static_cast<int>(it->get<long long>());
    return true;
  }
  bool Bool(const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_boolean()) return Fail(key, "is not true or false");
    out = it->get<bool>();
    return true;
  }
  // Needs exactly N numbers, each within the range. The parts are written one by one, so a failure
  // midway leaves out half filled; LoadHall then gives up the whole hall.
  template <int N>
  bool Vec(const Json& at, const std::string& key, glm::vec<N, float>& out, float lo, float hi) {
    if (!at.is_array() || at.size() != N) return Fail(key, "needs " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
      if (!Number(at[static_cast<std::size_t>(i)], key, out[i], lo, hi)) return false;
    }
    return true;
  }
  template <int N>
  bool Vec(const char* key, glm::vec<N, float>& out, float lo, float hi) {
    auto it = j.find(key);
    return it == j.end() || Vec<N>(*it, key, out, lo, hi);
  }
  // Adds to the list in file order, which matters: point i belongs to boss i. The index goes into
  // the field name, so a bad entry is reported as, say, 'nodeStartBoss[1]'.
  bool Points(const char* key, std::vector<glm::vec2>& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) return Fail(key, "is not a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
      glm::vec2 p(0.0f);
      if (!Vec<2>((*it)[i], std::string(key) + "[" + std::to_string(i) + "]", p, -200.0f, 200.0f)) return false;
      out.push_back(p);
    }
    return true;
  }
  // Three numbers make an opaque colour with alpha 1; anything else must be four numbers, each
  // from 0 to 1.
  bool Color(const char* key, glm::vec4& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (it->is_array() && it->size() == 3) {
      glm::vec3 c;
      if (!Vec<3>(*it, key, c, 0.0f, 1.0f)) return false;
      out = glm::vec4(c, 1.0f);
      return true;
    }
    return Vec<4>(*it, key, out, 0.0f, 1.0f);
  }
};

// Tests against each pillar's rectangle grown by margin on all sides, edges included. A pillar 2
// wide with margin 1.2 blocks points up to 1 + 1.2 = 2.2 from its middle along x.
bool InPillar(const HallData& h, const glm::vec2& p, float margin) {
  for (const Pillar& o : h.pillars) {
    if (std::abs(p.x - o.at.x) <= o.size.x * 0.5f + margin && std::abs(p.y - o.at.y) <= o.size.y * 0.5f + margin) return true;
  }
  return false;
}

// Keeps margin clear of the walls: with halfX 10 and margin 1.2, x may run from -8.8 to 8.8. The
// walls' inner faces lie exactly on halfX and halfZ.
bool OnFloor(const HallData& h, const glm::vec2& p, float margin) {
  return std::abs(p.x) <= h.halfX - margin && std::abs(p.y) <= h.halfZ - margin;
}

}  // namespace

// The bosses queue in single file in the corridor. With halfZ 10, boss 0 waits at z = 13.6 and
// boss 1 at 17.1; the 3.5 between them leaves room for bodies 1.9 across.
glm::vec3 HallData::BossWaitPoint(int i) const {
  return {0.0f, 0.0f, halfZ + kWallThickness + 3.0f + 3.5f * static_cast<float>(i)};
}

// Returns nullopt for an unreadable file or a broken rule, so a caller never gets a half-read
// hall. The order counts: pillars are read before the bosses, whose unsaid sides avoid them, and
// the reach check runs last, on the points from the file and the worked-out ones alike.
std::optional<HallData> LoadHall(const std::string& path) {
  std::optional<Json> root = engine::platform::ReadJsonFile(path);
  if (!root) return std::nullopt;
  auto bad = [&](const std::string& what) -> std::optional<HallData> {
    log::Failure("LoadHall", path + ": " + what + "; the hall is left out");
    return std::nullopt;
  };
  if (!root->is_object()) return bad("not an object");
  HallData h;
  auto name = root->find("name");
  // The one text field that must be there: HallTemplate uses it as the template's name.
  if (name == root->end() || !name->is_string() || name->get<std::string>().empty()) return bad("no 'name'");
  h.name = name->get<std::string>();
  Reader r{*root, {}};
  // Read as four parts because Color writes a vec4. Starting from the default keeps that colour
  // when the file is silent, and the alpha is dropped afterwards.
  glm::vec4 sky(h.colorSky, 1.0f);
  // The chain stops at the first bad field, so r.problem is filled whenever this is false. The
  // door's least width, 2.8, leaves 0.4 on either side of a boss whose agent has radius 1.0.
  const bool fields =
      r.Number("halfX", h.halfX, 5.0f, 60.0f) && r.Number("halfZ", h.halfZ, 5.0f, 60.0f) &&
      r.Number("doorWidth", h.doorWidth, 2.8f, 8.0f) && r.Bool("slidingDoor", h.slidingDoor) &&
      r.Number("speedChar", h.speedChar, 0.1f, 100.0f) && r.Number("speedDamagedChar", h.speedDamagedChar, 0.0f, 100.0f) &&
      r.Int("amountAIReviveFree", h.amountAIReviveFree, 0, 100) && r.Number("rangeDetectAI", h.rangeDetectAI, 0.0f, 200.0f) &&
      r.Number("stoppingDistanceChase", h.stoppingDistanceChase, 0.0f, 20.0f) && r.Number("spdAttack", h.spdAttack, 0.1f, 10.0f) &&
      r.Number("timeLookAtTarget", h.timeLookAtTarget, 0.0f, 5.0f) && r.Color("colorFloor", h.colorFloor) &&
      r.Color("colorFloorAlt", h.colorFloorAlt) && r.Color("colorWall", h.colorWall) && r.Color("colorSky", sky) &&
      r.Vec<3>("cameraIntro", h.cameraIntro, -200.0f, 200.0f) && r.Vec<3>("angleIntro", h.angleIntro, -360.0f, 360.0f) &&
      r.Vec<3>("cameraStart", h.cameraStart, -200.0f, 200.0f) && r.Vec<3>("angleStart", h.angleStart, -360.0f, 360.0f) &&
      r.Vec<3>("cameraWin", h.cameraWin, -200.0f, 200.0f) && r.Vec<3>("angleWin", h.angleWin, -360.0f, 360.0f) &&
      r.Points("nodeStartBoss", h.nodeStartBoss) && r.Points("nodeGoto2Side", h.nodeGoto2Side) &&
      r.Vec<2>("nodeStartOneBoss", h.nodeStartOneBoss, -200.0f, 200.0f);
  if (!fields) return bad(r.problem);
  h.colorSky = glm::vec3(sky);
  // No 'pillars' means an open hall. Both keys are looked up before they are indexed below, and
  // size is the full width and depth, not the half.
  if (auto it = root->find("pillars"); it != root->end()) {
    if (!it->is_array()) return bad("'pillars' is not a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& o = (*it)[i];
      const std::string where = "pillars[" + std::to_string(i) + "]";
      if (!o.is_object() || o.find("at") == o.end() || o.find("size") == o.end()) return bad("'" + where + "' needs 'at' and 'size'");
      Pillar p;
      if (!r.Vec<2>(o["at"], where + ".at", p.at, -200.0f, 200.0f) || !r.Vec<2>(o["size"], where + ".size", p.size, 0.3f, 20.0f))
        return bad(r.problem);
      h.pillars.push_back(p);
    }
  }
  auto bosses = root->find("bosses");
  if (bosses == root->end() || !bosses->is_array() || bosses->empty() || bosses->size() > 4)
    return bad("'bosses' needs one to four bosses");
  // A single boss uses nodeStartOneBoss and its own side; several use the two lists, one point per
  // boss. The defaults and checks below split the same way.
  const bool one = bosses->size() == 1;
  for (std::size_t i = 0; i < bosses->size(); ++i) {
    const Json& o = (*bosses)[i];
    const std::string where = "bosses[" + std::to_string(i) + "]";
    if (!o.is_object()) return bad("'" + where + "' is not an object");
    BossData b;
    if (auto s = o.find("skin"); s != o.end()) {
      // A value that is not text counts as an unknown skin and drops the hall; only an absent
      // 'skin' keeps the default.
      std::optional<BossSkin> skin = s->is_string() ? ParseBossSkin(s->get<std::string>()) : std::nullopt;
      if (!skin) return bad("'" + where + ".skin' is no boss skin");
      b.skin = *skin;
    }
    if (auto s = o.find("speed"); s != o.end() && !r.Number(*s, where + ".speed", b.speed, 0.5f, 30.0f)) return bad(r.problem);
    if (auto s = o.find("rangeAttack"); s != o.end() && !r.Number(*s, where + ".rangeAttack", b.rangeAttack, 0.5f, 20.0f))
      return bad(r.problem);
    if (auto s = o.find("side"); s != o.end()) {
      if (!r.Vec<2>(*s, where + ".side", b.side, -200.0f, 200.0f)) return bad(r.problem);
    } else {
      // Unsaid: the first spot along the right-hand wall that a pillar leaves free.
      for (float z : {0.2f, -0.2f, 0.45f, -0.45f, 0.0f}) {
        // With halfZ 10 the tries are z = 2, -2, 4.5, -4.5 and 0, all 2.5 in from the wall. If
        // pillars block all five, the last stays, and for a single boss the reach check then turns
        // the hall down.
        b.side = {h.halfX - 2.5f, h.halfZ * z};
        if (!InPillar(h, b.side, kBossClearance)) break;
      }
    }
    h.bosses.push_back(b);
  }
  // Where the bosses end their entrance and take their sides, unless the file says.
  const int n = static_cast<int>(h.bosses.size());
  // The file is asked again because the member's value alone cannot tell an absent point from one
  // given as the default.
  if (root->find("nodeStartOneBoss") == root->end()) h.nodeStartOneBoss = {0.0f, h.halfZ - 3.5f};
  if (!one && h.nodeStartBoss.empty()) {
    for (int i = 0; i < n; ++i) {
      // A row centred on the door, at most 4 apart and closer in a narrow hall. Two bosses with
      // halfX 10 stand at x = -2 and 2; four with halfX 5 get a gap of 1.6 * 5 / 4 = 2 and stand
      // at -3, -1, 1 and 3.
      const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(n - 1)) * std::min(4.0f, 1.6f * h.halfX / n);
      h.nodeStartBoss.emplace_back(x, h.halfZ - 3.5f);
    }
  }
  if (!one && h.nodeGoto2Side.empty()) {
    for (int i = 0; i < n; ++i) {
      // Bosses alternate left and right, and each pair stands nearer the middle: i / 2 is
      // whole-number division, so with halfZ 10 bosses 0 and 1 get z = 3, bosses 2 and 3 get z =
      // 0.
      const float side = i % 2 == 0 ? -1.0f : 1.0f;
      h.nodeGoto2Side.emplace_back(side * (h.halfX - 2.5f), h.halfZ * (0.3f - 0.3f * static_cast<float>(i / 2)));
    }
  }
  // A list from the file may be longer than needed but not shorter. This has to come before the
  // loop below, which indexes both lists up to n.
  if (!one && (static_cast<int>(h.nodeStartBoss.size()) < n || static_cast<int>(h.nodeGoto2Side.size()) < n))
    return bad("'nodeStartBoss' and 'nodeGoto2Side' need a point for each of the " + std::to_string(n) + " bosses");
  // A boss that cannot reach its point would wait there for ever and hold up the match.
  auto reachable = [&](const glm::vec2& p) { return OnFloor(h, p, kBossClearance) && !InPillar(h, p, kBossClearance); };
  if (one && (!reachable(h.nodeStartOneBoss) || !reachable(h.bosses[0].side)))
    return bad("'nodeStartOneBoss' or 'bosses[0].side' is off the floor or in a pillar");
  for (int i = 0; !one && i < n; ++i) {
    if (!reachable(h.nodeStartBoss[static_cast<std::size_t>(i)]) || !reachable(h.nodeGoto2Side[static_cast<std::size_t>(i)]))
      return bad("'nodeStartBoss[" + std::to_string(i) + "]' or 'nodeGoto2Side[" + std::to_string(i) +
                 "]' is off the floor or in a pillar");
  }
  return h;
}

std::vector<HallData> LoadHalls(const std::string& dir) {
  return LoadMapFolder<HallData>(dir, "LoadHall", "hall", [](const std::string& path) { return LoadHall(path); });
}

// Entry 0 is the player's place and the rest are the bots'. A count of zero or less gives an empty
// list.
std::vector<glm::vec3> StartPoints(const HallData& h, int count) {
  std::vector<glm::vec3> out;
  if (count <= 0) return out;
  // The player near the front wall in the middle, as far from the door as the hall allows.
  glm::vec2 p{0.0f, -h.halfZ + 4.0f};
  while (InPillar(h, p, 0.8f) && p.y < 0.0f) p.y += 0.5f;
  // Blocked by a pillar, the player's place moves towards the middle in steps of 0.5 and the
  // search ends at z = 0. The height of 0.05 starts characters just above the floor's top.
  out.emplace_back(p.x, 0.05f, p.y);
  // The bots in two rows across the front half.
  const int bots = count - 1;
  // Rounded up, so the front row takes the odd one: 9 bots stand as 5 and 4. With no bots this is
  // 0, but the loop that divides by it does not run.
  const int perRow = (bots + 1) / 2;
  for (int k = 0; k < bots; ++k) {
    const int row = k / perRow;
    const int col = k % perRow;
    // Runs from 0 to 1 across the row. A row of one takes the middle, which also avoids dividing
    // by zero.
    const float fx = perRow > 1 ? static_cast<float>(col) / static_cast<float>(perRow - 1) : 0.5f;
    // With halfX and halfZ 10, a full row spans x = -7.04 to 7.04, and the rows stand at z = -4
    // and -1.8, ahead of the player's -6.
    glm::vec2 q{(-0.8f + 1.6f * fx) * (h.halfX - 1.2f), -h.halfZ + 6.0f + 2.2f * static_cast<float>(row)};
    // At most 12 steps of 0.6, so a bot is shifted by no more than 7.2 towards the door.
    for (int i = 0; i < 12 && InPillar(h, q, 0.7f); ++i) q.y += 0.6f;
    out.emplace_back(q.x, 0.05f, q.y);
  }
  return out;
}

namespace {

void BuildFloor(Object& root, const HallData& h) {
  // The grounds round the hall, so what the camera sees past a wall is a yard, not the void.
  Object& yard = ChildAt(root, "Yard", {0.0f, -0.06f, 0.0f});
  // The yard's top is at -0.06 + 0.05 = -0.01, just under the floor's top at 0, so the two
  // surfaces do not flicker through each other. It reaches 30 past the floor on each side.
  yard.SetLocalScale({2.0f * h.halfX + 60.0f, 0.1f, 2.0f * h.halfZ + 60.0f});
  PaintLit(yard, Shaded(h.colorWall, 0.45f));
  Object& floor = SolidBox(root, "Floor", {0.0f, -0.5f, 0.0f}, {2.0f * h.halfX, 1.0f, 2.0f * h.halfZ}, Shaded(h.colorFloor, 0.8f), true);
  constexpr float kTile = 3.0f;
  // The tile size is stretched to fit a whole number: with halfX 10, 20 / 3 rounds to 7 tiles,
  // each 2.86 wide, and no cut tile is left at the wall.
  const int nx = std::max(1, static_cast<int>(std::round(2.0f * h.halfX / kTile)));
  const int nz = std::max(1, static_cast<int>(std::round(2.0f * h.halfZ / kTile)));
  const float tx = 2.0f * h.halfX / static_cast<float>(nx);
  const float tz = 2.0f * h.halfZ / static_cast<float>(nz);
  for (int ix = 0; ix < nx; ++ix) {
    for (int iz = 0; iz < nz; ++iz) {
      // The floor box's centre is at -0.5, so 0.505 puts a tile's centre 0.005 above the floor's
      // top. The 0.06 taken off its size below leaves joints where the floor shows.
      Object& t = ChildAt(floor, "Tile", {-h.halfX + tx * (static_cast<float>(ix) + 0.5f), 0.505f,
                                       -h.halfZ + tz * (static_cast<float>(iz) + 0.5f)});
      t.SetLocalScale({tx - 0.06f, 0.02f, tz - 0.06f});
      PaintLit(t, (ix + iz) % 2 == 0 ? h.colorFloor : h.colorFloorAlt);
    }
  }
  // The corridor the bosses come down, behind the door.
  const float len = h.corridorLength();
  const float zc = h.halfZ + kWallThickness + len * 0.5f;
  // The extra wall thickness at both ends starts this floor at halfZ, right where the hall's floor
  // stops. Without it there would be a gap under the doorway that the bosses have to cross.
  SolidBox(root, "Corridor", {0.0f, -0.5f, zc}, {h.doorWidth + 0.4f, 1.0f, len + 2.0f * kWallThickness}, Shaded(h.colorWall, 0.55f), true);
  for (float side : {-1.0f, 1.0f}) {
    SolidBox(root, side < 0 ? "CorridorWall_L" : "CorridorWall_R",
          {side * (h.doorWidth * 0.5f + 0.2f + kWallThickness * 0.5f), kBackWall * 0.5f, zc},
          {kWallThickness, kBackWall, len + 2.0f * kWallThickness}, Shaded(h.colorWall, 0.7f), false);
  }
  SolidBox(root, "CorridorEnd", {0.0f, kBackWall * 0.5f, h.halfZ + kWallThickness + len + kWallThickness * 0.5f},
        {h.doorWidth + 0.4f + 2.0f * kWallThickness, kBackWall, kWallThickness}, Shaded(h.colorWall, 0.7f), false);
}

void BuildWalls(Object& root, const HallData& h) {
  const float t = kWallThickness;
  // Runs one thickness past the floor at both ends to close the front corners; the side walls can
  // then be just as long as the floor.
  SolidBox(root, "Wall_S", {0.0f, kLowWall * 0.5f, -h.halfZ - t * 0.5f}, {2.0f * h.halfX + 2.0f * t, kLowWall, t}, h.colorWall, false);
  SolidBox(root, "Wall_E", {h.halfX + t * 0.5f, kLowWall * 0.5f, 0.0f}, {t, kLowWall, 2.0f * h.halfZ}, h.colorWall, false);
  SolidBox(root, "Wall_W", {-h.halfX - t * 0.5f, kLowWall * 0.5f, 0.0f}, {t, kLowWall, 2.0f * h.halfZ}, h.colorWall, false);
  // The back wall, tall, with the doorway in its middle and a lintel over it.
  const float piece = h.halfX + t - h.doorWidth * 0.5f;
  for (float side : {-1.0f, 1.0f}) {
    SolidBox(root, side < 0 ? "Wall_N_L" : "Wall_N_R", {side * (h.doorWidth * 0.5f + piece * 0.5f), kBackWall * 0.5f, h.halfZ + t * 0.5f},
          {piece, kBackWall, t}, Shaded(h.colorWall, 0.85f), false);
  }
  Object& lintel = ChildAt(root, "Lintel", {0.0f, kDoorHeight + 0.35f, h.halfZ + t * 0.5f});
  lintel.SetLocalScale({h.doorWidth + 0.8f, 0.7f, t + 0.1f});
  PaintLit(lintel, Shaded(h.colorWall, 0.6f));
}

// Fills one of two sets of the map's fields: a sliding door sets door, isDoor_reskin and the two
// positions, a winged one sets door_L and door_R.
void BuildDoor(Object& root, const HallData& h, GhostChaser_Map& map) {
  const glm::vec4 wood{0.50f, 0.28f, 0.18f, 1.0f};
  const glm::vec4 trim{0.95f, 0.78f, 0.30f, 1.0f};
  const float z = h.halfZ + kWallThickness * 0.5f;
  const float w = h.doorWidth * 0.5f;
  if (h.slidingDoor) {
    Object& door = ChildAt(root, "door", {0.0f, 0.0f, z});
    Object& panel = ChildAt(door, "Panel", {0.0f, kDoorHeight * 0.5f, 0.0f});
    panel.SetLocalScale({h.doorWidth, kDoorHeight, 0.25f});
    PaintLit(panel, wood);
    map.door = &door;
    map.isDoor_reskin = true;
    // The panel is 3.6 high and stands on the door's origin, so a rise of 3.8 lifts its lower edge
    // clear of the opening; 0 is where it is built.
    map.PosOpen = kDoorHeight + 0.2f;
    map.PosClose = 0.0f;
    return;
  }
  // Two wings on hinges at the doorway's sides; closed, each spans half the opening.
  for (float side : {-1.0f, 1.0f}) {
    // The hinge sits at the doorway's edge and the panel half a wing away from it, so turning the
    // hinge swings the wing about its edge and not about its middle.
    Object& hinge = ChildAt(root, side < 0 ? "door_L" : "door_R", {side * w, 0.0f, z});
    hinge.SetLocalEulerAngles({0.0f, side < 0 ? 180.0f : -180.0f, 0.0f});
    // Local +x of a wing at yaw 180 points back across the doorway, so the left wing lies
    // along local -x and the right one along local +x... both towards the middle.
    const float dir = side < 0 ? -1.0f : 1.0f;
    // With a door 4 wide, w is 2: the left hinge is at x = -2 and its panel at local -1, which the
    // half turn makes +1, so the panel's centre lands at x = -1.
    Object& panel = ChildAt(hinge, "Panel", {dir * w * 0.5f, kDoorHeight * 0.5f, 0.0f});
    panel.SetLocalScale({w - 0.04f, kDoorHeight, 0.2f});
    PaintLit(panel, wood);
    Object& band = ChildAt(hinge, "Band", {dir * w * 0.5f, kDoorHeight * 0.62f, 0.0f});
    // A little thicker than the panel, 0.24 against 0.2, so the band stands out on both faces.
    band.SetLocalScale({w - 0.1f, 0.22f, 0.24f});
    PaintLit(band, trim);
    (side < 0 ? map.door_L : map.door_R) = &hinge;
  }
}

engine::core::Template SmokeTemplate() {
  engine::core::Template t;
  t.name = "SmokeEffect";
  t.build = [](Object& root) {
    SmokeGroundEffect& smoke = root.AddComponent<SmokeGroundEffect>();
    // The pool turns the puff by (-90, 0, 0); the emitter is turned back so it puffs upwards.
    Object& emitter = ChildAt(root, "Puff");
    emitter.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto& ps = emitter.AddComponent<render::ParticleSystem>();
    auto& s = ps.settings;
    s.duration = 0.6f;
    // The whole puff leaves at once, at time 0, so the last of it is gone after the longest
    // lifetime, 1 second.
    s.bursts = {{0.0f, 34}};
    s.lifetime = {0.55f, 1.0f};
    s.speed = {2.0f, 4.5f};
    s.size = {0.6f, 1.0f};
    s.sizeAtEnd = 2.0f;
    // Dusty lilac: it shows on the pale floor tiles where the fists came down.
    s.startColor = {0.58f, 0.52f, 0.70f, 0.9f};
    s.startColorAlt = {0.72f, 0.68f, 0.80f, 0.9f};
    // Positive, so the dust drifts up instead of falling.
    s.gravity = {0.0f, 0.8f, 0.0f};
    s.drag = 3.0f;
    s.shape = render::ParticleSettings::Shape::Cone;
    s.coneAngle = 75.0f;
    s.shapeRadius = 0.6f;
    smoke.particleSmoke = &ps;
  };
  return t;
}

// Boss i takes entry i of the hall's list, waits at place i and is added to m.boss in that order,
// so the calls must run from 0 upwards to stay in step with the manager's point lists.
void BuildBoss(Object& root, const HallData& h, int i, GhostChaser_Manager& m) {
  const BossData& d = h.bosses[static_cast<std::size_t>(i)];
  Object& o = ChildAt(root, "Boss_" + std::to_string(i), h.BossWaitPoint(i));
  // The model faces +z, so a half turn points it down the corridor towards the hall.
  o.SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  // Solid, so nobody runs through it; not a body of the match's characters.
  o.AddComponent<engine::physics::CapsuleCollider>(0.95f, 3.2f, glm::vec3(0.0f, 1.6f, 0.0f));
  auto& agent = o.AddComponent<engine::nav::NavAgent>();
  agent.SetSpeed(d.speed);
  agent.SetAcceleration(30.0f);
  agent.SetAngularSpeed(540.0f);
  // Below kBossClearance's 1.2, so a point that passed LoadHall's check leaves 0.2 to spare round
  // the agent.
  agent.SetRadius(1.0f);
  Object& effect = ChildAt(o, "effectPos", {0.0f, 0.05f, 2.0f});
  GhostChaser_BossManager& b = o.AddComponent<GhostChaser_BossManager>();
  b.navMeshAgent = &agent;
  b.effectPos = &effect;
  b.bossSkin = d.skin;
  // Registers a model for each skin, not just the chosen one, so bossSkin can be changed later.
  // This is cheap, as a template builds nothing until it is used.
  for (int s = 0; s < kBossSkinCount; ++s) b.RefBossSkins.push_back({static_cast<BossSkin>(s), BossModelTemplate(static_cast<BossSkin>(s))});
  b.rangeAttack = d.rangeAttack;
  b.rangeDetectAI = h.rangeDetectAI;
  b.stoppingDistanceChase = h.stoppingDistanceChase;
  b.spdAttack = h.spdAttack;
  b.timeLookAtTarget = h.timeLookAtTarget;
  b.targetIntro2 = {d.side.x, 0.0f, d.side.y};
  m.boss.emplace_back(&b);
}

}  // namespace

engine::core::Template HallTemplate(const HallData& h) {
  engine::core::Template t;
  t.name = h.name;
  // The hall is captured by copy, so the template can be built, and built again, after the
  // caller's HallData is gone.
  t.build = [h](Object& root) {
    Object& hall = ChildAt(root, "GhostChaser_Hall");
    BuildFloor(hall, h);
    BuildWalls(hall, h);
    for (std::size_t i = 0; i < h.pillars.size(); ++i) {
      const Pillar& p = h.pillars[i];
      Object& pillar = SolidBox(hall, "Pillar_" + std::to_string(i), {p.at.x, 1.1f, p.at.y}, {p.size.x, 2.2f, p.size.y}, h.colorWall, false);
      Object& cap = ChildAt(pillar, "Cap", {0.0f, 1.15f, 0.0f});
      cap.SetLocalScale({p.size.x + 0.2f, 0.2f, p.size.y + 0.2f});
      PaintLit(cap, Shaded(h.colorWall, 0.7f));
    }

    Object& mapNode = ChildAt(root, "GhostChaser_Map");
    GhostChaser_Map& map = mapNode.AddComponent<GhostChaser_Map>();
    BuildDoor(hall, h, map);
    // The doorway's stopper: nobody leaves the hall once the bosses are in.
    Object& border = ChildAt(hall, "borderUp", {0.0f, kBackWall * 0.5f, h.halfZ - 0.1f});
    border.AddComponent<engine::physics::BoxCollider>(glm::vec3(h.doorWidth + 0.2f, kBackWall, 0.4f));
    // The same box is given to physics and to the navigation mesh; keep both sizes equal, or the
    // bosses' paths and the solid stopper would disagree.
    border.AddComponent<engine::nav::NavMeshSource>(glm::vec3(h.doorWidth + 0.2f, kBackWall, 0.4f), glm::vec3(0.0f), false);
    map.borderUp = &border;
    Object& zone = ChildAt(mapNode, "zoneNavMesh", glm::vec3(0.0f));
    // zoneHalf gives half extents, while the scale is the full size, hence the doubling.
    zone.SetLocalScale({2.0f * h.zoneHalf().x, 1.0f, 2.0f * h.zoneHalf().y});
    map.zoneNavMesh = &zone;

    Object& poolNode = ChildAt(root, "ObjectPooler");
    Brenu_ObjectPooler& pool = poolNode.AddComponent<Brenu_ObjectPooler>();
    pool.pools.push_back({"SmokeEffect", SmokeTemplate(), 4});

    GhostChaser_Manager& m = root.AddComponent<GhostChaser_Manager>();
    m.map = &map;
    for (int i = 0; i < static_cast<int>(h.bosses.size()); ++i) BuildBoss(root, h, i, m);
    m.speedChar = h.speedChar;
    m.speedDamagedChar = h.speedDamagedChar;
    m.amountAIReviveFree = h.amountAIReviveFree;
    m.nodeStartOneBoss = {h.nodeStartOneBoss.x, 0.0f, h.nodeStartOneBoss.y};
    // LoadHall fills these two lists only for several bosses, so with a single one they may be
    // empty.
    for (const glm::vec2& p : h.nodeStartBoss) m.nodeStartBoss.emplace_back(p.x, 0.0f, p.y);
    for (const glm::vec2& p : h.nodeGoto2Side) m.nodeGoto2Side.emplace_back(p.x, 0.0f, p.y);
    m.hallHalf = {h.halfX, h.halfZ};
    // Packed as centre x, centre z, half width, half depth. A pillar 2 by 1 at the origin becomes
    // (0, 0, 1, 0.5), unlike HallData, which holds full sizes.
    for (const Pillar& p : h.pillars) m.pillarRects.emplace_back(p.at.x, p.at.y, p.size.x * 0.5f, p.size.y * 0.5f);
    m.pos_CameraWin = h.cameraWin;
    m.angle_CameraWin = h.angleWin;
    m.localPositionIntroGame = h.cameraIntro;
    m.angleIntroGame = h.angleIntro;
    m.localPositionStartGame = h.cameraStart;
    m.angleStartGame = h.angleStart;
    // Each entry pairs a manager field with a sound's name and volume; the loop makes the sound
    // object and stores it through the pointer.
    for (auto [field, name, volume] : {std::tuple{&m.sound_Scream, "roar", 0.9f}, std::tuple{&m.sound_Slam, "hit", 1.0f},
                                       std::tuple{&m.sound_Door, "whoosh", 0.6f}}) {
      SoundObject& sound = ChildAt(root, std::string("sound_") + name).AddComponent<SoundObject>();
      sound.listDataSound.push_back(SoundBank::Sound(name, volume));
      *field = &sound;
    }
    m.prefab_AIBot = BotTemplate();
    m.prefab_Indicator = IndicatorTemplate();
    m.prefab_EffectDamaged = EffectDamagedTemplate();
    // Sized by the manager's own maximum, so there is a place for each character even if a match
    // has fewer.
    m.nodes_Start = StartPoints(h, m.maxCharacter);
    // The sky belongs to the world, not to this root, so building the hall changes it for the
    // whole scene. A world without render settings is simply left as it is.
    if (auto* settings = root.world().Service<render::RenderSettings>()) settings->skyColor = h.colorSky;
  };
  return t;
}

}  // namespace game::ghost_chaser
