/*
 * Turns floor files into checked data, and that data into a map that can be built. Loading starts
 * from the defaults in FloorData, overwrites what the file gives and rejects the whole floor on a
 * bad value, so the later steps can rely on at least one cell, one block colour and a width of 1
 * or more. The geometry helpers then work on the cells alone, measuring depth and free runway to
 * pick where characters start and which way they look. The template's build step joins both: it
 * creates the blocks and the lethal volume below, then fills in the manager. The order of the
 * cells carries through to block positions and block ids.
 */
#include "game/minigames/platform_push/platform_push_floors.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "game/match/map_folder.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/catalog.h"
#include "game/match/colliders.h"
#include "game/match/match_scene.h"
#include "game/minigames/platform_push/platform_push_block.h"
#include "game/minigames/platform_push/platform_push_manager.h"
#include "game/minigames/platform_push/platform_push_map.h"

namespace game::platform_push {

namespace log = engine::platform::log;
using engine::core::Object;
using engine::platform::Json;
namespace render = engine::render;

std::string FloorsDir() { return AssetsDir() + "/maps/platform_push"; }

namespace {

// A block's top lies at y = 0 and its box hangs down to -1.
constexpr float kBlockThickness = 1.0f;
// The water's surface and the lethal volume just under it; a bed catches the drowned.
constexpr float kWaterSurface = -2.2f;
// The lethal volume begins 0.7 below the water's surface, so a character visibly sinks before it
// counts as drowned.
constexpr float kWaterKill = -2.9f;
constexpr float kWaterBed = -7.0f;
// A fall into the void is lethal far enough down to watch it.
constexpr float kVoidKill = -12.0f;

// Three numbers give an opaque colour, since alpha starts at 1; a fourth replaces it. `out` is
// written only once every channel has passed, so a failed read leaves the caller's value as it
// was.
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

// Rows may differ in length: the longest sets the centring and the missing ends of shorter ones
// are holes. Three rows get z = 1, 0, -1 from first to last. Four rows get 1, 0, -1, -2, so an
// even floor sits half a block off the origin.
std::vector<glm::ivec2> CellsOfRows(const std::vector<std::string>& rows) {
  std::vector<glm::ivec2> cells;
  std::size_t cols = 0;
  for (const std::string& r : rows) cols = std::max(cols, r.size());
  const int nRows = static_cast<int>(rows.size());
  const int nCols = static_cast<int>(cols);
  for (int r = 0; r < nRows; ++r) {
    const std::string& line = rows[static_cast<std::size_t>(r)];
    for (int c = 0; c < static_cast<int>(line.size()); ++c) {
      // Whole-number offsets keep every block on the grid of its own width.
      if (line[static_cast<std::size_t>(c)] == '#') cells.emplace_back(c - nCols / 2, (nRows - 1 - r) - nRows / 2);
    }
  }
  return cells;
}

std::optional<FloorData> LoadFloor(const std::string& path) {
  std::optional<Json> root = engine::platform::ReadJsonFile(path);
  if (!root) return std::nullopt;
  // Every rejection goes through here, so each is logged with the path and ends the load with an
  // empty result.
  auto bad = [&](const std::string& what) -> std::optional<FloorData> {
    log::Failure("LoadFloor", path + ": " + what + "; the floor is left out");
    return std::nullopt;
  };
  if (!root->is_object()) return bad("not an object");
  FloorData f;
  auto name = root->find("name");
  if (name == root->end() || !name->is_string() || name->get<std::string>().empty()) return bad("no 'name'");
  f.name = name->get<std::string>();
  // A shape that is not text is ignored rather than rejected, and the field stays empty.
  if (auto it = root->find("shape"); it != root->end() && it->is_string()) f.shape = it->get<std::string>();

  // A missing key succeeds and keeps the default already in `out`. A key that is present must be a
  // finite number within lo and hi, both included, or the floor is rejected.
  auto number = [&](const char* key, float& out, float lo, float hi) -> bool {
    auto it = root->find(key);
    if (it == root->end()) return true;
    if (!it->is_number()) return false;
    const float v = it->get<float>();
    if (!std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
  };
  // The width is read as a float so that the same range check serves it; comparing it with its
  // floor then rejects values such as 2.5 before the cast would cut them to 2.
  float width = static_cast<float>(f.widthBlock);
  if (!number("widthBlock", width, 1.0f, 100.0f) || width != std::floor(width)) return bad("'widthBlock' is not a whole number from 1 to 100");
  f.widthBlock = static_cast<int>(width);
  if (!number("durationFlickerBlock", f.durationFlickerBlock, 0.1f, 60.0f)) return bad("'durationFlickerBlock' is not 0.1 to 60 s");
  if (!number("durationFallBlock", f.durationFallBlock, 0.1f, 60.0f)) return bad("'durationFallBlock' is not 0.1 to 60 s");
  if (!number("speedChar", f.speedChar, 0.0f, 1000.0f)) return bad("'speedChar' is not 0 to 1000");
  if (!number("speedDamagedChar", f.speedDamagedChar, 0.0f, 1000.0f)) return bad("'speedDamagedChar' is not 0 to 1000");

  auto color = [&](const char* key, glm::vec4& out) -> bool {
    auto it = root->find(key);
    return it == root->end() || ReadColor(*it, out);
  };
  if (!color("colorFallBlock", f.colorFallBlock)) return bad("'colorFallBlock' is not a colour");
  if (!color("colorFog", f.colorFog)) return bad("'colorFog' is not a colour");
  // The reader fills four channels, so the sky passes through a vec4 and its alpha is dropped.
  glm::vec4 sky(f.colorSky, 1.0f);
  if (!color("colorSky", sky)) return bad("'colorSky' is not a colour");
  f.colorSky = glm::vec3(sky);
  if (auto it = root->find("colorsBlock"); it != root->end()) {
    // An empty list is refused because BuildBlock takes a remainder by the number of colours.
    if (!it->is_array() || it->empty()) return bad("'colorsBlock' is not a list of colours");
    // The file's colours replace the default pair instead of adding to it.
    f.colorsBlock.clear();
    for (const Json& c : *it) {
      glm::vec4 v;
      if (!ReadColor(c, v)) return bad("'colorsBlock' is not a list of colours");
      f.colorsBlock.push_back(v);
    }
  }
  if (auto it = root->find("below"); it != root->end()) {
    if (!it->is_string() || (*it != "water" && *it != "void")) return bad("'below' is neither \"water\" nor \"void\"");
    f.water = *it == "water";
  }

  auto rows = root->find("rows");
  if (rows == root->end() || !rows->is_array() || rows->empty()) return bad("no 'rows'");
  std::vector<std::string> lines;
  for (const Json& r : *rows) {
    if (!r.is_string()) return bad("'rows' holds something that is not text");
    lines.push_back(r.get<std::string>());
  }
  f.cells = CellsOfRows(lines);
  // Later steps rely on at least one cell: the build step takes the bounds of the blocks, which
  // would stay at their huge starting values on an empty floor.
  if (f.cells.empty()) return bad("'rows' holds no block");
  return f;
}

std::vector<FloorData> LoadFloors(const std::string& dir) {
  return LoadMapFolder<FloorData>(dir, "LoadFloor", "floor",
                                [](const std::string& path) { return LoadFloor(path); });
}

// Entry i belongs to cells[i]; BuildBlock uses the same index for both the position and the
// colour, so the order must not change.
std::vector<glm::vec3> BlockPositions(const FloorData& floor) {
  std::vector<glm::vec3> out;
  const float w = static_cast<float>(floor.widthBlock);
  for (const glm::ivec2& c : floor.cells) out.emplace_back(static_cast<float>(c.x) * w, 0.0f, static_cast<float>(c.y) * w);
  return out;
}

namespace {

// Adding a half and rounding down gives every point exactly one cell, also on a shared border.
// With width 4, cell 0 covers x from -2 up to but not including 2, and x = 2 already belongs to
// cell 1.
bool OnFloor(const FloorData& floor, const std::set<std::pair<int, int>>& cells, const glm::vec3& p) {
  const float w = static_cast<float>(floor.widthBlock);
  const int cx = static_cast<int>(std::floor(p.x / w + 0.5f));
  const int cz = static_cast<int>(std::floor(p.z / w + 0.5f));
  return cells.count({cx, cz}) > 0;
}

std::set<std::pair<int, int>> CellSet(const FloorData& floor) {
  std::set<std::pair<int, int>> cells;
  for (const glm::ivec2& c : floor.cells) cells.insert({c.x, c.y});
  return cells;
}

// This is the mean of the block centres, not the middle of their bounding box, so it leans towards
// the side with more blocks and may lie over a hole. An empty list gives the origin.
glm::vec3 FloorCentre(const std::vector<glm::vec3>& blocks) {
  glm::vec3 centre(0.0f);
  for (const glm::vec3& b : blocks) centre += b;
  return centre / static_cast<float>(std::max<std::size_t>(blocks.size(), 1));
}

}  // namespace

// Finds the nearest cell without a block and measures to its border. At the middle of a lone block
// of width 4 the result is 2; at the middle of a 3 by 3 floor it is 6.
float DistanceToEdge(const FloorData& floor, const glm::vec3& p) {
  const std::set<std::pair<int, int>> cells = CellSet(floor);
  if (!OnFloor(floor, cells, p)) return 0.0f;
  // The bounds start inverted so that the first cell replaces both. The check above has already
  // shown that there is one.
  glm::ivec2 lo(1 << 20), hi(-(1 << 20));
  for (const glm::ivec2& c : floor.cells) {
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  const float w = static_cast<float>(floor.widthBlock);
  float best = 1e9f;
  // The nearest open water is a hole or the ring just outside the floor's box.
  for (int x = lo.x - 1; x <= hi.x + 1; ++x) {
    for (int z = lo.y - 1; z <= hi.y + 1; ++z) {
      if (cells.count({x, z}) > 0) continue;
      // Along each axis this is the distance to the cell's near side, or 0 when p lies within the
      // cell's extent on that axis. Together the two give the distance to the square, corners
      // included.
      const float dx = std::max(std::fabs(p.x - static_cast<float>(x) * w) - 0.5f * w, 0.0f);
      const float dz = std::max(std::fabs(p.z - static_cast<float>(z) * w) - 0.5f * w, 0.0f);
      best = std::min(best, std::sqrt(dx * dx + dz * dz));
    }
  }
  return best;
}

// Walks forward in steps of a twentieth of a block until the next probe would leave the floor. The
// result is therefore at most about one step short of the edge, and a hole's corner clipped by
// less than a step can go unnoticed. `direction` needs a horizontal part, because a zero vector
// cannot be normalized. The limit of 200 blocks bounds the walk.
float Runway(const FloorData& floor, const glm::vec3& from, const glm::vec3& direction) {
  const std::set<std::pair<int, int>> cells = CellSet(floor);
  const glm::vec3 d = glm::normalize(glm::vec3(direction.x, 0.0f, direction.z));
  const float step = 0.05f * static_cast<float>(floor.widthBlock);
  float run = 0.0f;
  const float limit = 200.0f * static_cast<float>(floor.widthBlock);
  while (run < limit && OnFloor(floor, cells, from + d * (run + step))) run += step;
  return run;
}

// With the default speed of 6 and width of 4 this is 6 * 1 + 2 = 8 units, or two blocks.
float SafeRunway(const FloorData& floor) {
  return floor.speedChar * kForgivingSeconds + 0.5f * static_cast<float>(floor.widthBlock);
}

glm::vec3 StartFacing(const FloorData& floor, const glm::vec3& at) {
  const std::vector<glm::vec3> blocks = BlockPositions(floor);
  const glm::vec3 centre = FloorCentre(blocks);
  const glm::vec3 to{centre.x - at.x, 0.0f, centre.z - at.z};
  // Closer than half a block, the direction to the centre is unreliable or even zero. Testing this
  // first also keeps a zero vector away from Runway below.
  const bool offCentre = glm::length(to) >= 0.5f * static_cast<float>(floor.widthBlock);
  if (offCentre && Runway(floor, at, to) >= SafeRunway(floor)) return glm::normalize(to);
  // On the centre itself, or with a hole between: the way with the most floor ahead, the one
  // nearest the centre's (away from the camera on the centre) first.
  const float base = offCentre ? std::atan2(to.x, to.z) : 0.0f;
  glm::vec3 best(std::sin(base), 0.0f, std::cos(base));
  float longest = -1.0f;
  for (int k = 0; k < 16; ++k) {
    // The turns run 0, 1, -1, 2, -2 and so on up to 8, in units of 22.5 degrees. The 16 tries thus
    // cover the full circle once, starting at `base` and fanning out to both sides.
    const int turn = (k + 1) / 2 * (k % 2 == 0 ? -1 : 1);
    const float a = base + static_cast<float>(turn) * 0.392699082f;
    const glm::vec3 d{std::sin(a), 0.0f, std::cos(a)};
    const float run = Runway(floor, at, d);
    // A later direction must be clearly longer to win, so on a tie the one tried earlier, nearer
    // to `base`, stays.
    if (run > longest + 1e-3f) {
      longest = run;
      best = d;
    }
  }
  return best;
}

// Ranks the blocks by their distance from the edge, keeps the deep ones, gives the player the one
// nearest the centre and deals the others out to the bots. The first point is the player's, and
// callers rely on that order.
std::vector<glm::vec3> StartPoints(const FloorData& floor, int count) {
  std::vector<glm::vec3> out;
  const std::vector<glm::vec3> blocks = BlockPositions(floor);
  if (blocks.empty() || count <= 0) return out;
  const glm::vec3 centre = FloorCentre(blocks);
  const float w = static_cast<float>(floor.widthBlock);
  // Later arrivals on one block stand this far from its middle.
  const float ring = w * 0.28f;
  // A first touch must not end in the water: everybody starts two blocks clear of any edge, or
  // as far in as a narrow floor allows.
  std::vector<float> depth(blocks.size());
  float deepest = 0.0f;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    depth[i] = DistanceToEdge(floor, blocks[i]);
    deepest = std::max(deepest, depth[i]);
  }
  std::vector<std::size_t> safe;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // The ring is added so that a character standing off the block's middle still keeps the full
    // margin. With width 4 the limit is 8 + 1.12 = 9.12: a block whose middle is 10 from the edge
    // passes, one at 6 does not.
    if (depth[i] >= kStartMarginBlocks * w + ring) safe.push_back(i);
  }
  if (safe.empty()) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      // On a narrow floor only the deepest blocks count, within a small tolerance for rounding. A
      // 4 by 4 floor keeps its inner four. At least one block always matches, so `safe` is not
      // empty below.
      if (depth[i] >= deepest - 1e-3f) safe.push_back(i);
    }
  }
  std::size_t middle = safe.front();
  for (std::size_t i : safe) {
    // The tolerance makes equally near blocks resolve to the earliest one in cell order.
    if (glm::distance(blocks[i], centre) < glm::distance(blocks[middle], centre) - 1e-4f) middle = i;
  }
  // The others round the centre, so the bots spread over the whole safe ground.
  std::vector<std::size_t> around;
  for (std::size_t i : safe) {
    if (i != middle) around.push_back(i);
  }
  // Sorting by angle puts blocks in the same direction next to each other, so evenly spaced picks
  // from this list spread round the centre.
  std::stable_sort(around.begin(), around.end(), [&](std::size_t a, std::size_t b) {
    return std::atan2(blocks[a].z - centre.z, blocks[a].x - centre.x) <
           std::atan2(blocks[b].z - centre.z, blocks[b].x - centre.x);
  });
  // With a single safe block everybody shares it, and the remainder below never divides by zero.
  if (around.empty()) around.push_back(middle);
  std::vector<int> onBlock(blocks.size(), 0);
  auto place = [&](std::size_t block) {
    const int n = onBlock[block]++;
    glm::vec3 p = blocks[block] + glm::vec3(0.0f, 0.05f, 0.0f);
    if (n > 0) {
      // Each further character on a block turns about 137.5 degrees from the one before, so they
      // do not land on the same spot. The ring's radius of 0.28 widths keeps them on the block.
      const float a = static_cast<float>(n) * 2.3999632f;
      p += glm::vec3(std::cos(a), 0.0f, std::sin(a)) * ring;
    }
    out.push_back(p);
  };
  place(middle);
  const int bots = count - 1;
  for (int k = 0; k < bots; ++k) {
    // With enough blocks the picks are spaced evenly: 12 blocks and 5 bots give 0, 2, 4, 7 and 9.
    // With fewer, the list is gone through again and `place` moves the repeats off the middle.
    const std::size_t pick = around.size() >= static_cast<std::size_t>(bots)
                                 ? around[static_cast<std::size_t>(k) * around.size() / static_cast<std::size_t>(bots)]
                                 : around[static_cast<std::size_t>(k) % around.size()];
    place(pick);
  }
  return out;
}

