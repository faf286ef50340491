// Builds a crossing from its data: the pastel ground in rows with the channels cut out of it,
// the glowing lava (or water, or the void) below, the snakes with their faces, one carving
// blocker on every loop cell, checkpoint and finish volumes, and the controller. Only the ground,
// the side walls and the snakes' blocks are solid; the deadly ground is a trigger under them.
#include <cmath>
#include <set>
#include <tuple>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/texture.h"
#include "engine/time/clock.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_object.h"
#include "game/match/colliders.h"
#include "game/match/collision_layers.h"
#include "game/match/match_scene.h"
#include "game/minigames/snake_block/snake_block.h"
#include "game/minigames/snake_block/snake_block_field.h"
#include "game/minigames/snake_block/snake_block_manager.h"

namespace game {

using engine::core::Object;
namespace render = engine::render;
namespace physics = engine::physics;

namespace {

const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kRed{0.93f, 0.24f, 0.24f, 1.0f};
const glm::vec4 kInk{0.08f, 0.08f, 0.1f, 1.0f};
// A snake's back sits this far under the ground's top, so that stepping on is a level walk.
constexpr float kBlockHeight = 0.5f;  // in cells
constexpr float kKillTop = -0.35f;    // world: just under a standing runner's feet

Object& Node(Object& parent, const char* name, const glm::vec3& at = glm::vec3(0.0f)) {
  Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(at);
  return o;
}

Object& Shape(Object& parent, const char* name, const render::MeshPtr& mesh, const render::Material& material,
              const glm::vec3& at, const glm::vec3& scale) {
  Object& o = Node(parent, name, at);
  o.SetLocalScale(scale);
  o.AddComponent<render::MeshRenderer>(mesh, material);
  return o;
}

glm::vec4 Rgb(const glm::vec3& c) { return {c, 1.0f}; }
glm::vec4 Shade(const glm::vec3& c, float f) { return {glm::min(c * f, glm::vec3(1.0f)), 1.0f}; }

// Molten blotches: dark crust over a glowing orange, with a few yellow hot spots.
const render::TexturePtr& LavaTexture() {
  static const render::TexturePtr t = render::Texture::Painted(64, 64, glm::vec4(1.0f), [](render::Texture& tex) {
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const float fx = static_cast<float>(x) / 64.0f * 6.2831853f;
        const float fy = static_cast<float>(y) / 64.0f * 6.2831853f;
        const float v = std::sin(fx * 2.0f + std::sin(fy * 3.0f)) + std::sin(fy * 2.0f + std::cos(fx * 3.0f) * 1.5f);
        glm::vec4 c;
        if (v > 1.2f) {
          c = {1.0f, 0.86f, 0.25f, 1.0f};
        } else if (v > -0.4f) {
          c = {1.0f, 0.42f, 0.08f, 1.0f};
        } else {
          c = {0.55f, 0.08f, 0.04f, 1.0f};
        }
        tex.SetPixel(x, y, c);
      }
    }
  });
  return t;
}

const render::TexturePtr& WaterTexture() {
  static const render::TexturePtr t = render::Texture::Painted(64, 64, glm::vec4(1.0f), [](render::Texture& tex) {
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const float fx = static_cast<float>(x) / 64.0f * 6.2831853f;
        const float fy = static_cast<float>(y) / 64.0f * 6.2831853f;
        const float v = std::sin(fx * 3.0f + std::sin(fy * 2.0f) * 2.0f);
        tex.SetPixel(x, y, v > 0.85f ? glm::vec4(0.7f, 0.9f, 1.0f, 1.0f) : glm::vec4(0.2f, 0.5f, 0.92f, 1.0f));
      }
    }
  });
  return t;
}

const render::TexturePtr& Chequer() {
  static const render::TexturePtr t = render::Texture::Checker(64, 8, {0.12f, 0.12f, 0.14f, 1.0f}, kWhite);
  return t;
}

