/*
 * Turns arena files into checked data and that data into the objects of a playable map. LoadArena
 * reads the JSON through a Reader, starting from the defaults of ArenaData, and gives nothing back
 * as soon as one value is wrong. ArenaTemplate wraps the result in a build function that lays the
 * floor, the edge and the obstacles, then the map component with its pellets, and last the
 * manager. StartPoints serves both that manager and StartFoodPositions, which keeps pellets away
 * from the characters. Heights are measured from the floor's top at y = 0, and a vec2's y holds a
 * z coordinate.
 */
#include "game/minigames/slither/slither_arena.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <tuple>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "game/match/map_folder.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_object.h"
#include "game/core/catalog.h"
#include "game/match/colliders.h"
#include "game/match/match_scene.h"
#include "game/match/scene_parts.h"
#include "game/minigames/slither/slither_food.h"
#include "game/minigames/slither/slither_manager.h"
#include "game/minigames/slither/slither_map.h"

namespace game::slither {

namespace log = engine::platform::log;
using engine::core::Object;
using engine::platform::Json;
namespace render = engine::render;
using scene_parts::ChildAt;
using scene_parts::PaintLit;
using scene_parts::Shaded;
using scene_parts::SolidBox;

std::string ArenasDir() { return AssetsDir() + "/maps/slither"; }

namespace {

constexpr float kFoodRadius = 0.27f;
constexpr float kFoodTrigger = 0.3f;
constexpr float kWallHeight = 0.9f;
constexpr float kWallThickness = 0.6f;
constexpr float kObstacleHeight = 1.2f;
constexpr float kWaterSurface = -2.2f;
constexpr float kWaterKill = -2.9f;
constexpr float kWaterBed = -7.0f;

// Reads the fields of one arena, remembering the first problem with the field's name.
struct Reader {
  // A reference, so the parsed document has to outlive the Reader; LoadArena holds both as locals.
  const Json& j;
  std::string problem;

  // Returns false every time, so a check can report and leave in one statement. Later problems
  // don't replace the first one.
  bool Fail(const std::string& field, const std::string& why) {
    if (problem.empty()) problem = "'" + field + "' " + why;
    return false;
  }
  // A missing key succeeds and leaves `out` at its default, while a key with a wrong value fails
  // without touching it. Both bounds are allowed values.
  bool Number(const char* key, float& out, float lo, float hi) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number()) return Fail(key, "is not a number");
    const float v = it->get<float>();
    if (!std::isfinite(v) || v < lo || v > hi) return Fail(key, "is not within " + std::to_string(lo) + " to " + std::to_string(hi));
    out = v;
    return true;
  }
  bool Int(const char* key, int& out, int lo, int hi) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number_integer()) return Fail(key, "is not a whole number");
    // Compared as a 64-bit value before the cast, so 3000000000 is refused as out of range instead
    // of wrapping into an int that might pass.
    const auto v = it->get<long long>();
    if (v < lo || v > hi) return Fail(key, "is not within " + std::to_string(lo) + " to " + std::to_string(hi));
    out = static_cast<int>(v);
    return true;
  }
  template <int N>
  bool Vec(const Json& at, const std::string& key, glm::vec<N, float>& out, float lo, float hi) {
    // The length has to match exactly. Elements are written one by one, so a failure at the third
    // leaves the first two changed; LoadArena drops the whole arena then.
    if (!at.is_array() || at.size() != N) return Fail(key, "needs " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
      const Json& v = at[static_cast<std::size_t>(i)];
      if (!v.is_number() || !std::isfinite(v.get<float>()) || v.get<float>() < lo || v.get<float>() > hi)
        return Fail(key, "needs " + std::to_string(N) + " numbers within " + std::to_string(lo) + " to " + std::to_string(hi));
      out[i] = v.get<float>();
    }
    return true;
  }
  template <int N>
  bool Vec(const char* key, glm::vec<N, float>& out, float lo, float hi) {
    auto it = j.find(key);
    return it == j.end() || Vec<N>(*it, key, out, lo, hi);
  }
  bool Color(const char* key, glm::vec4& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // Three numbers mean an opaque colour: [1, 0.5, 0] becomes (1, 0.5, 0, 1). Anything else has
    // to be four numbers, and the message for a wrong count asks for four.
    if (it->is_array() && it->size() == 3) {
      glm::vec3 c;
      if (!Vec<3>(*it, key, c, 0.0f, 1.0f)) return false;
      out = glm::vec4(c, 1.0f);
      return true;
    }
    return Vec<4>(*it, key, out, 0.0f, 1.0f);
  }
};

}  // namespace

