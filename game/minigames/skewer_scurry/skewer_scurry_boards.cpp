/*
 * Turns the JSON text of a board into a checked BoardData, and a BoardData into a Template that
 * builds the playable scene. ParseBoard checks each field as it reads it and then has Problem
 * judge the board as a whole, so a board with any fault is logged and comes back as nullopt, not
 * half filled. BlockPosition is the one mapping from row and column to the board's local space,
 * and blocks, skewers and start points all go through it. BoardTemplate's build function makes the
 * map first, then blocks, surroundings, skewers and groups, because the later pieces keep pointers
 * to the earlier ones.
 */
#include "game/minigames/skewer_scurry/skewer_scurry_boards.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_object.h"
#include "game/core/catalog.h"
#include "game/match/colliders.h"
#include "game/match/map_folder.h"
#include "game/match/match_scene.h"
#include "game/minigames/skewer_scurry/skewer_scurry_manager.h"
#include "game/minigames/skewer_scurry/skewer_scurry_map.h"

namespace game::skewer_scurry {

namespace log = engine::platform::log;
using engine::core::Object;
using engine::platform::Json;
namespace render = engine::render;
using TrapType = SkewerScurry_TrapManager::TrapType;

std::string BoardsDir() { return AssetsDir() + "/maps/skewer_scurry"; }

namespace {

// Boards larger than this are no phone's board (and keep the checks below cheap).
constexpr int kMaxSide = 24;
// Bounds the search in Problem: at most four skewers act together, and four out of 16 gives 1820
// choices to test.
constexpr int kMaxSkewersInGroup = 16;

// Fills a local colour and copies it out only once every channel has passed, so a rejected colour
// leaves `out` as it was. With three numbers alpha stays 1.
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

std::optional<SkewerData> ReadSkewer(const Json& j) {
  if (!j.is_string()) return std::nullopt;
  const std::string s = j.get<std::string>();
  // Three digits at most keep the number at 999 or below, so the sum below cannot overflow.
  if (s.size() < 2 || s.size() > 4) return std::nullopt;
  SkewerData k;
  switch (s[0]) {
    case 'T': k.side = SkewerScurry_TrapPos::Top; break;
    case 'D': k.side = SkewerScurry_TrapPos::Down; break;
    case 'L': k.side = SkewerScurry_TrapPos::Left; break;
    case 'R': k.side = SkewerScurry_TrapPos::Right; break;
    default: return std::nullopt;
  }
  int line = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    // Decimal shift and add: for "12" line goes 0, 1, 12. Leading zeros are accepted, so "L03" and
    // "L3" give the same line.
    line = line * 10 + (s[i] - '0');
  }
  k.line = line;
  return k;
}

// The inverse of ReadSkewer, used in messages and object names. The letters are indexed by the
// enum's value, so their order has to match the order of SkewerScurry_TrapPos.
std::string NameOf(const SkewerData& k) {
  static const char kSides[] = {'T', 'D', 'L', 'R'};
  return std::string(1, kSides[static_cast<int>(k.side)]) + std::to_string(k.line);
}

// Left and Right skewers travel along a row, so their line is a row index; for Top and Down it is
// a column index. Everything that picks between rows and cols, or x and z, hangs on this.
bool SweepsRows(const SkewerData& k) { return k.side == SkewerScurry_TrapPos::Left || k.side == SkewerScurry_TrapPos::Right; }

// Every choice of `pick` of the indices 0..n-1, handed to `visit` until it returns false.
template <class Visit>
bool EveryChoice(int n, int pick, Visit visit) {
  // Holds the current choice as strictly rising indices, starting at 0, 1, 2 and so on. Needs pick
  // <= n, otherwise the first choice already names indices past the end; Problem checks this
  // before calling.
  std::vector<int> idx(static_cast<std::size_t>(pick));
  for (int i = 0; i < pick; ++i) idx[static_cast<std::size_t>(i)] = i;
  while (true) {
    // A false from the visitor ends the search at once and becomes the result, so true means that
    // every choice was accepted.
    if (!visit(idx)) return false;
    // Looks from the right for an index that can still grow; position i is full at n - pick + i.
    // With n = 4 and pick = 2, after {0,3} position 1 is full at 3, so position 0 steps to 1 and
    // position 1 restarts just above it, giving {1,2}.
    int i = pick - 1;
    while (i >= 0 && idx[static_cast<std::size_t>(i)] == n - pick + i) --i;
    // Each position is at its highest value, so the last choice has been visited.
    if (i < 0) return true;
    ++idx[static_cast<std::size_t>(i)];
    for (int j = i + 1; j < pick; ++j) idx[static_cast<std::size_t>(j)] = idx[static_cast<std::size_t>(j - 1)] + 1;
  }
}

}  // namespace