// Runs of cells along x in row z for which `wanted` holds: (first x, last x).
template <class Pred>
std::vector<glm::ivec2> Runs(int halfWidth, Pred wanted) {
  std::vector<glm::ivec2> out;
  int start = 0;
  bool open = false;
  for (int x = -halfWidth; x <= halfWidth + 1; ++x) {
    const bool in = x <= halfWidth && wanted(x);
    if (in && !open) {
      start = x;
      open = true;
    } else if (!in && open) {
      out.emplace_back(start, x - 1);
      open = false;
    }
  }
  return out;
}

// The path blocker every loop cell gets: a box of one cell, carving while it is active.
engine::core::Template BlockerTemplate() {
  engine::core::Template t;
  t.name = "SnakeBlock_Blocker";
  t.build = [](Object& root) { root.AddComponent<engine::nav::NavObstacle>(glm::vec3(1.0f)); };
  return t;
}

// The eyes and tongue of a head, facing local +z.
Object& Face(Object& parent) {
  Object& face = Node(parent, "Face");
  for (float side : {-1.0f, 1.0f}) {
    Shape(face, "Eye", render::primitives::SharedSphere(), render::Material::Lit(kWhite), {side * 0.2f, 0.08f, 0.28f},
          glm::vec3(0.3f));
    Shape(face, "Pupil", render::primitives::SharedSphere(), render::Material::Unlit(kInk), {side * 0.21f, 0.14f, 0.4f},
          glm::vec3(0.15f));
  }
  Shape(face, "Tongue", render::primitives::SharedBox(), render::Material::Unlit(kRed), {0.0f, -0.16f, 0.56f},
        {0.08f, 0.03f, 0.28f});
  return face;
}

Object& Block(Object& field, const glm::vec2& cell, const glm::vec3& color, int index) {
  Object& b = Node(field, "SnakeBlock_Block", {cell.x, 0.0f, cell.y});
  auto& body = b.AddComponent<physics::Rigidbody>();
  body.SetKinematic(true);
  b.AddComponent<physics::BoxCollider>(glm::vec3(0.96f, kBlockHeight, 0.96f),
                                       glm::vec3(0.0f, -0.5f * kBlockHeight, 0.0f))
      .SetLayer(kLayerScenery);
  // Bands of a lighter and a darker shade of the one colour, so the chain reads block by block.
  const float f = index % 2 == 0 ? 1.0f : 0.86f;
  Shape(b, "Body", render::primitives::SharedRoundedBox(), render::Material::Lit(Shade(color, f)),
        {0.0f, -0.5f * kBlockHeight, 0.0f}, {0.9f, kBlockHeight, 0.9f});
  Shape(b, "Scale", render::primitives::SharedRoundedBox(), render::Material::Lit(Shade(color, 1.25f)),
        {0.0f, 0.0f, 0.0f}, {0.55f, 0.04f, 0.55f});
  return b;
}

}  // namespace

void DrawSnakeBlockPictures() {
  LavaTexture()->Paint();
  WaterTexture()->Paint();
  Chequer();
}