std::optional<ArenaData> LoadArena(const std::string& path) {
  std::optional<Json> root = engine::platform::ReadJsonFile(path);
  if (!root) return std::nullopt;
  // Logs the path with the reason and returns the empty result, so each failed check below is a
  // single return.
  auto bad = [&](const std::string& what) -> std::optional<ArenaData> {
    log::Failure("LoadArena", path + ": " + what + "; the arena is left out");
    return std::nullopt;
  };
  if (!root->is_object()) return bad("not an object");
  ArenaData a;
  auto name = root->find("name");
  if (name == root->end() || !name->is_string() || name->get<std::string>().empty()) return bad("no 'name'");
  a.name = name->get<std::string>();
  Reader r{*root, {}};
  // The && chain stops at the first bad field, so r.problem names that one and the fields after it
  // stay unread.
  const bool numbers =
      r.Number("halfX", a.halfX, 3.0f, 200.0f) && r.Number("halfZ", a.halfZ, 3.0f, 200.0f) &&
      r.Number("periodSpawn", a.periodSpawn, 0.05f, 60.0f) && r.Number("distanceSmoothMove", a.distanceSmoothMove, 0.0001f, 100.0f) &&
      r.Int("distanceFoodsTail_ByAmountSmoothMove", a.distanceFoodsTail_ByAmountSmoothMove, 1, 20) &&
      r.Int("maxFoodsInMap", a.maxFoodsInMap, 0, 1000) && r.Int("foodsStart", a.foodsStart, 1, 1000) &&
r.Number("speedChar", a.speedChar, 0.1f, 1000.0f) &&
      r.Number("speedDamagedChar", a.speedDamagedChar, 0.0f, 1000.0f) && r.Number("speedFoodFly", a.speedFoodFly, 0.1f, 10000.0f) &&
      r.Number("rangeTargetReached", a.rangeTargetReached, 0.01f, 100.0f) &&
      r.Int("amountAIReviveFree", a.amountAIReviveFree, 0, 100) && r.Color("colorFloor", a.colorFloor) &&
      r.Color("colorFloorAlt", a.colorFloorAlt) && r.Color("colorWall", a.colorWall) &&
      r.Color("colorFoodBase", a.colorFoodBase) && r.Color("colorFog", a.colorFog) &&
      r.Vec<3>("cameraStart", a.cameraStart, -200.0f, 200.0f) && r.Vec<3>("cameraAngle", a.cameraAngle, -360.0f, 360.0f);
  if (!numbers) return bad(r.problem);
  // Has to follow the chain above, which reads both numbers. With a cap of 50 and 24 at the start
  // the pool defaults to 26; with 60 at the start it is 0. The same figure is the upper bound for
  // the file's own value, so a file can shrink the pool but not push the total past the cap.
  a.foodsPool = std::max(a.maxFoodsInMap - a.foodsStart, 0);
  if (!r.Int("foodsPool", a.foodsPool, 0, std::max(a.maxFoodsInMap - a.foodsStart, 0))) return bad(r.problem);
  // Color writes four components and the sky keeps three, so it goes through a temporary and a
  // file's alpha is checked, then dropped.
  glm::vec4 sky(a.colorSky, 1.0f);
  if (!r.Color("colorSky", sky)) return bad(r.problem);
  a.colorSky = glm::vec3(sky);
  // The spawn rectangle defaults to the floor less a margin, and never reaches past it.
  a.MaxX_SpawnFood = std::max(a.halfX - 1.0f, 0.5f);
  a.MaxZ_SpawnFood = std::max(a.halfZ - 1.0f, 0.5f);
  if (!r.Number("MaxX_SpawnFood", a.MaxX_SpawnFood, 0.0f, a.halfX) || !r.Number("MaxZ_SpawnFood", a.MaxZ_SpawnFood, 0.0f, a.halfZ))
    return bad(r.problem);
  // Without the key `water` stays false and the arena gets walls.
  if (auto it = root->find("edge"); it != root->end()) {
    if (!it->is_string() || (*it != "wall" && *it != "water")) return bad("'edge' is neither \"wall\" nor \"water\"");
    a.water = *it == "water";
  }
  if (auto it = root->find("obstacles"); it != root->end()) {
    if (!it->is_array()) return bad("'obstacles' is not a list");
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& o = (*it)[i];
      const std::string where = "obstacles[" + std::to_string(i) + "]";
      // Both keys are looked up first because reading a missing key from a const JSON object is
      // not allowed. One bad obstacle rejects the whole arena, and the message gives its index
      // counted from 0.
      if (!o.is_object() || o.find("at") == o.end() || o.find("size") == o.end()) return bad("'" + where + "' needs 'at' and 'size'");
      Obstacle ob;
      if (!r.Vec<2>(o["at"], where + ".at", ob.at, -200.0f, 200.0f) || !r.Vec<2>(o["size"], where + ".size", ob.size, 0.2f, 100.0f))
        return bad(r.problem);
      a.obstacles.push_back(ob);
    }
  }
  return a;
}

