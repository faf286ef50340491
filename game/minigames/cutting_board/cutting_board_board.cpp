/*
 * Turns a JSON description of a cutting board into a template that builds the playable scene.
 * Loading fills a BoardData, checks the values given against their limits and rejects the board at
 * the first bad one. The layout functions derive the strike areas and the starting places from the
 * board's width, depth, columns, rows and gap. BoardTemplate then creates the kitchen, the map
 * with its areas, the manager and the boss in that order, because the later ones store pointers to
 * the earlier ones. The attack itself is run by the boss, which uses the volumes, warnings and
 * hand poses prepared here.
 */
#include <algorithm>
#include <cmath>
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
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_object.h"
#include "game/core/catalog.h"
#include "game/match/colliders.h"
#include "game/match/map_folder.h"
#include "game/match/match_scene.h"
#include "game/minigames/cutting_board/cutting_board_boss.h"
#include "game/minigames/cutting_board/cutting_board_cook.h"
#include "game/minigames/cutting_board/cutting_board_data.h"
#include "game/minigames/cutting_board/cutting_board_manager.h"
#include "game/minigames/cutting_board/cutting_board_map.h"

namespace game::cutting_board {

namespace log = engine::platform::log;
namespace render = engine::render;
using engine::core::Object;
using engine::platform::Json;

std::string BoardsDir() { return AssetsDir() + "/maps/cutting_board"; }

namespace {

// Reads the fields of one board, remembering the first problem with the field's name.
struct Reader {
  const Json& j;
  std::string problem;

  // The result is false in both cases, so a reader can write "return Fail(...)" and end the &&
  // chain in LoadBoard. A later problem does not overwrite the first.
  bool Fail(const std::string& field, const std::string& why) {
    if (problem.empty()) problem = "'" + field + "' " + why;
    return false;
  }
  bool Number(const char* key, float& out, float lo, float hi) {
    auto it = j.find(key);
    // A missing key counts as success and leaves out untouched, so the value already in BoardData
    // stays as the default. A board file needs to name just the fields it changes.
    if (it == j.end()) return true;
    if (!it->is_number()) return Fail(key, "is not a number");
    const float v = it->get<float>();
    // The finite test is needed beside the range test: NaN compares false with both limits and
    // would otherwise pass.
    if (!std::isfinite(v) || v < lo || v > hi) return Fail(key, "is not within " + std::to_string(lo) + " to " + std::to_string(hi));
    out = v;
    return true;
  }
  bool Int(const char* key, int& out, int lo, int hi) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number_integer()) return Fail(key, "is not a whole number");
    // Read as long long and compared before the cast, so a number such as 5000000000 is reported
    // as out of range instead of wrapping into a small int that might fit.
    const auto v = it->get<long long>();
    if (v < lo || v > hi) return Fail(key, "is not within " + std::to_string(lo) + " to " + std::to_string(hi));
    out = static_cast<int>(v);
    return true;
  }
  template <int N>
  bool Vec(const char* key, glm::vec<N, float>& out, float lo, float hi) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array() || it->size() != N) return Fail(key, "needs " + std::to_string(N) + " numbers");
    // The numbers are gathered in a local vector and copied out after the last one has passed. A
    // bad third number therefore does not leave out half changed.
    glm::vec<N, float> v;
    for (int i = 0; i < N; ++i) {
      const Json& e = (*it)[static_cast<std::size_t>(i)];
      if (!e.is_number() || !std::isfinite(e.get<float>()) || e.get<float>() < lo || e.get<float>() > hi)
        return Fail(key, "needs " + std::to_string(N) + " numbers within " + std::to_string(lo) + " to " + std::to_string(hi));
      v[i] = e.get<float>();
    }
    out = v;
    return true;
  }
  // Accepts three or four numbers. Three get an alpha of 1, so [1, 0.5, 0] becomes (1, 0.5, 0, 1).
  // Everything else, including a missing key or a wrong length, goes to Vec<4>, which keeps the
  // default or reports the problem.
  bool Color(const char* key, glm::vec4& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_array() && it->size() == 3) {
      glm::vec3 c;
      if (!Vec<3>(key, c, 0.0f, 1.0f)) return false;
      out = glm::vec4(c, 1.0f);
      return true;
    }
    return Vec<4>(key, out, 0.0f, 1.0f);
  }
};

}  // namespace