// Lists the (row, column) blocks a skewer passes over, in the order it reaches them, ending before
// the first obstacle. In a row "..#." a Left skewer sweeps columns 0 and 1, while a Right one
// sweeps column 3 only.
std::vector<glm::ivec2> SweptBlocks(const BoardData& b, const SkewerData& k) {
  std::vector<glm::ivec2> out;
  const bool rows = SweepsRows(k);
  const int length = rows ? b.cols : b.rows;
  // A line off the board sweeps nothing, which also keeps isObstacle from being asked about blocks
  // that do not exist.
  if (k.line < 0 || k.line >= (rows ? b.rows : b.cols)) return out;
  // Top and Left enter at index 0 and count up; Down and Right enter at the last index and count
  // down.
  const bool forward = k.side == SkewerScurry_TrapPos::Top || k.side == SkewerScurry_TrapPos::Left;
  for (int i = 0; i < length; ++i) {
    const int along = forward ? i : length - 1 - i;
    const glm::ivec2 rc = rows ? glm::ivec2(k.line, along) : glm::ivec2(along, k.line);
    if (b.isObstacle(rc.x, rc.y)) break;
    out.push_back(rc);
  }
  return out;
}

// Checks what only shows once the whole board is known, and returns the first fault found as text,
// or an empty string when there is none. The checks go from cheap to costly, and the later ones
// rely on the earlier: the sweep test needs lines on the board and enough skewers to draw from.
std::string Problem(const BoardData& b) {
  if (b.rows <= 0 || b.cols <= 0) return "'rows' holds no block";
  int floor = 0;
  for (bool o : b.obstacle) floor += o ? 0 : 1;
  if (floor == 0) return "'rows' holds no floor block";
  if (b.groups.size() < 2) return "'groups' needs at least two groups, one to follow the other";
  for (std::size_t g = 0; g < b.groups.size(); ++g) {
    const GroupData& group = b.groups[g];
    const std::string where = "'groups' " + std::to_string(g);
    const int n = static_cast<int>(group.traps.size());
    // The sweep test below takes skewers 0 to 3 of an "All" group, so fewer than four would index
    // past the end of the list.
    if (group.type == TrapType::All && n < 4) return where + " is \"All\" with fewer than four skewers";
    // Drawing more than the group has would also break EveryChoice, which needs pick <= n.
    if (group.type == TrapType::Random && n < group.amountRandom) {
      return where + " draws " + std::to_string(group.amountRandom) + " of only " + std::to_string(n) + " skewers";
    }
    for (int i = 0; i < n; ++i) {
      const SkewerData& k = group.traps[static_cast<std::size_t>(i)];
      const int lines = SweepsRows(k) ? b.rows : b.cols;
      if (k.line < 0 || k.line >= lines) return where + ": skewer " + NameOf(k) + " stands off the board";
      const std::vector<glm::ivec2> swept = SweptBlocks(b, k);
      // A line that starts with an obstacle is fine (the skewer stops short); one of obstacles only is not.
      bool anyFloor = false;
      const int length = SweepsRows(k) ? b.cols : b.rows;
      for (int a = 0; a < length; ++a) anyFloor = anyFloor || !(SweepsRows(k) ? b.isObstacle(k.line, a) : b.isObstacle(a, k.line));
      if (!anyFloor) return where + ": skewer " + NameOf(k) + " sweeps a line of obstacles only";
      for (int j = 0; j < i; ++j) {
        // Compared with earlier entries only, so each pair is looked at once. A repeated skewer
        // would otherwise count as two of the acting ones while sweeping a single line.
        if (group.traps[static_cast<std::size_t>(j)] == k) return where + " names skewer " + NameOf(k) + " twice";
      }
    }
    // However the group draws, some floor block must stay out of every acting skewer's way.
    const int acting = group.type == TrapType::All ? 4 : group.amountRandom;
    // Worked out once per skewer, as the same sweep turns up in many of the choices below.
    std::vector<std::vector<glm::ivec2>> sweeps;
    for (const SkewerData& k : group.traps) sweeps.push_back(SweptBlocks(b, k));
    // An "All" group has a single choice to test, its first four skewers. A "Random" group is
    // tested for each set it could draw: 6 skewers drawing 2 make 15 sets.
    const bool leavesAClearBlock = EveryChoice(group.type == TrapType::All ? 4 : n, acting, [&](const std::vector<int>& idx) {
      // Starts from the obstacles, so a block is marked when it is either solid or swept, and any
      // false left over is a floor block to stand on. On a 2 by 2 board without obstacles, T0 and
      // T1 together mark all four blocks and the group is refused.
      std::vector<bool> swept(b.obstacle);
      for (int i : idx) {
        for (const glm::ivec2& rc : sweeps[static_cast<std::size_t>(i)]) swept[static_cast<std::size_t>(rc.x * b.cols + rc.y)] = true;
      }
      return std::find(swept.begin(), swept.end(), false) != swept.end();
    });
    if (!leavesAClearBlock) return where + " can sweep every floor block at once, leaving nowhere safe";
  }
  return {};
}