std::vector<ArenaData> LoadArenas(const std::string& dir) {
  return LoadMapFolder<ArenaData>(dir, "LoadArena", "arena",
                                [](const std::string& path) { return LoadArena(path); });
}

namespace {

// Tests against each rectangle grown by `margin` on all four sides, borders included. A 2 by 2
// block at the origin with margin 0.6 covers x and z from -1.6 to 1.6.
bool InObstacle(const ArenaData& a, float x, float z, float margin) {
  for (const Obstacle& o : a.obstacles) {
    if (std::abs(x - o.at.x) <= o.size.x * 0.5f + margin && std::abs(z - o.at.y) <= o.size.y * 0.5f + margin) return true;
  }
  return false;
}

}  // namespace

// Entry 0 is the player's and the rest are the bots'. The player's point steps by 0.5 towards
// negative z: with a 2 by 2 block at the origin, 0 to -1.5 are still inside the margin and -2 is
// taken. The search also ends near the floor's edge, at -13 for a halfZ of 14.
std::vector<glm::vec3> StartPoints(const ArenaData& a, int count) {
  std::vector<glm::vec3> out;
  if (count <= 0) return out;
  // The player's in the middle, or in front of the obstacle standing there.
  float pz = 0.0f;
  while (InObstacle(a, 0.0f, pz, 0.6f) && pz - 0.5f > -a.halfZ + 0.5f) pz -= 0.5f;
  out.emplace_back(0.0f, 0.05f, pz);
  // The ring lies at 60% of each half size, so it is an ellipse on a floor that isn't square.
  const float rx = a.halfX * 0.6f;
  const float rz = a.halfZ * 0.6f;
  // Five characters put four bots at 90, 180, 270 and 360 degrees. With a count of 1 the loop
  // doesn't run, so the division by count - 1 never meets zero.
  for (int k = 1; k < count; ++k) {
    // Round the ring from the far side, so nobody starts right in front of the camera.
    const float t = 1.5707963f + 6.2831853f * static_cast<float>(k - 1) / static_cast<float>(count - 1);
    float x = std::cos(t) * rx;
    float z = std::sin(t) * rz;
    // A start point inside an obstacle moves towards the middle until it is clear.
    for (int i = 0; i < 20 && InObstacle(a, x, z, 0.6f); ++i) {
      // Scaling both by the same factor keeps the direction from the middle. Twenty steps reach
      // about 12% of the ring's distance, and the point is then taken as it stands.
      x *= 0.9f;
      z *= 0.9f;
    }
    out.emplace_back(x, 0.05f, z);
  }
  return out;
}