engine::core::Template SnakeBlockTemplate(const SnakeBlock_FieldData& f) {
  engine::core::Template t;
  t.name = f.name;
  t.build = [f](Object& root) {
    root.SetName(f.name);
    UseCollisionLayers(root.world());
    const float cs = f.cellSize;
    const int zFirst = -5;           // the start strip
    const int zLast = f.length + 5;  // the run-out
    std::set<std::pair<int, int>> loopCells;
    for (std::size_t i = 0; i < f.loops.size(); ++i) {
      for (const glm::ivec2& c : f.loopCells(i)) loopCells.insert({c.x, c.y});
    }
    auto isLoop = [&](int x, int z) { return loopCells.count({x, z}) != 0; };
    const float halfW = (static_cast<float>(f.halfWidth) + 0.5f) * cs;
    const float zMin = (static_cast<float>(zFirst) - 0.5f) * cs;
    const float zMax = (static_cast<float>(zLast) + 0.5f) * cs;
    const float zMid = (zMin + zMax) * 0.5f;

    // The ground, row by row, with the channels left open; every loop cell is floor for the
    // bots' mesh only, which the blockers cut while no snake lies there.
    Object& level = Node(root, "Level");
    for (int z = zFirst; z <= zLast; ++z) {
      const glm::vec3 color = (z % 2 + 2) % 2 == 0 ? f.groundColor : f.groundColorAlt;
      for (const glm::ivec2& run : Runs(f.halfWidth, [&](int x) { return !isLoop(x, z); })) {
        const float w = static_cast<float>(run.y - run.x + 1) * cs;
        const float cx = static_cast<float>(run.x + run.y) * 0.5f * cs;
        Object& g = Shape(level, "Ground", render::primitives::SharedBox(), render::Material::Lit(Rgb(color)),
                          {cx, -0.5f, static_cast<float>(z) * cs}, {w, 1.0f, cs});
        g.AddComponent<physics::BoxCollider>(glm::vec3(1.0f));
        g.AddComponent<engine::nav::NavMeshSource>(glm::vec3(1.0f));
      }
      for (const glm::ivec2& run : Runs(f.halfWidth, [&](int x) { return isLoop(x, z); })) {
        const float w = static_cast<float>(run.y - run.x + 1) * cs;
        const float cx = static_cast<float>(run.x + run.y) * 0.5f * cs;
        Object& n = Node(level, "ChannelNav", {cx, -0.1f, static_cast<float>(z) * cs});
        n.AddComponent<engine::nav::NavMeshSource>(glm::vec3(w, 0.2f, cs));
      }
    }
    for (float side : {-1.0f, 1.0f}) {
      Object& wall = Shape(level, "Wall", render::primitives::SharedRoundedBox(),
                           render::Material::Lit({0.55f, 0.78f, 0.98f, 1.0f}), {side * (halfW + 0.3f), 0.4f, zMid},
                           {0.6f, 0.8f, zMax - zMin});
      wall.AddComponent<physics::BoxCollider>(glm::vec3(1.0f));
      Shape(level, "Rim", render::primitives::SharedBox(), render::Material::Lit(kWhite),
            {side * (halfW + 0.3f), 0.82f, zMid}, {0.64f, 0.06f, zMax - zMin});
      // Rock beyond the walls: the deadly ground shows only where the snakes crawl.
      Shape(level, "Rock", render::primitives::SharedPlane(), render::Material::Lit({0.5f, 0.45f, 0.42f, 1.0f}),
            {side * (halfW + 0.6f + 20.0f), 0.0f, zMid}, {40.0f, 1.0f, zMax - zMin + 80.0f});
    }

    // What waits below.
    const float wide = halfW * 2.0f + 6.0f;
    const float longZ = zMax - zMin + 6.0f;
    switch (f.ground) {
      case SnakeBlock_Ground::Lava: {
        render::Material lava = render::Material::Unlit(kWhite, LavaTexture());
        lava.tiling = {wide / 6.0f, longZ / 6.0f};
        Shape(level, "Lava", render::primitives::SharedPlane(), lava, {0.0f, -0.55f, zMid}, {wide, 1.0f, longZ});
        break;
      }
      case SnakeBlock_Ground::Water: {
        render::Material water = render::Material::Lit(kWhite, WaterTexture());
        water.tiling = {wide / 5.0f, longZ / 5.0f};
        Shape(level, "Water", render::primitives::SharedPlane(), water, {0.0f, -0.5f, zMid}, {wide, 1.0f, longZ});
        break;
      }
      case SnakeBlock_Ground::Void:
        Shape(level, "Deep", render::primitives::SharedPlane(), render::Material::Unlit({0.1f, 0.06f, 0.18f, 1.0f}),
              {0.0f, -7.0f, zMid}, {wide * 3.0f, 1.0f, longZ * 2.0f});
        break;
    }
    const bool sinks = f.ground != SnakeBlock_Ground::Void;
    Object& bottom = Node(root, "Bottom", {0.0f, sinks ? -2.75f : -8.0f, zMid});
    bottom.AddComponent<physics::BoxCollider>(glm::vec3(wide, 0.5f, longZ));
    Object& killZone = Node(root, "KillZone", {0.0f, (kKillTop - 3.0f) * 0.5f, zMid});
    killZone.SetTag("KillZone");
    auto& killBox =
        killZone.AddComponent<physics::BoxCollider>(glm::vec3(wide, 3.0f + kKillTop, longZ), glm::vec3(0.0f), true);
    killBox.SetLayer(kLayerCharacterVolume);
    auto& kill = killZone.AddComponent<Collider_KillChar>();
    kill.colliderKillChar = sinks ? ColliderKillChar::Water : ColliderKillChar::Smash;
    kill.collider = &killBox;

    // The snakes, in a field object where one unit is one cell.
    Object& field = Node(root, "SnakeField");
    field.SetLocalScale(glm::vec3(cs));
    std::vector<engine::core::Handle<SnakeBlock>> snakes;
    for (std::size_t li = 0; li < f.loops.size(); ++li) {
      const SnakeBlock_LoopData& loop = f.loops[li];
      const std::vector<glm::ivec2> cells = f.loopCells(li);
      const int n = static_cast<int>(cells.size());
      // Index of the loop point at or after each cell, to know where a head goes next.
      std::vector<int> pointAfter(static_cast<std::size_t>(n), 0);
      {
        int ci = 0;
        for (std::size_t j = 0; j < loop.points.size(); ++j) {
          const glm::ivec2 a = loop.points[j];
          const glm::ivec2 b = loop.points[(j + 1) % loop.points.size()];
          const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
          for (int k = 0; k < steps && ci < n; ++k)
            pointAfter[static_cast<std::size_t>(ci++)] = static_cast<int>((j + 1) % loop.points.size());
        }
      }
      for (const SnakeBlock_SnakeData& sd : loop.snakes) {
        Object& so = Node(field, "Snake");
        SnakeBlock& snake = so.AddComponent<SnakeBlock>();
        snake.distanceBlocks = cs;
        snake.speed = loop.speed * cs * static_cast<float>(engine::time::Clock::kFixedStep);
        for (const glm::ivec2& p : loop.points) {
          snake.listPointsTarget.emplace_back(
              &Node(so, "Point", {static_cast<float>(p.x), 0.0f, static_cast<float>(p.y)}));
        }
        // The Point nodes sit under the snake's own object at the field's origin.
        for (int b = 0; b < sd.blocks; ++b) {
          const glm::ivec2 c = cells[static_cast<std::size_t>(((sd.at - b) % n + n) % n)];
          snake.listBlocks.emplace_back(&Block(field, glm::vec2(c), sd.color, b));
        }
        snake.idPointTarget = pointAfter[static_cast<std::size_t>(sd.at)];
        Object& face = Face(*snake.listBlocks.front());
        snake.obj_Face = &face;
        snakes.emplace_back(&snake);
      }
    }
    ArraySnakesBlock& array = field.AddComponent<ArraySnakesBlock>();
    array.prefab_Block = BlockerTemplate();
    array.tranParentSnakesBlock = &Node(field, "NavBlockers");
    array.arraySnakesBlock = snakes;
    array.CreatePathBlockers();
    array.UpdatePathBlockers();

    // Checkpoints (the last one is the end of the course, past the finish).
    Object& volumes = Node(root, "Volumes");
    std::vector<engine::core::Handle<Collider_Checkpoint>> checkpoints;
    for (std::size_t i = 0; i < f.checkpoints.size(); ++i) {
      const int row = f.checkpoints[i];
      const float z = static_cast<float>(row) * cs;
      Object& v = Node(volumes, "Checkpoint", {0.0f, 0.0f, z});
      v.AddComponent<physics::BoxCollider>(glm::vec3(halfW * 2.0f, 3.0f, 0.6f), glm::vec3(0.0f, 1.5f, 0.0f), true)
          .SetLayer(kLayerCharacterVolume);
      checkpoints.emplace_back(&v.AddComponent<Collider_Checkpoint>());
      if (i + 1 == f.checkpoints.size()) continue;
      for (const glm::ivec2& run : Runs(f.halfWidth, [&](int x) { return !isLoop(x, row); })) {
        const float w = static_cast<float>(run.y - run.x + 1) * cs;
        Shape(level, "CheckpointLine", render::primitives::SharedPlane(),
              render::Material::Lit({0.35f, 0.8f, 1.0f, 1.0f}),
              {static_cast<float>(run.x + run.y) * 0.5f * cs, 0.007f, z}, {w, 1.0f, 0.35f});
      }
      for (float side : {-1.0f, 1.0f}) {
        Shape(level, "FlagPole", render::primitives::SharedCylinder(), render::Material::Lit(kWhite),
              {side * (halfW + 0.3f), 1.3f, z}, {0.08f, 0.9f, 0.08f});
        Shape(level, "Flag", render::primitives::SharedBox(), render::Material::Lit({0.35f, 0.8f, 1.0f, 1.0f}),
              {side * (halfW + 0.3f) - side * 0.32f, 1.95f, z}, {0.6f, 0.4f, 0.04f});
      }
    }

    // The finish: a chequered band under an arch.
    const float finishZ = static_cast<float>(f.finishZ) * cs;
    Object& finish = Node(volumes, "FinishLine", {0.0f, 0.0f, finishZ});
    finish.AddComponent<physics::BoxCollider>(glm::vec3(halfW * 2.0f, 3.0f, 0.6f), glm::vec3(0.0f, 1.5f, 0.0f), true)
        .SetLayer(kLayerCharacterVolume);
    finish.AddComponent<Collider_FinishChar>();
    render::Material chequer = render::Material::Lit(kWhite, Chequer());
    chequer.tiling = {4.0f, 0.5f};
    Shape(level, "FinishBand", render::primitives::SharedPlane(), chequer, {0.0f, 0.008f, finishZ},
          {halfW * 2.0f, 1.0f, 1.4f});
    for (float side : {-1.0f, 1.0f}) {
      Shape(level, "ArchPost", render::primitives::SharedRoundedBox(), render::Material::Lit(kRed),
            {side * (halfW + 0.3f), 1.8f, finishZ}, {0.5f, 3.6f, 0.5f});
    }
    render::Material banner = render::Material::Lit(kWhite, Chequer());
    banner.tiling = {4.0f, 0.25f};
    Shape(level, "ArchBanner", render::primitives::SharedBox(), banner, {0.0f, 3.6f, finishZ},
          {halfW * 2.0f + 1.2f, 0.5f, 0.25f});

    SnakeBlock_Manager& m = root.AddComponent<SnakeBlock_Manager>();
    m.speedChar = f.speedChar;
    m.speedDamagedChar = f.speedDamagedChar;
    m.cellSize = cs;
    m.amountAIReviveFree = f.amountAIReviveFree;
    m.isPlayerReviveFree = f.isPlayerReviveFree;
    m.skyColor = f.skyColor;
    m.pos_CameraIntro = f.pos_CameraIntro;
    m.listCheckpoint = std::move(checkpoints);
    m.listFields.emplace_back(&array);
    // Lava and water swallow a runner with a splash; the void lets it drop with a rush of air.
    for (auto [field, node, clip] : {std::tuple{&m.sound_Checkpoint, "Sound_Checkpoint", "pop"},
                                     std::tuple{&m.sound_Fall, "Sound_Fall", sinks ? "splash" : "whoosh"}}) {
      SoundObject& sound = Node(root, node).AddComponent<SoundObject>();
      sound.listDataSound.push_back(SoundBank::Sound(clip));
      *field = &sound;
    }
    m.prefab_AIBot = BotTemplate();
    m.prefab_Indicator = IndicatorTemplate();
    m.prefab_EffectDamaged = EffectDamagedTemplate();
    // Ten places across the start strip, the player in the middle.
    static constexpr int kOrder[10] = {4, 5, 3, 6, 2, 7, 1, 8, 0, 9};
    const float spacing = std::min(1.3f, halfW * 2.0f / 10.5f);
    for (int k = 0; k < m.maxCharacter; ++k) {
      const float lane = static_cast<float>(kOrder[k % 10]) - 4.5f;
      m.nodes_Start.push_back({lane * spacing, 0.05f, -2.5f * cs - static_cast<float>(k / 10) * 1.2f});
    }
  };
  return t;
}

}  // namespace game