// Builds a BoardData from JSON text; `source` only serves to name the board in log messages.
// Optional keys that are absent leave BoardData's own defaults standing, while a key that is
// present but wrong rejects the whole board.
std::optional<BoardData> ParseBoard(const std::string& text, const std::string& source) {
  // Gives every rejection the same log line and an empty result, so each check can end with
  // `return bad(...)`.
  auto bad = [&](const std::string& what) -> std::optional<BoardData> {
    log::Failure("LoadBoard", source + ": " + what + "; the board is left out");
    return std::nullopt;
  };
  std::string error;
  std::optional<Json> root = engine::platform::TryParseJson(text, &error);
  if (!root) return bad("not JSON (" + error + ")");
  if (!root->is_object()) return bad("not an object");
  BoardData b;
  auto name = root->find("name");
  if (name == root->end() || !name->is_string() || name->get<std::string>().empty()) return bad("no 'name'");
  b.name = name->get<std::string>();

  // An absent key counts as success and leaves `out` at its default. A value outside lo to hi, or
  // one that is not finite, fails without touching `out`.
  auto number = [&](const char* key, float& out, float lo, float hi) -> bool {
    auto it = root->find(key);
    if (it == root->end()) return true;
    if (!it->is_number()) return false;
    const float v = it->get<float>();
    if (!std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
  };
  auto whole = [&](const char* key, int& out, int lo, int hi) -> bool {
    // Seeded with the current value, so an absent key passes through number unchanged and the
    // default is written back. A number such as 3.0 is accepted as whole, 3.5 is not.
    float v = static_cast<float>(out);
    if (!number(key, v, static_cast<float>(lo), static_cast<float>(hi)) || v != std::floor(v)) return false;
    out = static_cast<int>(v);
    return true;
  };
  if (!number("widthBlock", b.widthBlock, 0.5f, 20.0f)) return bad("'widthBlock' is not 0.5 to 20");
  if (!number("heightBlock", b.heightBlock, 0.5f, 20.0f)) return bad("'heightBlock' is not 0.5 to 20");
  if (!number("spdMove_Trap", b.spdMove_Trap, 0.5f, 500.0f)) return bad("'spdMove_Trap' is not 0.5 to 500");
  if (!number("speedChar", b.speedChar, 0.0f, 100.0f)) return bad("'speedChar' is not 0 to 100");
  if (!number("speedDamagedChar", b.speedDamagedChar, 0.0f, 100.0f)) return bad("'speedDamagedChar' is not 0 to 100");
  if (!whole("amountAIReviveFree", b.amountAIReviveFree, 0, 100)) return bad("'amountAIReviveFree' is not a whole 0 to 100");
  if (!whole("pointIntelligence_StartMin", b.pointIntelligence_StartMin, 0, 100)) {
    return bad("'pointIntelligence_StartMin' is not a whole 0 to 100");
  }
  if (!whole("pointIntelligence_StartRange", b.pointIntelligence_StartRange, 0, 100)) {
    return bad("'pointIntelligence_StartRange' is not a whole 0 to 100");
  }
  if (auto it = root->find("colorsBlock"); it != root->end()) {
    if (!it->is_array() || it->size() != 2 || !ReadColor((*it)[0], b.colorDark) || !ReadColor((*it)[1], b.colorLight)) {
      return bad("'colorsBlock' is not two colours");
    }
  }
  if (auto it = root->find("warnningColor"); it != root->end() && !ReadColor(*it, b.warnningColor)) {
    return bad("'warnningColor' is not a colour");
  }

  auto rows = root->find("rows");
  if (rows == root->end() || !rows->is_array() || rows->empty()) return bad("no 'rows'");
  if (rows->size() > static_cast<std::size_t>(kMaxSide)) return bad("'rows' is longer than " + std::to_string(kMaxSide));
  for (std::size_t r = 0; r < rows->size(); ++r) {
    const Json& line = (*rows)[r];
    if (!line.is_string()) return bad("'rows' holds something that is not text");
    const std::string s = line.get<std::string>();
    if (s.empty() || s.size() > static_cast<std::size_t>(kMaxSide)) {
      return bad("'rows' " + std::to_string(r) + " is not 1 to " + std::to_string(kMaxSide) + " blocks long");
    }
    // Row 0 sets the width that the other rows must match. Equal lengths keep `obstacle` at
    // exactly rows * cols entries, which the index row * cols + column in Problem depends on.
    if (r == 0) b.cols = static_cast<int>(s.size());
    if (static_cast<int>(s.size()) != b.cols) return bad("'rows' " + std::to_string(r) + " differs in length from row 0");
    for (char ch : s) {
      if (ch != '.' && ch != '#') return bad("'rows' " + std::to_string(r) + " holds a block that is neither '.' nor '#'");
      // Appended row by row, left to right, so the first text row becomes row 0, the one Top
      // skewers enter by.
      b.obstacle.push_back(ch == '#');
    }
  }
  b.rows = static_cast<int>(rows->size());

  auto groups = root->find("groups");
  if (groups == root->end() || !groups->is_array()) return bad("no 'groups'");
  for (std::size_t g = 0; g < groups->size(); ++g) {
    const Json& jg = (*groups)[g];
    const std::string where = "'groups' " + std::to_string(g);
    if (!jg.is_object()) return bad(where + " is not an object");
    GroupData group;
    auto type = jg.find("type");
    if (type == jg.end() || !type->is_string() || (*type != "All" && *type != "Random")) {
      return bad(where + ": 'type' is neither \"All\" nor \"Random\"");
    }
    group.type = *type == "All" ? TrapType::All : TrapType::Random;
    // Optional for both types; without it the group keeps GroupData's default. The upper limit of
    // 4 also bounds the number of choices Problem has to try.
    if (auto it = jg.find("amountRandom"); it != jg.end()) {
      if (!it->is_number_integer() || it->get<long long>() < 1 || it->get<long long>() > 4) {
        return bad(where + ": 'amountRandom' is not a whole 1 to 4");
      }
      group.amountRandom = static_cast<int>(it->get<long long>());
    }
    auto traps = jg.find("traps");
    if (traps == jg.end() || !traps->is_array()) return bad(where + " has no 'traps'");
    if (traps->size() > static_cast<std::size_t>(kMaxSkewersInGroup)) {
      return bad(where + " has more than " + std::to_string(kMaxSkewersInGroup) + " skewers");
    }
    for (const Json& jt : *traps) {
      std::optional<SkewerData> k = ReadSkewer(jt);
      if (!k) return bad(where + ": 'traps' holds a skewer that is not a side (T, D, L, R) and a number");
      group.traps.push_back(*k);
    }
    b.groups.push_back(std::move(group));
  }
  // Runs last because it needs the rows, columns and groups all filled in.
  if (const std::string problem = Problem(b); !problem.empty()) return bad(problem);
  return b;
}

// Reads the file whole and in binary mode, so the parser gets its bytes unchanged. An unreadable
// file ends like a malformed one: logged, with no board returned.
std::optional<BoardData> LoadBoard(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Failure("LoadBoard", path + ": cannot be read; the board is left out");
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return ParseBoard(text.str(), path);
}

std::vector<BoardData> LoadBoards(const std::string& dir) {
  return LoadMapFolder<BoardData>(dir, "LoadBoard", "board", [](const std::string& path) { return LoadBoard(path); });
}

// Centre of a block's top face, with the middle of the board at the origin. Columns grow towards
// +x and rows towards -z: with 5 columns of width 2, column 0 is at x = -4 and column 4 at x = 4;
// with 3 rows of height 2, row 0 is at z = 2 and row 2 at z = -2.
glm::vec3 BlockPosition(const BoardData& b, int r, int c) {
  const float x = (static_cast<float>(c) - 0.5f * static_cast<float>(b.cols - 1)) * b.widthBlock;
  const float z = (0.5f * static_cast<float>(b.rows - 1) - static_cast<float>(r)) * b.heightBlock;
  return {x, 0.0f, z};
}

// Returns `count` points, the first for the player, or none when the board has no floor or count
// is not positive. Blocks may be used more than once when there are more characters than floor
// blocks.
std::vector<glm::vec3> StartPoints(const BoardData& b, int count) {
  std::vector<glm::vec3> out;
  std::vector<glm::ivec2> floor;
  for (int r = 0; r < b.rows; ++r) {
    for (int c = 0; c < b.cols; ++c) {
      if (!b.isObstacle(r, c)) floor.emplace_back(r, c);
    }
  }
  if (floor.empty() || count <= 0) return out;
  // The player on the floor block nearest the middle, the others spread evenly round the rest.
  auto middleDistance = [&](const glm::ivec2& rc) { return glm::length(BlockPosition(b, rc.x, rc.y)); };
  // The small tolerance lets blocks at the same distance count as equal despite rounding, and the
  // stable sort then leaves them in row order, so the same board gives the same points.
  std::stable_sort(floor.begin(), floor.end(),
                   [&](const glm::ivec2& a, const glm::ivec2& c) { return middleDistance(a) < middleDistance(c) - 1e-4f; });
  // How many points each block holds so far; place uses it to move later arrivals off the centre.
  std::vector<int> onBlock(floor.size(), 0);
  // At 0.28 of the shorter side the ring stays inside the block, whose edge is at 0.5.
  const float ring = 0.28f * std::min(b.widthBlock, b.heightBlock);
  auto place = [&](std::size_t i) {
    const int n = onBlock[i]++;
    glm::vec3 p = BlockPosition(b, floor[i].x, floor[i].y) + glm::vec3(0.0f, 0.05f, 0.0f);
    if (n > 0) {
      // The golden angle in radians, about 137.5 degrees. Successive arrivals on one block land
      // well apart without knowing how many will come.
      const float a = static_cast<float>(n) * 2.3999632f;
      p += glm::vec3(std::cos(a), 0.0f, std::sin(a)) * ring;
    }
    out.push_back(p);
  };
  place(0);
  const std::size_t rest = floor.size() - 1;
  for (int k = 1; k < count; ++k) {
    // With a single floor block everyone shares it: the player in the centre, the others on the
    // ring.
    if (rest == 0) {
      place(0);
      continue;
    }
    // Spread over the rest by distance from the middle: every k-th of them.
    const std::size_t i = 1 + (static_cast<std::size_t>(k - 1) * rest) / static_cast<std::size_t>(std::max(count - 1, 1));
    place(std::min(i, floor.size() - 1));
  }
  return out;
}

namespace {

// Used by the floor's collider, its nav source, the tile base and the ground alike. Changing it
// moves them together: floor tops stay at y = 0 and the ground's top meets the blocks' underside
// at -0.6.
constexpr float kBlockThickness = 0.6f;
constexpr float kRailHeight = 0.35f;
constexpr float kWallHeight = 1.4f;
// The skewer's axis above the floor and the reach of its blades from it.
constexpr float kSkewerHeight = 0.75f;
constexpr float kBladeReach = 0.7f;
// The tip's home lies this far outside the board's edge.
constexpr float kHomeMargin = 0.45f;

const glm::vec4 kSteel{0.62f, 0.65f, 0.7f, 1.0f};
const glm::vec4 kDarkSteel{0.16f, 0.17f, 0.2f, 1.0f};
const glm::vec4 kBloodRed{0.78f, 0.06f, 0.06f, 1.0f};
const glm::vec4 kHazardYellow{0.98f, 0.78f, 0.1f, 1.0f};

Object& Node(Object& parent, const std::string& name, const glm::vec3& at = glm::vec3(0.0f)) {
  Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(at);
  return o;
}

render::MeshRenderer& Look(Object& o, const glm::vec4& color, render::MeshPtr mesh = render::primitives::SharedBox()) {
  return o.AddComponent<render::MeshRenderer>(std::move(mesh), render::Material::Lit(color));
}

// The size goes on as the object's own scale, so anything parented beneath it would be stretched
// as well. Colliders and groups of parts therefore hang on plain Nodes, with shapes as their
// children.
Object& Shape(Object& parent, const std::string& name, const glm::vec3& at, const glm::vec3& size, const glm::vec4& color,
              render::MeshPtr mesh = render::primitives::SharedBox()) {
  Object& o = Node(parent, name, at);
  o.SetLocalScale(size);
  Look(o, color, std::move(mesh));
  return o;
}

glm::vec4 Darker(const glm::vec4& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Builds one block with its collider, nav source, tiles and, where the board says so, its crate.
// The block's origin is the centre of its walking surface, so all its floor parts extend downward
// from y = 0.
SkewerScurry_Block& BuildBlock(Object& boardRoot, const BoardData& b, int r, int c, SkewerScurry_map& map) {
  const float w = b.widthBlock;
  const float h = b.heightBlock;
  Object& o = Node(boardRoot, "Block_" + std::to_string(r) + "_" + std::to_string(c), BlockPosition(b, r, c));
  SkewerScurry_Block& block = o.AddComponent<SkewerScurry_Block>();
  block.row = r;
  block.col = c;
  block.board = &map;
  block.isObtacle = b.isObstacle(r, c);
  block.warnningColor = b.warnningColor;
  // Centred half a thickness down, which puts the top at y = 0 and leaves the full w by h covered,
  // so neighbouring blocks join without a gap.
  o.AddComponent<engine::physics::BoxCollider>(glm::vec3(w, kBlockThickness, h), glm::vec3(0.0f, -0.5f * kBlockThickness, 0.0f));
  o.AddComponent<engine::nav::NavMeshSource>(glm::vec3(w, kBlockThickness, h), glm::vec3(0.0f, -0.5f * kBlockThickness, 0.0f),
                                             true);
  const bool dark = (r + c) % 2 == 0;
  const glm::vec4 color = dark ? b.colorDark : b.colorLight;
  // Both tile bodies exist; the board's checker shows one of them.
  Object& darkTop = Shape(o, "box_DamMau", {0.0f, -0.1f, 0.0f}, {w - 0.1f, 0.2f, h - 0.1f}, b.colorDark);
  Object& lightTop = Shape(o, "box_NhatMau", {0.0f, -0.1f, 0.0f}, {w - 0.1f, 0.2f, h - 0.1f}, b.colorLight);
  block.box_DamMau = darkTop.GetComponent<render::MeshRenderer>();
  block.box_NhatMau = lightTop.GetComponent<render::MeshRenderer>();
  // Each block keeps both renderers in its fields, but only the one matching its checker colour
  // starts active.
  darkTop.SetActive(dark);
  lightTop.SetActive(!dark);
  block.baseColor = color;
  Shape(o, "Base", {0.0f, -0.2f - 0.5f * (kBlockThickness - 0.2f), 0.0f}, {w, kBlockThickness - 0.2f, h}, Darker(color, 0.7f));
  if (block.isObtacle) {
    // A squat stone crate: it stops skewers and people alike, and is neither safe nor warned.
    const float tall = 1.3f;
    // The crate stands on the floor: its node is raised by half its height, and the collider and
    // stone are centred on that node.
    Object& crate = Node(o, "Obstacle", {0.0f, 0.5f * tall, 0.0f});
    crate.AddComponent<engine::physics::BoxCollider>(glm::vec3(w * 0.92f, tall, h * 0.92f));
    crate.AddComponent<engine::nav::NavMeshSource>(glm::vec3(w * 0.92f, tall, h * 0.92f), glm::vec3(0.0f), false);
    Shape(crate, "Stone", {0.0f, 0.0f, 0.0f}, {w * 0.9f, tall, h * 0.9f}, {0.56f, 0.5f, 0.62f, 1.0f},
          render::primitives::SharedRoundedBox());
    Shape(crate, "Cap", {0.0f, 0.5f * tall + 0.04f, 0.0f}, {w * 0.7f, 0.1f, h * 0.7f}, {0.7f, 0.64f, 0.78f, 1.0f});
  }
  return block;
}

// The skewer: a dark rod as long as the board with steel blades crossed along it and a red
// point, on a carriage whose origin is the reference point of its strike. Its lethal volume
// rides on the carriage (it does not turn with the blades).
SkewerScurry_Trap& BuildSkewer(Object& root, const BoardData& b, const SkewerData& k, SkewerScurry_map& map) {
  // From here on `along` is the block size in the direction of travel and `across` the size at
  // right angles to it, so one set of sums serves all four sides.
  const bool alongX = SweepsRows(k);
  const float along = alongX ? b.widthBlock : b.heightBlock;
  const float across = alongX ? b.heightBlock : b.widthBlock;
  const int length = alongX ? b.cols : b.rows;
  // The whole line plus 1.5 to spare. On a row of 5 blocks, each 2 wide, the skewer is 11.5 long.
  const float reach = static_cast<float>(length) * along + 1.5f;
  // Into the board along its axis: +1 or -1, and which way the carriage's +x looks.
  const bool forward = k.side == SkewerScurry_TrapPos::Top || k.side == SkewerScurry_TrapPos::Left;
  // Left travels towards +x and Down towards +z; Right and Top go the other way, because row 0 has
  // the largest z.
  const float d = k.side == SkewerScurry_TrapPos::Left || k.side == SkewerScurry_TrapPos::Down ? 1.0f : -1.0f;
  // The block where the skewer enters: the same end of the line at which SweptBlocks starts. An
  // obstacle there makes no difference to the home position.
  const glm::vec3 first = forward ? (alongX ? BlockPosition(b, k.line, 0) : BlockPosition(b, 0, k.line))
                                  : (alongX ? BlockPosition(b, k.line, b.cols - 1) : BlockPosition(b, b.rows - 1, k.line));
  glm::vec3 home = first;
  // Measured from the first block's centre to the carriage's origin. The tip sits half a block
  // ahead of that origin, so with blocks 2 long the origin is 2.45 back, the tip 1.45 back, and
  // the board's edge at 1 leaves the 0.45 margin.
  const float back = along + kHomeMargin;
  (alongX ? home.x : home.z) -= d * back;
  home.y = kSkewerHeight;
  // Turns the carriage so that its local +x points into the board. All parts below are therefore
  // laid out along x, whichever side the skewer is on.
  float yaw = 0.0f;
  switch (k.side) {
    case SkewerScurry_TrapPos::Left: yaw = 0.0f; break;
    case SkewerScurry_TrapPos::Right: yaw = 180.0f; break;
    case SkewerScurry_TrapPos::Top: yaw = 90.0f; break;
    case SkewerScurry_TrapPos::Down: yaw = -90.0f; break;
  }

  Object& o = Node(root, "Skewer_" + NameOf(k), home);
  SkewerScurry_Trap& trap = o.AddComponent<SkewerScurry_Trap>();
  // The line goes into row or col depending on the direction of travel; the other field keeps its
  // default.
  trap.trapPos = k.side;
  (alongX ? trap.row : trap.col) = k.line;
  trap.isMoveX = alongX;
  trap.board = &map;
  // The wind-up in this board's scale: a short poke, then a longer draw-back.
  trap.distanceMoveReady = 0.45f * along;
  // Both wind-up distances scale with the block: 0.9 forward and 1.6 back when blocks are 2 long.
  trap.distanceBackReady = 0.8f * along;

  // The launcher stays at home, striped as a danger sign.
  Object& launcher = Node(o, "Launcher");
  launcher.SetLocalEulerAngles({0.0f, yaw, 0.0f});
  Shape(launcher, "Housing", {-0.6f, -0.25f, 0.0f}, {1.1f, 1.0f, 1.3f}, kDarkSteel, render::primitives::SharedRoundedBox());
  Shape(launcher, "Stripe", {-0.6f, 0.27f, 0.0f}, {1.12f, 0.12f, 1.32f}, kHazardYellow);

  Object& carriage = Node(o, "trapObjectParent");
  carriage.SetLocalEulerAngles({0.0f, yaw, 0.0f});
  trap.trapObjectParent = &carriage;
  Object& body = Node(carriage, "trapObject");
  trap.trapObject = &body;
  // Front end of the skewer in carriage space. Rod, blades and lethal volume all reach backwards
  // from about here, which is why their centres are the tip less half their length.
  const float tip = 0.5f * along;
  Object& rod = Node(body, "Rod", {tip - 0.5f * reach, 0.0f, 0.0f});
  // Lays the cylinder's y axis along the carriage's x; the length is therefore set in the y scale
  // below.
  rod.SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  rod.SetLocalScale({0.26f, 0.5f * reach, 0.26f});
  Look(rod, kDarkSteel, render::primitives::SharedCylinder());
  // Two blades crossed along the rod; their spin shows from any side.
  const float bladeLength = reach - 0.4f;
  for (int i = 0; i < 2; ++i) {
    Object& blade = Node(body, "Blade_" + std::to_string(i), {tip - 0.2f - 0.5f * bladeLength, 0.0f, 0.0f});
    // Turned about the skewer's own axis by 0 and 90 degrees, which makes the cross.
    blade.SetLocalEulerAngles({i == 0 ? 0.0f : 90.0f, 0.0f, 0.0f});
    Shape(blade, "Steel", glm::vec3(0.0f), {bladeLength, 2.0f * kBladeReach - 0.12f, 0.05f}, kSteel);
    Shape(blade, "Edge_0", {0.0f, kBladeReach - 0.04f, 0.0f}, {bladeLength, 0.1f, 0.07f}, kBloodRed);
    Shape(blade, "Edge_1", {0.0f, -kBladeReach + 0.04f, 0.0f}, {bladeLength, 0.1f, 0.07f}, kBloodRed);
  }
  Object& point = Node(body, "Point", {tip - 0.1f, 0.0f, 0.0f});
  point.SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
  point.SetLocalScale({0.5f, 0.7f, 0.5f});
  Look(point, kBloodRed, render::primitives::SharedCone());

  // Lethal over a whole block's width, less a margin, so the blocks beside its line are safe.
  Object& kill = Node(carriage, "colKill");
  // Half the width of the lethal volume. A block 2 across gives 0.65, leaving 0.35 clear on both
  // sides; below 1.1 across the floor of 0.2 takes over, still inside the smallest block allowed,
  // 0.5 across.
  const float killHalf = std::max(0.5f * across - 0.35f, 0.2f);
  // As long as the rod and 1.1 high. With the carriage at 0.75 and the centre 0.15 lower, it spans
  // heights 0.05 to 1.15, just clear of the floor.
  auto& volume = kill.AddComponent<engine::physics::BoxCollider>(glm::vec3(reach, 1.1f, 2.0f * killHalf),
                                                                 glm::vec3(tip - 0.5f * reach, -0.15f, 0.0f), true);
  // Starts disabled, so a skewer waiting at home does not kill. The trap keeps the pointer in
  // colKill and the lethal component refers to the same volume.
  volume.SetEnabled(false);
  Collider_KillChar& lethal = kill.AddComponent<Collider_KillChar>();
  lethal.colliderKillChar = ColliderKillChar::HorizontalSlice;
  lethal.collider = &volume;
  trap.colKill = &volume;
  return trap;
}

void BuildSurroundings(Object& root, const BoardData& b) {
  const float width = static_cast<float>(b.cols) * b.widthBlock;
  const float depth = static_cast<float>(b.rows) * b.heightBlock;
  // The ground round the board, a step down, and a low rail on every side with a tall invisible
  // wall behind it, so nobody leaves the board and the skewers still pass over the rail.
  Object& ground = Node(root, "Ground", {0.0f, -kBlockThickness - 0.05f, 0.0f});
  ground.AddComponent<engine::physics::BoxCollider>(glm::vec3(width + 40.0f, 0.1f, depth + 40.0f));
  Shape(ground, "Grass", glm::vec3(0.0f), {width + 80.0f, 0.1f, depth + 80.0f}, {0.55f, 0.8f, 0.5f, 1.0f});
  const float t = 0.3f;
  struct Side {
    glm::vec3 at;
    glm::vec3 size;
  };
  // Order matters: +z, -z, +x, -x, matching `outward` below, and the first two are the ones
  // treated as running across. The y size is left at 0 because rails and walls supply their own
  // heights.
  const Side sides[] = {
      {{0.0f, 0.0f, 0.5f * depth + 0.5f * t}, {width + 2.0f * t, 0.0f, t}},
      {{0.0f, 0.0f, -0.5f * depth - 0.5f * t}, {width + 2.0f * t, 0.0f, t}},
      {{0.5f * width + 0.5f * t, 0.0f, 0.0f}, {t, 0.0f, depth}},
      {{-0.5f * width - 0.5f * t, 0.0f, 0.0f}, {t, 0.0f, depth}},
  };
  // The walls are thick outward, and the far walls run past the corners: a push can press a
  // body into one, never through it.
  constexpr float kWallDepth = 3.0f;
  const glm::vec3 outward[] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}};
  for (int i = 0; i < 4; ++i) {
    const bool across = i < 2;
    const glm::vec3 size = across ? glm::vec3(width + 2.0f * (t + kWallDepth), kWallHeight, kWallDepth)
                                  : glm::vec3(kWallDepth, kWallHeight, depth);
    // The shift of half the difference in thickness lines the wall's inner face up with the
    // rail's, right at the board's edge: (3 - 0.3) / 2 = 1.35 outward from the rail's centre.
    Object& wall = Node(root, "Wall_" + std::to_string(i),
                        sides[i].at + outward[i] * (0.5f * (kWallDepth - t)) + glm::vec3(0.0f, 0.5f * kWallHeight, 0.0f));
    wall.AddComponent<engine::physics::BoxCollider>(size);
    Shape(root, "Rail_" + std::to_string(i), sides[i].at + glm::vec3(0.0f, 0.5f * kRailHeight - 0.1f, 0.0f),
          {sides[i].size.x, kRailHeight, sides[i].size.z}, {0.98f, 0.6f, 0.3f, 1.0f}, render::primitives::SharedRoundedBox());
  }
}

}  // namespace