std::vector<glm::vec3> StartFoodPositions(const ArenaData& a) {
  // A small generator of its own, seeded by the arena's name: the arena looks the same each time
  // and loading it takes nothing from the match's random draws.
  std::uint32_t state = 2166136261u;
  // An FNV-1a hash of the name. The cast to unsigned char gives the same seed whether or not the
  // platform's char is signed, so names outside ASCII keep their layout too.
  for (char ch : a.name) state = (state ^ static_cast<unsigned char>(ch)) * 16777619u;
  // A 32-bit xorshift step; its low 24 bits, which a float holds exactly, are scaled to 0 to 1
  // with both ends possible.
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
  };
  std::vector<glm::vec3> out;
  const std::vector<glm::vec3> starts = StartPoints(a, 10);
  // Yields exactly foodsStart positions: after 16 crowded tries the last one is kept. Each retry
  // uses up draws, so moving an obstacle can shift every later pellet as well.
  for (int n = 0; n < a.foodsStart; ++n) {
    glm::vec3 p(0.0f);
    for (int tries = 0; tries < 16; ++tries) {
      // Braces evaluate from left to right, so x takes the first draw and z the second with any
      // compiler.
      p = {(next() * 2.0f - 1.0f) * a.MaxX_SpawnFood, 0.0f, (next() * 2.0f - 1.0f) * a.MaxZ_SpawnFood};
      bool clear = !InObstacle(a, p.x, p.z, 0.3f);
      // Not on anybody's start point: a pellet collected before the match starts would surprise.
      for (const glm::vec3& s : starts) clear = clear && glm::distance(glm::vec2(s.x, s.z), glm::vec2(p.x, p.z)) > 1.0f;
      if (clear) break;
    }
    out.push_back(p);
  }
  return out;
}