// Gives a board that passed all checks, or nullopt. The fields are read into a local BoardData, so
// a caller does not see a partly filled one. A missing or empty name is refused before the numbers
// are looked at.
std::optional<BoardData> LoadBoard(const std::string& path) {
  std::optional<Json> root = engine::platform::ReadJsonFile(path);
  if (!root) return std::nullopt;
  // Logs the reason with the path and returns nullopt, so each failed check below is a single
  // return.
  auto bad = [&](const std::string& what) -> std::optional<BoardData> {
    log::Failure("LoadBoard", path + ": " + what + "; the board is left out");
    return std::nullopt;
  };
  if (!root->is_object()) return bad("not an object");
  BoardData b;
  auto name = root->find("name");
  if (name == root->end() || !name->is_string() || name->get<std::string>().empty()) return bad("no 'name'");
  b.name = name->get<std::string>();
  Reader r{*root, {}};
  // Color works on four components while the sky colour has three, so it goes through this
  // temporary. It starts from the default, which survives when the key is missing, and its alpha
  // is dropped afterwards.
  glm::vec4 sky(b.colorSky, 1.0f);
  // The cook's arms reach about 14 units: a board past these sizes would leave areas he cannot touch.
  const bool ok = r.Number("width", b.width, 4.0f, 13.0f) && r.Number("depth", b.depth, 4.0f, 11.0f) &&
                  r.Int("columns", b.columns, 2, 6) && r.Int("rows", b.rows, 1, 5) && r.Number("gap", b.gap, 0.0f, 1.0f) &&
                  r.Number("TIME_HOLD_UP", b.TIME_HOLD_UP, 0.0f, 10.0f) && r.Number("TIME_HOLD_DOWN", b.TIME_HOLD_DOWN, 0.0f, 10.0f) &&
                  r.Number("TIME_WAIT", b.TIME_WAIT, 0.0f, 10.0f) && r.Number("TIME_OFF_TRIGGER", b.TIME_OFF_TRIGGER, 0.02f, 5.0f) &&
                  r.Number("spdSmash", b.spdSmash, 0.1f, 20.0f) && r.Number("ChanceTargetPlayer", b.ChanceTargetPlayer, -1.0f, 100.0f) &&
                  r.Number("speedChar", b.speedChar, 0.1f, 100.0f) && r.Number("speedDamagedChar", b.speedDamagedChar, 0.0f, 100.0f) &&
                  r.Number("rangeTargetReached", b.rangeTargetReached, 0.05f, 20.0f) &&
                  r.Int("amountAIReviveFree", b.amountAIReviveFree, 0, 100) && r.Color("colorBoard", b.colorBoard) &&
                  r.Color("colorBoardAlt", b.colorBoardAlt) && r.Color("colorCounter", b.colorCounter) && r.Color("colorSky", sky) &&
                  r.Vec<3>("cameraStart", b.cameraStart, -100.0f, 100.0f) && r.Vec<3>("cameraAngle", b.cameraAngle, -360.0f, 360.0f);
  // The && chain stops at the first reader that fails, so problem holds that field's message.
  if (!ok) return bad(r.problem);
  b.colorSky = glm::vec3(sky);
  if (auto it = root->find("skin"); it != root->end()) {
    // The comparison is exact, including upper and lower case. Without the key the default skin
    // stays.
    if (!it->is_string() || (*it != "Tallma" && *it != "Gaunto")) return bad("'skin' is neither \"Tallma\" nor \"Gaunto\"");
    b.skin = *it == "Gaunto" ? Game9_BossController::Gaunto : Game9_BossController::Tallma;
  }
  const float cw = b.width / static_cast<float>(b.columns);
  const float rd = b.depth / static_cast<float>(b.rows);
  // Checked last because it depends on width, depth, columns and rows together. With width 12 and
  // 4 columns a cell is 3 wide, with depth 8 and 2 rows it is 4 deep, so the gap must stay below
  // 1.5. Each area then keeps more than half of its cell in both directions.
  if (b.gap * 2.0f >= std::min(cw, rd)) return bad("'gap' leaves no room for the areas");
  return b;
}