// Packs the board into a template that can be built more than once. Nothing is created here;
// objects appear when `build` runs with a root.
engine::core::Template BoardTemplate(const BoardData& b) {
  engine::core::Template tmpl;
  tmpl.name = b.name;
  // The board is captured by copy, so the template stays valid after the caller's BoardData is
  // gone.
  tmpl.build = [b](Object& root) {
    Object& boardRoot = Node(root, "SkewerScurry_map");
    SkewerScurry_map& map = boardRoot.AddComponent<SkewerScurry_map>();
    map.widthBlock = b.widthBlock;
    map.heightBlock = b.heightBlock;
    map.spdMove_Trap = b.spdMove_Trap;
    for (int r = 0; r < b.rows; ++r) {
      RowBlocks row;
      // Rows and Blocks follow the board's own indices, so Rows[r].Blocks[c] is the block at row
      // r, column c.
      for (int c = 0; c < b.cols; ++c) row.Blocks.emplace_back(&BuildBlock(boardRoot, b, r, c, map));
      map.Rows.push_back(std::move(row));
    }
    BuildSurroundings(root, b);
    // Each entry pairs a field of the map with the sound that fills it; the pointer lets one loop
    // body assign both.
    for (auto [field, name, volume] : {std::tuple{&map.sound_Strike, "whoosh", 0.8f}, std::tuple{&map.sound_Slam, "hit", 1.0f}}) {
      SoundObject& sound = Node(boardRoot, std::string("sound_") + name).AddComponent<SoundObject>();
      sound.listDataSound.push_back(SoundBank::Sound(name, volume));
      *field = &sound;
    }

    // One skewer for each side and line any group names; groups share them.
    std::vector<SkewerData> made;
    // Runs parallel to `made`: skewers[i] was built for made[i], so both must always be appended
    // together.
    std::vector<SkewerScurry_Trap*> skewers;
    // Returns the skewer already built for this side and line, or builds it on first use. If two
    // groups name L2, both hold the same SkewerScurry_Trap, and only one stands at that spot.
    auto skewer = [&](const SkewerData& k) {
      for (std::size_t i = 0; i < made.size(); ++i) {
        if (made[i] == k) return skewers[i];
      }
      made.push_back(k);
      skewers.push_back(&BuildSkewer(root, b, k, map));
      return skewers.back();
    };
    for (std::size_t g = 0; g < b.groups.size(); ++g) {
      Object& o = Node(boardRoot, "TrapsManager_" + std::to_string(g));
      SkewerScurry_TrapManager& group = o.AddComponent<SkewerScurry_TrapManager>();
      group.type = b.groups[g].type;
      group.amountRandom = b.groups[g].amountRandom;
      group.board = &map;
      for (const SkewerData& k : b.groups[g].traps) group.traps.emplace_back(skewer(k));
      map.trapsManager.emplace_back(&group);
    }

    SkewerScurry_Manager& m = root.AddComponent<SkewerScurry_Manager>();
    m.mapManager = &map;
    m.speedChar = b.speedChar;
    m.speedDamagedChar = b.speedDamagedChar;
    m.amountAIReviveFree = b.amountAIReviveFree;
    m.pointIntelligence_StartMin = b.pointIntelligence_StartMin;
    m.pointIntelligence_StartRange = b.pointIntelligence_StartRange;
    // A quarter of the shorter side, so a target counts as reached only well inside its block.
    m.rangeTargetReached = 0.25f * std::min(b.widthBlock, b.heightBlock);
    m.prefab_AIBot = BotTemplate();
    m.prefab_Indicator = IndicatorTemplate();
    m.prefab_EffectDamaged = EffectDamagedTemplate();
    // The count comes from the manager just added, so there is one point for each character it
    // allows.
    m.nodes_Start = StartPoints(b, m.maxCharacter);
    // The camera takes in the board round the player: higher and steeper as the board is wider.
    const float span = std::max(static_cast<float>(b.cols) * b.widthBlock, 8.0f);
    // Taken from the width alone, with 8 as the least. A span of 10 puts the camera 11.5 up and
    // 7.5 towards -z, on the side of the last row.
    m.pos_CameraStart = {0.0f, 0.75f * span + 4.0f, -0.45f * span - 3.0f};
  };
  return tmpl;
}

}  // namespace game::skewer_scurry