namespace {

void BuildFloor(Object& root, const ArenaData& a) {
  Object& floor = SolidBox(root, "Floor", {0.0f, -0.5f, 0.0f}, {2.0f * a.halfX, 1.0f, 2.0f * a.halfZ}, Shaded(a.colorFloor, 0.8f), true);
  // Pastel tiles on top, so running reads as moving even with nothing else in view.
  constexpr float kTile = 4.0f;
  // Rounds to a whole number of tiles, then stretches them to fit the floor: halfX 14 gives 7
  // tiles of 4, and halfX 15 gives 8 of 3.75. The minimum of 1 guards the divisions below.
  const int nx = std::max(1, static_cast<int>(std::round(2.0f * a.halfX / kTile)));
  const int nz = std::max(1, static_cast<int>(std::round(2.0f * a.halfZ / kTile)));
  const float tx = 2.0f * a.halfX / static_cast<float>(nx);
  const float tz = 2.0f * a.halfZ / static_cast<float>(nz);
  for (int ix = 0; ix < nx; ++ix) {
    for (int iz = 0; iz < nz; ++iz) {
      Object& t = ChildAt(floor, "Tile", {-a.halfX + tx * (static_cast<float>(ix) + 0.5f), 0.505f,
                                       -a.halfZ + tz * (static_cast<float>(iz) + 0.5f)});
      // The 0.06 left free between neighbours lets the slab show through as a thin seam.
      t.SetLocalScale({tx - 0.06f, 0.02f, tz - 0.06f});
      PaintLit(t, (ix + iz) % 2 == 0 ? a.colorFloor : a.colorFloorAlt);
    }
  }
}

void BuildEdge(Object& root, const ArenaData& a) {
  if (!a.water) {
    const float t = kWallThickness;
    const float y = kWallHeight * 0.5f;
    // The inner faces lie exactly on the floor's border. These two walls run one thickness further
    // at each end to close the corners, 29.2 long for a halfX of 14, and the other two fit between
    // them.
    SolidBox(root, "Wall_N", {0.0f, y, a.halfZ + t * 0.5f}, {2.0f * a.halfX + 2.0f * t, kWallHeight, t}, a.colorWall, false);
    SolidBox(root, "Wall_S", {0.0f, y, -a.halfZ - t * 0.5f}, {2.0f * a.halfX + 2.0f * t, kWallHeight, t}, a.colorWall, false);
    SolidBox(root, "Wall_E", {a.halfX + t * 0.5f, y, 0.0f}, {t, kWallHeight, 2.0f * a.halfZ}, a.colorWall, false);
    SolidBox(root, "Wall_W", {-a.halfX - t * 0.5f, y, 0.0f}, {t, kWallHeight, 2.0f * a.halfZ}, a.colorWall, false);
    return;
  }
  // Open edges over water: running off the floor drowns.
  const float size = 2.0f * std::max(a.halfX, a.halfZ) + 80.0f;
  // The box is 2 high and centred 1 below kWaterKill, which puts its top face on that height. It
  // reaches at least 40 past the floor on each side, so a runner flung outwards still lands in it.
  Object& kill = ChildAt(root, "KillZone", {0.0f, kWaterKill - 1.0f, 0.0f});
  kill.SetTag("KillZone");
  auto& volume = kill.AddComponent<engine::physics::BoxCollider>(glm::vec3(size, 2.0f, size), glm::vec3(0.0f), true);
  Collider_KillChar& lethal = kill.AddComponent<Collider_KillChar>();
  lethal.colliderKillChar = ColliderKillChar::Water;
  lethal.collider = &volume;
  Object& water = ChildAt(root, "Water", {0.0f, kWaterSurface - 0.05f, 0.0f});
  water.SetLocalScale({size * 2.0f, 0.1f, size * 2.0f});
  PaintLit(water, {0.25f, 0.62f, 0.92f, 1.0f});
  // Lies 2.1 below the underside of the kill volume and has a collider but no mesh.
  Object& bed = ChildAt(root, "WaterBed", {0.0f, kWaterBed - 0.5f, 0.0f});
  bed.AddComponent<engine::physics::BoxCollider>(glm::vec3(size, 1.0f, size));
}

}  // namespace

engine::core::Template FoodTemplate() {
  engine::core::Template t;
  t.name = "Food";
  t.build = [](Object& root) {
    Slither_Food& food = root.AddComponent<Slither_Food>();
    // The trigger spans y from 0.05 to 0.65, so it stays off the floor. It sits on the root, away
    // from the stretched scale of the ball.
    food.myCollider = &root.AddComponent<engine::physics::SphereCollider>(kFoodTrigger, glm::vec3(0.0f, 0.35f, 0.0f), true);
    Object& ball = ChildAt(root, "mesh", {0.0f, kFoodRadius + 0.02f, 0.0f});
    // A little longer than wide, so a pellet in a chain visibly points along it.
    ball.SetLocalScale(glm::vec3(2.0f * kFoodRadius) * glm::vec3(1.0f, 0.9f, 1.15f));
    food.mesh = &PaintLit(ball, {1.0f, 1.0f, 1.0f, 1.0f}, render::primitives::SharedSphere());
  };
  return t;
}