std::vector<BoardData> LoadBoards(const std::string& dir) {
  return LoadMapFolder<BoardData>(dir, "LoadBoard", "board", [](const std::string& path) { return LoadBoard(path); });
}

// Splits the board into equal cells and puts one area in the middle of each. The order is fixed:
// all left areas first, then the right ones, and within each group from the far row to the near
// one and by rising x. The boss scans the areas in this order, so it decides ties between equally
// near areas.
std::vector<AreaLayout> AreaLayouts(const BoardData& b) {
  std::vector<AreaLayout> left, right;
  const float cw = b.width / static_cast<float>(b.columns);
  const float rd = b.depth / static_cast<float>(b.rows);
  for (int row = b.rows - 1; row >= 0; --row) {
    for (int col = 0; col < b.columns; ++col) {
      // With width 12 and 4 columns the centers lie at x = -4.5, -1.5, 1.5 and 4.5, and the last
      // two belong to the left hand. With an odd number of columns the middle one lies at 0 and
      // goes to the right hand; the small threshold keeps rounding from changing that.
      AreaLayout a;
      a.center = {-b.width * 0.5f + cw * (static_cast<float>(col) + 0.5f), kBoardTop,
                  -b.depth * 0.5f + rd * (static_cast<float>(row) + 0.5f)};
      // The gap is taken off once per axis, so half of it lies on each side and neighbouring areas
      // end up one full gap apart.
      a.size = {cw - b.gap, rd - b.gap};
      // The cook faces the camera: his left is the player's right.
      a.isLeft = a.center.x > 1e-3f;
      (a.isLeft ? left : right).push_back(a);
    }
  }
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

// Returns exactly count points, or none for zero or less. The first is centered near the front
// edge, on the camera's side; the rest are for the bots.
std::vector<glm::vec3> StartPoints(const BoardData& b, int count) {
  std::vector<glm::vec3> out;
  if (count <= 0) return out;
  const float y = kBoardTop + 0.05f;
  out.emplace_back(0.0f, y, -b.depth * 0.5f + 1.3f);
  // The bots in two loose rows over the rest of the board.
  const int bots = count - 1;
  // Rounded up, so the first row takes the odd bot. A count of 6 leaves 5 bots: three in the first
  // row and two in the second. On a board 10 wide their columns lie at about x = -2.67, 0 and
  // 2.67.
  const int perRow = (bots + 1) / 2;
  for (int k = 0; k < bots; ++k) {
    const int row = k / std::max(perRow, 1);
    // The columns spread over the width less 1 unit at each side, which keeps the bots off the
    // rim. The second row uses the same columns even when it has fewer bots.
    const int col = k % std::max(perRow, 1);
    const float x = -b.width * 0.5f + 1.0f + (b.width - 2.0f) * (static_cast<float>(col) + 0.5f) / static_cast<float>(perRow);
    const float z = row == 0 ? b.depth * 0.12f : b.depth * 0.34f;
    out.emplace_back(x, y, z);
  }
  return out;
}

namespace {

// Creates a child of parent; at is relative to that parent, not a world position.
Object& Node(Object& parent, const std::string& name, const glm::vec3& at = glm::vec3(0.0f)) {
  Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(at);
  return o;
}

render::MeshRenderer& Look(Object& o, const glm::vec4& color, render::MeshPtr mesh = render::primitives::SharedBox()) {
  return o.AddComponent<render::MeshRenderer>(std::move(mesh), render::Material::Lit(color));
}

// Looks without substance: it has no collider and is not a source for the navigation mesh. The
// size is applied as the object's scale on the shared box, so children hung under a block would be
// stretched with it.
Object& Block(Object& parent, const std::string& name, const glm::vec3& center, const glm::vec3& size, const glm::vec4& color) {
  Object& o = Node(parent, name, center);
  o.SetLocalScale(size);
  Look(o, color);
  return o;
}

// A static solid box: walkable for the bots' mesh (the board) or carved out of it (the rim).
Object& Solid(Object& parent, const std::string& name, const glm::vec3& center, const glm::vec3& size, bool walkable) {
  // The size goes into the collider and the navigation source while the node keeps its scale.
  // Nothing is drawn, so the visible shape comes from separate blocks.
  Object& o = Node(parent, name, center);
  o.AddComponent<engine::physics::BoxCollider>(size);
  o.AddComponent<engine::nav::NavMeshSource>(size, glm::vec3(0.0f), walkable);
  return o;
}

// Scales the three colour channels and leaves alpha alone, so a darker shade does not become more
// transparent.
glm::vec4 Darker(const glm::vec4& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

void BuildKitchen(Object& root, const BoardData& b) {
  const float hw = b.width * 0.5f;
  const float hd = b.depth * 0.5f;
  // The counter the board lies on, the board itself with its grain of planks, and a rim the
  // characters cannot pass (knock-backs end against it, never off the board).
  Block(root, "Counter", {0.0f, kBoardTop - 2.6f, 4.0f}, {60.0f, 4.0f, 40.0f}, b.colorCounter);
  Block(root, "CounterEdge", {0.0f, kBoardTop - 0.65f, -hd - 4.0f + 0.1f}, {60.0f, 0.3f, 0.3f}, Darker(b.colorCounter, 0.8f));
  // One unit thick with its center half a unit down, so the walkable surface lies exactly at
  // kBoardTop. It reaches 0.6 past the play area on each side, which is where the inner faces of
  // the rim begin.
  Solid(root, "Board", {0.0f, kBoardTop - 0.5f, 0.0f}, {b.width + 1.2f, 1.0f, b.depth + 1.2f}, true);
  Block(root, "BoardLook", {0.0f, kBoardTop - 0.3f, 0.0f}, {b.width + 1.2f, 0.6f, b.depth + 1.2f}, Darker(b.colorBoard, 0.85f));
  // Planks are roughly 1.6 wide, with at least three of them. A width of 10 gives 6.25, rounded to
  // 6, and each plank takes 11 / 6, about 1.83.
  const int planks = std::max(3, static_cast<int>(std::round(b.width / 1.6f)));
  for (int i = 0; i < planks; ++i) {
    const float pw = (b.width + 1.0f) / static_cast<float>(planks);
    // Each plank is 0.05 narrower than its share, so the darker block below shows through as a
    // seam. Its top stands 0.005 above that block, which keeps the two surfaces from flickering in
    // one plane.
    Block(root, "Plank", {-hw - 0.5f + pw * (static_cast<float>(i) + 0.5f), kBoardTop - 0.005f, 0.0f},
          {pw - 0.05f, 0.02f, b.depth + 1.0f}, i % 2 == 0 ? b.colorBoard : b.colorBoardAlt);
  }
  const float t = 0.5f;
  const float h = 1.6f;
  const glm::vec4 rim = Darker(b.colorBoard, 0.7f);
  struct Side {
    const char* name;
    glm::vec3 at, size;
  };
  // The N and S sides are 2.2 longer than the board is wide: 0.6 of margin plus the 0.5 thickness
  // of a side wall at both ends. They therefore cover the corners and leave no opening beside E
  // and W.
  for (const Side& s : {Side{"Rim_N", {0.0f, kBoardTop + h * 0.5f, hd + 0.6f + t * 0.5f}, {b.width + 2.2f, h, t}},
                        Side{"Rim_S", {0.0f, kBoardTop + h * 0.5f, -hd - 0.6f - t * 0.5f}, {b.width + 2.2f, h, t}},
                        Side{"Rim_E", {hw + 0.6f + t * 0.5f, kBoardTop + h * 0.5f, 0.0f}, {t, h, b.depth + 1.2f}},
                        Side{"Rim_W", {-hw - 0.6f - t * 0.5f, kBoardTop + h * 0.5f, 0.0f}, {t, h, b.depth + 1.2f}}}) {
    Solid(root, s.name, s.at, s.size, false);
    // Only a low lip shows: the wall above it is glass to the eye, so the board stays in view.
    Block(root, "Lip", {s.at.x, kBoardTop + 0.12f, s.at.z}, {s.size.x, 0.24f, s.size.z}, rim);
  }
  // The kitchen wall far behind the cook: cream tiles.
  for (int i = -6; i <= 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      // Tiles of 3.85 on a spacing of 4 leave joints of 0.15. The test against 0 also works for
      // negative sums, where an odd one gives -1, so the checker pattern runs on unbroken across
      // the middle.
      Block(root, "Tile", {static_cast<float>(i) * 4.0f, kBoardTop - 1.0f + static_cast<float>(j) * 4.0f + 2.0f, 24.0f},
            {3.85f, 3.85f, 0.2f}, (i + j) % 2 == 0 ? glm::vec4(0.98f, 0.95f, 0.88f, 1.0f) : glm::vec4(0.93f, 0.88f, 0.80f, 1.0f));
    }
  }
}

// One area: its lethal volume (off until an impact), its warning (a red patch with a striped
// frame, hidden until the hand is raised over it), its dust and its interaction object with the
// hand poses of both hands (the area drops the one of the other hand on creation).
OnTheCuttingBoard_AttackArea& BuildArea(Object& parent, const AreaLayout& a, int index) {
  Object& o = Node(parent, std::string(a.isLeft ? "AreaLeft_" : "AreaRight_") + std::to_string(index), a.center);
  // The node is raised by 1 and the box is 2 high, so the volume reaches from the board's surface
  // to 2 units above it.
  Object& volume = Node(o, "colliderTriggerKill", {0.0f, 1.0f, 0.0f});
  auto& box = volume.AddComponent<engine::physics::BoxCollider>(glm::vec3(a.size.x, 2.0f, a.size.y), glm::vec3(0.0f), true);
  // The boss switches this on at the impact and off again after TIME_OFF_TRIGGER.
  box.SetEnabled(false);
  auto& lethal = volume.AddComponent<Collider_KillChar>();
  lethal.colliderKillChar = ColliderKillChar::Smash;
  lethal.collider = &box;

  // The layers are stacked by height: knife marks end 0.022 above the board, the glow at 0.04 and
  // the stripes at 0.055. The warning thus covers the marks, and no two tops share a plane.
  Object& alert = Node(o, "DangerAlert", {0.0f, 0.03f, 0.0f});
  Block(alert, "Glow", {0.0f, 0.0f, 0.0f}, {a.size.x, 0.02f, a.size.y}, {0.93f, 0.16f, 0.14f, 1.0f});
  const float bar = 0.22f;
  const int dashes = 6;
  // Sides 0 and 1 run along x at the far and near edges, sides 2 and 3 along z. For a side 2.4
  // long each dash is 0.4 and the centers run from -1.0 to 1.0. The bars are moved in by half
  // their width, so the frame stays inside the patch.
  for (int side = 0; side < 4; ++side) {
    const bool alongX = side < 2;
    const float len = alongX ? a.size.x : a.size.y;
    for (int d = 0; d < dashes; ++d) {
      const float u = -len * 0.5f + len * (static_cast<float>(d) + 0.5f) / static_cast<float>(dashes);
      const float edgeX = alongX ? u : (side == 2 ? 1.0f : -1.0f) * (a.size.x * 0.5f - bar * 0.5f);
      const float edgeZ = alongX ? (side == 0 ? 1.0f : -1.0f) * (a.size.y * 0.5f - bar * 0.5f) : u;
      const glm::vec3 size = alongX ? glm::vec3(len / dashes, 0.03f, bar) : glm::vec3(bar, 0.03f, len / dashes);
      Block(alert, "Stripe", {edgeX, 0.01f, edgeZ}, size, d % 2 == 0 ? glm::vec4(1.0f, 0.84f, 0.1f, 1.0f) : glm::vec4(0.1f, 0.1f, 0.12f, 1.0f));
    }
  }
  alert.SetActive(false);

  Object& dustNode = Node(o, "smokeGroundImpact", {0.0f, 0.2f, 0.0f});
  auto& dust = dustNode.AddComponent<render::ParticleSystem>();
  dust.settings.duration = 0.6f;
  dust.settings.bursts = {{0.0f, 26}};
  dust.settings.lifetime = {0.35f, 0.7f};
  dust.settings.speed = {2.5f, 5.0f};
  dust.settings.size = {0.35f, 0.7f};
  dust.settings.sizeAtEnd = 1.8f;
  dust.settings.startColor = {0.96f, 0.92f, 0.84f, 1.0f};
  dust.settings.startColorAlt = {0.85f, 0.78f, 0.66f, 1.0f};
  dust.settings.gravity = {0.0f, -2.0f, 0.0f};
  dust.settings.drag = 3.0f;
  dust.settings.shape = render::ParticleSettings::Shape::Cone;
  dust.settings.coneAngle = 80.0f;
  // Taken from the shorter side, so on a narrow area the dust still starts inside it: 2.4 by 3
  // gives a radius of 0.96.
  dust.settings.shapeRadius = std::min(a.size.x, a.size.y) * 0.4f;

  Object& interact = Node(o, "interactObj");
  auto& io = interact.AddComponent<engine::anim::InteractionObject>();
  // The boss hooks into the front entry in its OnStart and skips an area whose list is empty, so
  // this entry has to exist before then.
  io.events.push_back({{}, {{}}, true});  // the impact: the boss sets its listener and message
  Object& leftPose = Node(interact, "interactTarget_Left");
  leftPose.AddComponent<engine::anim::InteractionTarget>().effector = "LeftHand";
  // Both poses are made for Tallma whatever the board's skin is. For Gaunto the boss replaces them
  // in ChangeSkin.
  PlaceHandPose(leftPose, Game9_BossController::Tallma, true);
  Object& rightPose = Node(interact, "interactTarget_Right");
  rightPose.AddComponent<engine::anim::InteractionTarget>().effector = "RightHand";
  PlaceHandPose(rightPose, Game9_BossController::Tallma, false);

  auto& area = o.AddComponent<OnTheCuttingBoard_AttackArea>();
  area.isLeft = a.isLeft;
  area.DangerAlert = &alert;
  area.smokeGroundImpact = &dust;
  area.interactObj = &io;
  area.interactTarget_Left = leftPose.GetComponent<engine::anim::InteractionTarget>();
  area.interactTarget_Right = rightPose.GetComponent<engine::anim::InteractionTarget>();
  area.colliderTriggerKill = &box;
  return area;
}

}  // namespace

// The lambda holds its own copy of the board data, so the template can be built later, and more
// than once, after the caller's BoardData is gone.
engine::core::Template BoardTemplate(const BoardData& b) {
  engine::core::Template t;
  t.name = b.name;
  t.build = [b](Object& root) {
    Object& kitchen = Node(root, "OnTheCuttingBoard_Kitchen");
    BuildKitchen(kitchen, b);

    Object& mapNode = Node(root, "OnTheCuttingBoard_Map");
    auto& map = mapNode.AddComponent<OnTheCuttingBoard_Map>();
    Object& boardBox = Node(mapNode, "Board", {0.0f, kBoardTop, 0.0f});
    // The node has no mesh; its scale carries the usable extent, 0.4 less than the board on each
    // side. A board 10 wide gives 9.2.
    boardBox.SetLocalScale({b.width - 0.8f, 0.0f, b.depth - 0.8f});
    map.Board = &boardBox;
    // Knife marks along the gaps between the areas: the patches a hand can strike show all
    // the time, so a player sees where one ends before it lights up.
    const glm::vec4 mark = Darker(b.colorBoard, 0.62f);
    // A gap of 0.2 gives a mark of 0.12; a very small or zero gap still gives a visible line of
    // 0.08.
    const float markWidth = std::max(0.08f, b.gap * 0.6f);
    // Starts at 1 and stops before columns, so lines are drawn between cells and not along the
    // outer edges. Width 12 with 4 columns gives marks at x = -3, 0 and 3, the middle of each gap.
    for (int c = 1; c < b.columns; ++c) {
      const float x = -b.width * 0.5f + b.width * static_cast<float>(c) / static_cast<float>(b.columns);
      Block(mapNode, "Mark", {x, kBoardTop + 0.012f, 0.0f}, {markWidth, 0.02f, b.depth}, mark);
    }
    for (int r = 1; r < b.rows; ++r) {
      const float z = -b.depth * 0.5f + b.depth * static_cast<float>(r) / static_cast<float>(b.rows);
      Block(mapNode, "Mark", {0.0f, kBoardTop + 0.012f, z}, {b.width, 0.02f, markWidth}, mark);
    }
    const std::vector<AreaLayout> layouts = AreaLayouts(b);
    // The index runs on over both hands, so with four areas the right ones are named AreaRight_2
    // and AreaRight_3.
    for (std::size_t i = 0; i < layouts.size(); ++i) {
      OnTheCuttingBoard_AttackArea& area = BuildArea(mapNode, layouts[i], static_cast<int>(i));
      (layouts[i].isLeft ? map.areasAttackLeft : map.areasAttackRight).emplace_back(&area);
    }

    auto& m = root.AddComponent<OnTheCuttingBoard_Manager>();
    m.mapManager = &map;
    m.speedChar = b.speedChar;
    m.speedDamagedChar = b.speedDamagedChar;
    m.rangeTargetReached = b.rangeTargetReached;
    m.amountAIReviveFree = b.amountAIReviveFree;
    m.localPositionStartGame = b.cameraStart;
    m.angleStartGame = b.cameraAngle;
    // The win view of a smaller world: the same pose, ten times as far.
    m.pos_CameraWin = glm::vec3(0.0f, 0.53f, -0.5f) * 10.0f;
    // Each entry pairs a field of the manager with its node name, clip and volume, so a further
    // sound needs one more tuple and no further code.
    for (auto [field, name, clip, volume] : {std::tuple{&m.sound_Slam, "sound_Slam", "bomb", 0.9f},
                                             std::tuple{&m.sound_HandUp, "sound_HandUp", "whoosh", 0.5f}}) {
      SoundObject& sound = Node(root, name).AddComponent<SoundObject>();
      sound.listDataSound.push_back(SoundBank::Sound(clip, volume));
      *field = &sound;
    }
    m.prefab_AIBot = BotTemplate();
    m.prefab_Indicator = IndicatorTemplate();
    m.prefab_EffectDamaged = EffectDamagedTemplate();
    // There is one point for each character up to the manager's maximum, with the player's at
    // index 0.
    m.nodes_Start = StartPoints(b, m.maxCharacter);

    // The boss: placed so that the model, at its fixed local pose under it, stands behind the
    // board facing the camera.
    Object& bossNode = Node(root, "Game9_BossController");
    // This is the model's own yaw taken backwards: a yaw of 90 gives a turn of 270, and together
    // they make a full circle. Subtracting the turned model offset below then puts the model
    // itself, not this node, at kCookY and kCookZ.
    const glm::quat turn = glm::angleAxis(glm::radians(360.0f - Game9_BossController::kModelAngles.y), glm::vec3(0, 1, 0));
    bossNode.SetLocalRotation(turn);
    bossNode.SetLocalPosition(glm::vec3(0.0f, kCookY, kCookZ) - turn * Game9_BossController::kModelPosition);
    auto& boss = bossNode.AddComponent<Game9_BossController>();
    boss.skin = b.skin;
    // The rows of both skins are filled in, because the boss looks up its model and hand poses by
    // skin id when it changes skin.
    for (int s : {Game9_BossController::Tallma, Game9_BossController::Gaunto}) {
      boss.bossSkinDatas.push_back({s, CookTemplate(s), HandPoseTemplate(s, true), HandPoseTemplate(s, false)});
    }
    boss.spdSmash = b.spdSmash;
    boss.TIME_HOLD_UP = b.TIME_HOLD_UP;
    boss.TIME_HOLD_DOWN = b.TIME_HOLD_DOWN;
    boss.TIME_WAIT = b.TIME_WAIT;
    boss.TIME_OFF_TRIGGER = b.TIME_OFF_TRIGGER;
    boss.ChanceTargetPlayer = b.ChanceTargetPlayer;
    // The boss reads its characters through the manager and its areas through the map. Without the
    // map it finds no targets and cannot replace the hand poses.
    boss.manager_ = &m;
    boss.map_ = &map;
    m.bossController = &boss;
    // The sky belongs to the world's shared render settings, not to the board's objects. A world
    // without that service keeps building and skips the colour.
    if (auto* settings = root.world().Service<render::RenderSettings>()) settings->skyColor = b.colorSky;
  };
  return t;
}

}  // namespace game::cutting_board