namespace {

Object& Node(Object& parent, const std::string& name, const glm::vec3& at = glm::vec3(0.0f)) {
  Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(at);
  return o;
}

render::MeshRenderer& Look(Object& o, const glm::vec4& color) {
  return o.AddComponent<render::MeshRenderer>(render::primitives::SharedBox(), render::Material::Lit(color));
}

glm::vec4 Darker(const glm::vec4& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// The navigation parts sit on the block's own object, while the collider and the visible boxes
// hang under the child, so moving the child leaves the navigation parts in place.
void BuildBlock(Object& floorRoot, const FloorData& f, std::size_t i, const glm::vec3& at, PlatformPush_Map& map) {
  const float w = static_cast<float>(f.widthBlock);
  Object& o = Node(floorRoot, "Block_" + std::to_string(i), at);
  PlatformPush_Block& block = o.AddComponent<PlatformPush_Block>();
  block.id = static_cast<int>(i);
  // The floor of the bots' mesh stays where the block stood; the obstacle takes it away.
  o.AddComponent<engine::nav::NavMeshSource>(glm::vec3(w, kBlockThickness, w), glm::vec3(0.0f, -0.5f * kBlockThickness, 0.0f),
                                             true);
  // Standing where the block stood, as a pillar resting on the floor carves it.
  auto& obstacle = o.AddComponent<engine::nav::NavObstacle>(glm::vec3(w, 1.0f, w), glm::vec3(0.0f, 0.5f, 0.0f));
  // A standing block must stay walkable for the bots, so its obstacle starts switched off.
  obstacle.SetEnabled(false);
  block.navObstacle = &obstacle;

  Object& mesh = Node(o, "tran_MeshBlock");
  mesh.AddComponent<engine::physics::BoxCollider>(glm::vec3(w, kBlockThickness, w), glm::vec3(0.0f, -0.5f * kBlockThickness, 0.0f));
  block.tran_MeshBlock = &mesh;
  // With two colours this gives a chequerboard, as side neighbours differ by one in x + y. The
  // absolute value matters: a negative sum cast to an unsigned type would become huge, and its
  // remainder could break the pattern for some list sizes.
  const glm::vec4 color = f.colorsBlock[(static_cast<std::size_t>(std::abs(f.cells[i].x + f.cells[i].y))) % f.colorsBlock.size()];
  // A pastel top with a narrow seam, on a darker base, so the tiles read one by one.
  Object& top = Node(mesh, "Top", {0.0f, -0.15f, 0.0f});
  top.SetLocalScale({w - 0.12f, 0.3f, w - 0.12f});
  block.meshRenderer_Block = &Look(top, color);
  // The base starts 0.17 below the floor's top, inside the 0.3 thick top piece, so no gap shows
  // between them. It is also 0.1 wider, which makes it visible in the seams.
  Object& base = Node(mesh, "Base", {0.0f, -0.17f - 0.5f * (kBlockThickness - 0.3f), 0.0f});
  base.SetLocalScale({w - 0.02f, kBlockThickness - 0.3f, w - 0.02f});
  Look(base, Darker(color, 0.72f));
  map.list_BlocksAll.emplace_back(&block);
}

}  // namespace

// The build step captures its own copy of the floor, so the template stays usable after the
// caller's data is gone.
engine::core::Template FloorTemplate(const FloorData& f) {
  engine::core::Template t;
  t.name = f.name;
  t.build = [f](Object& root) {
    const std::vector<glm::vec3> blocks = BlockPositions(f);
    const float w = static_cast<float>(f.widthBlock);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& b : blocks) {
      lo = glm::min(lo, b);
      hi = glm::max(hi, b);
    }
    const glm::vec3 mid = (lo + hi) * 0.5f;
    // The bounds run between block centres, so one width is added for the half blocks at both
    // ends.
    const float span = std::max(hi.x - lo.x, hi.z - lo.z) + w;

    Object& floorRoot = Node(root, "PlatformPush_Map");
    PlatformPush_Map& map = floorRoot.AddComponent<PlatformPush_Map>();
    map.widthBlock = f.widthBlock;
    map.durationFlickerBlock = f.durationFlickerBlock;
    map.durationFallBlock = f.durationFallBlock;
    map.colorFallBlock = f.colorFallBlock;
    for (std::size_t i = 0; i < blocks.size(); ++i) BuildBlock(floorRoot, f, i, blocks[i], map);

    // What waits below: a wide lethal volume either way, water to see when there is water.
    const float killSize = span + 80.0f;
    const float killY = f.water ? kWaterKill : kVoidKill;
    // The volume is 2 high and centred 1 below killY, which puts its upper face exactly at killY.
    Object& kill = Node(root, "KillZone", {mid.x, killY - 1.0f, mid.z});
    kill.SetTag("KillZone");
    auto& volume = kill.AddComponent<engine::physics::BoxCollider>(glm::vec3(killSize, 2.0f, killSize), glm::vec3(0.0f), true);
    Collider_KillChar& lethal = kill.AddComponent<Collider_KillChar>();
    lethal.colliderKillChar = f.water ? ColliderKillChar::Water : ColliderKillChar::Smash;
    lethal.collider = &volume;
    if (f.water) {
      Object& water = Node(root, "Water", {mid.x, kWaterSurface - 0.05f, mid.z});
      water.SetLocalScale({killSize * 2.0f, 0.1f, killSize * 2.0f});
      Look(water, {0.25f, 0.62f, 0.92f, 1.0f});
      // The bed's upper face lies at -7, below the lethal volume, whose lower face is at -4.9.
      Object& bed = Node(root, "WaterBed", {mid.x, kWaterBed - 0.5f, mid.z});
      bed.AddComponent<engine::physics::BoxCollider>(glm::vec3(killSize, 1.0f, killSize));
    }

    PlatformPush_Manager& m = root.AddComponent<PlatformPush_Manager>();
    m.speedChar = f.speedChar;
    m.speedDamagedChar = f.speedDamagedChar;
    m.platformPush_Map = &map;
    // The rules' distances were set for blocks 75 units wide; an agent stops a radius short of
    // the floor's edge, so a target there must count as reached from a little farther.
    m.scaleRespawn = w / 75.0f;
    // At width 4 the scaled distance is only 0.16, so 0.75 applies; the scaled one takes over
    // above a width of 18.75.
    m.rangeTargetReached = std::max(3.0f * w / 75.0f, 0.75f);
    m.colorFog = f.colorFog;
    m.colorSky = f.colorSky;
    m.amountAIReviveFree = 0;
    m.prefab_AIBot = BotTemplate();
    m.prefab_Indicator = IndicatorTemplate();
    m.prefab_EffectDamaged = EffectDamagedTemplate();
    m.nodes_Start = StartPoints(f, m.maxCharacter);
    // Facings are stored in the order of nodes_Start, so one index serves both lists.
    for (const glm::vec3& p : m.nodes_Start) m.facings_Start.push_back(StartFacing(f, p));
  };
  return t;
}

}  // namespace game::platform_push