engine::core::Template ArenaTemplate(const ArenaData& a) {
  engine::core::Template t;
  t.name = a.name;
  // Captures the data by value, because the build runs later and the caller's ArenaData may be
  // gone by then.
  t.build = [a](Object& root) {
    Object& arena = ChildAt(root, "Slither_Arena");
    BuildFloor(arena, a);
    BuildEdge(arena, a);
    for (std::size_t i = 0; i < a.obstacles.size(); ++i) {
      const Obstacle& o = a.obstacles[i];
      SolidBox(arena, "Obstacle_" + std::to_string(i), {o.at.x, kObstacleHeight * 0.5f, o.at.y}, {o.size.x, kObstacleHeight, o.size.y},
            a.colorWall, false);
    }

    Object& mapNode = ChildAt(root, "Slither_Map");
    Slither_Map& map = mapNode.AddComponent<Slither_Map>();
    map.MaxX_SpawnFood = a.MaxX_SpawnFood;
    map.MaxZ_SpawnFood = a.MaxZ_SpawnFood;
    map.periodSpawn = a.periodSpawn;
    map.distanceSmoothMove = a.distanceSmoothMove;
    map.distanceFoodsTail_ByAmountSmoothMove = a.distanceFoodsTail_ByAmountSmoothMove;
    map.maxFoodsInMap = a.maxFoodsInMap;
    map.colorFoodBase = a.colorFoodBase;
    map.parentFoodsNotUsed = &ChildAt(mapNode, "Foods");
    map.listPrefabFoods.push_back(FoodTemplate());
    // Centre x and z, then the half sizes grown by 0.3, the same margin StartFoodPositions uses,
    // so later spawns keep the distance the first pellets have.
    for (const Obstacle& o : a.obstacles) map.listAreasNoFood.emplace_back(o.at.x, o.at.y, o.size.x * 0.5f + 0.3f, o.size.y * 0.5f + 0.3f);
    const int total = a.foodsStart + a.foodsPool;
    map.listFoodsAll.reserve(static_cast<std::size_t>(total) + 64);
    map.listFood_NotUsed.reserve(static_cast<std::size_t>(total) + 64);
    // Start pellets and pooled ones both go on the free list; the difference is that these are
    // placed and switched on. CreateFood can return null, in which case that pellet is skipped.
    for (const glm::vec3& p : StartFoodPositions(a)) {
      if (Slither_Food* f = map.CreateFood()) {
        map.listFood_NotUsed.emplace_back(f);
        f->object().SetPosition(p);
        f->object().SetActive(true);
      }
    }
    for (int i = 0; i < a.foodsPool; ++i) {
      if (Slither_Food* f = map.CreateFood()) map.listFood_NotUsed.emplace_back(f);
    }

    Slither_Manager& m = root.AddComponent<Slither_Manager>();
    // Map and manager point at each other. This link is set after the pellets exist, so the
    // CreateFood calls above run without a manager.
    map.manager = &m;
    m.slither_Map = &map;
    m.speedChar = a.speedChar;
    m.speedDamagedChar = a.speedDamagedChar;
    m.speedFoodFly = a.speedFoodFly;
    m.rangeTargetReached = a.rangeTargetReached;
    m.amountAIReviveFree = a.amountAIReviveFree;
    m.colorFog = a.colorFog;
    m.halfFloor = {a.halfX, a.halfZ};
    m.isEdgeWater = a.water;
    m.localPositionStartGame = a.cameraStart;
    m.angleStartGame = a.cameraAngle;
    // Each entry pairs a manager field with a sound name and a volume, and the loop makes one
    // child object for each and stores its address through `field`.
    for (auto [field, name, volume] : {std::tuple{&m.sound_Collect, "pop", 0.6f}, std::tuple{&m.sound_Smash, "punch", 1.0f}}) {
      SoundObject& sound = ChildAt(root, std::string("sound_") + name).AddComponent<SoundObject>();
      sound.listDataSound.push_back(SoundBank::Sound(name, volume));
      *field = &sound;
    }
    m.prefab_AIBot = BotTemplate();
    m.prefab_Indicator = IndicatorTemplate();
    m.prefab_EffectDamaged = EffectDamagedTemplate();
    m.nodes_Start = StartPoints(a, m.maxCharacter);
    // The service may be absent, and the sky colour is then left alone. It belongs to the world
    // and not to the arena's objects, so building another arena replaces it.
    if (auto* settings = root.world().Service<render::RenderSettings>()) settings->skyColor = a.colorSky;
  };
  return t;
}

}  // namespace game::slither
