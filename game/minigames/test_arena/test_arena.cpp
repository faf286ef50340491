/*
 * Builds a small straight course from plain boxes, with a pit, one checkpoint and a finish line,
 * and runs a match on it that starts by itself. TestArenaTemplate describes the level and its
 * TestArena_Manager; BuildTestArenaScene sets up the services, player and camera, instantiates
 * that template and adds an ArenaStarter that presses start. The manager sends bots down their
 * lanes and decides when the match is over. The player has to be the first entry in the character
 * list, because the end tests read character 0 as the player.
 */
#include "game/minigames/test_arena/test_arena.h"

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/model_char.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/colliders.h"
#include "game/match/match_scene.h"
#include "game/match/player.h"
#include "game/match/touch_rotate_single.h"
#include "game/ui/form_gameplay.h"

namespace game {

using engine::core::Object;
using engine::core::World;
namespace render = engine::render;
namespace physics = engine::physics;

// --- the arena's controller ---

void TestArena_Manager::OnCreate() {
  Minigame_Manager::OnCreate();
  RegisterIns(*this);
}

// The list holds plain positions here, so only the index needs checking.
std::optional<glm::vec3> TestArena_Manager::CheckpointPosition(int id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= listCheckpoint.size()) return std::nullopt;
  return listCheckpoint[static_cast<std::size_t>(id)];
}

void TestArena_Manager::SetUpBot(AIBot& bot, int k) {
  bot.speed = speedChar * speedBotFactor;
  // The target lies beyond the finish in the bot's own lane, so it crosses the line at running
  // speed instead of stopping on it.
  bot.pos_TargetMove = {bot.posStart.x, 0.0f, finishZ + runOut};
}

void TestArena_Manager::RefreshBotTarget(AIBot& bot) {
  // Past the finish the bot keeps its lane's run-out point.
  if (bot.DistanceToTarget() < 3.0f) bot.pos_TargetMove = {bot.posStart.x, 0.0f, finishZ + runOut};
}

// A finished player ends the match at once. Otherwise it goes on until each character present has
// finished or is a dead bot with no revives left.
void TestArena_Manager::EndTests() {
  Character* player = character(0);
  if (player != nullptr && player->isFinish) {
    EndGame();
    return;
  }
  for (int i = 0; i < characterCount(); ++i) {
    Character* c = character(i);
    if (c == nullptr) continue;
    // Requires an aiBot, so a dead character without one never counts as out and the match waits
    // for it. Bots with a revive left keep it open too.
    const bool out = !c->isAlive && c->aiBot != nullptr && c->aiBot->amountRevive < 1;
    if (!c->isFinish && !out) return;
  }
  EndGame();
}

void TestArena_Manager::EndGame() {
  Character* player = character(0);
  const bool won = player != nullptr && player->isFinish;
  // A refusal from the base skips the camera change and the confetti, so they accompany only an
  // end that was accepted.
  if (!EndGameBase(won)) return;
  if (won) {
    if (camFollower* cam = camFollower::ins()) cam->state = 4;
    if (Form_Gameplay* form = Form_Gameplay::ins(); form != nullptr && form->confetiFx)
      form->confetiFx->SetActive(true);
  }
}

// --- pieces ---

namespace {

Object& ArenaNode(Object& parent, const char* name, const glm::vec3& at = glm::vec3(0.0f)) {
  Object& o = parent.world().CreateObject(name, &parent);
  o.SetLocalPosition(at);
  return o;
}

void PaintBox(Object& o, const glm::vec4& color) {
  o.AddComponent<render::MeshRenderer>(render::primitives::SharedBox(), render::Material::Lit(color));
}

// A static solid box (floor, wall), optionally walkable for the bots' mesh.
Object& ArenaSolid(Object& parent, const char* name, const glm::vec3& center, const glm::vec3& size,
                   const glm::vec4& color, bool walkable) {
  Object& o = ArenaNode(parent, name, center);
  // The mesh, collider and navigation source are all unit boxes, so this one scale gives all three
  // the same size.
  o.SetLocalScale(size);
  PaintBox(o, color);
  o.AddComponent<physics::BoxCollider>(glm::vec3(1.0f));
  o.AddComponent<engine::nav::NavMeshSource>(glm::vec3(1.0f), glm::vec3(0.0f), walkable);
  return o;
}

// Keeps the node unscaled and gives the size to the collider instead. It draws nothing, which is
// why the pit, checkpoint and finish have separate flat boxes for their looks.
Object& Volume(Object& parent, const char* name, const glm::vec3& center, const glm::vec3& size) {
  Object& o = ArenaNode(parent, name, center);
  o.AddComponent<physics::BoxCollider>(size, glm::vec3(0.0f), true);
  return o;
}

// Stand-alone sources for a world that has none: a fixed palette, no worn skins and no current
// minigame. Both the sources and the palette are static because pointers to them are handed out
// and must stay valid.
const ModelCharSources& EmptySources() {
  static const ModelCharSources sources = [] {
    static const std::vector<glm::vec4> palette = {{0.95f, 0.3f, 0.3f, 1},
                                                   {0.3f, 0.6f, 0.95f, 1},
                                                   {0.35f, 0.8f, 0.4f, 1},
                                                   {0.95f, 0.8f, 0.25f, 1},
                                                   {0.7f, 0.4f, 0.9f, 1},
                                                   {0.95f, 0.55f, 0.2f, 1},
                                                   {0.3f, 0.85f, 0.85f, 1},
                                                   {0.9f, 0.45f, 0.7f, 1},
                                                   {0.55f, 0.55f, 0.6f, 1},
                                                   {0.6f, 0.4f, 0.25f, 1},
                                                   {1, 1, 1, 1}};
    ModelCharSources s;
    s.listColorsChar = &palette;
    s.wornInSave = [] { return WornSkins{}; };
    s.minigameCur = [] { return Minigame::None; };
    return s;
  }();
  return sources;
}

}  // namespace

engine::core::Template TestArenaTemplate(const ArenaLayout& layout) {
  engine::core::Template t;
  t.name = kTestArenaMap;
  // The layout is captured by value, since the build function runs later, when the caller's object
  // may be gone.
  t.build = [layout](Object& root) {
    root.SetName("TestArena");
    const float len = layout.zEnd - layout.zStart;
    // Boxes are placed by their centre: a course from -4 to 36 is 40 long and centred at 16.
    const float midZ = (layout.zStart + layout.zEnd) * 0.5f;
    Object& level = ArenaNode(root, "Level");
    // One unit thick and centred at -0.5, so the walking surface lies at y = 0.
    ArenaSolid(level, "Floor", {0.0f, -0.5f, midZ}, {layout.halfWidth * 2.0f, 1.0f, len}, {0.62f, 0.86f, 0.62f, 1.0f},
               true);
    // The half-unit offset puts the inner face of the one-unit wall exactly on the floor's edge:
    // with a halfWidth of 7 it fills -8 to -7.
    ArenaSolid(level, "Wall_L", {-layout.halfWidth - 0.5f, 1.0f, midZ}, {1.0f, 2.0f, len}, {0.9f, 0.75f, 0.55f, 1.0f},
               false);
    ArenaSolid(level, "Wall_R", {layout.halfWidth + 0.5f, 1.0f, midZ}, {1.0f, 2.0f, len}, {0.9f, 0.75f, 0.55f, 1.0f},
               false);

    Object& pit = Volume(level, "Pit", layout.pitCenter + glm::vec3(0.0f, 0.5f, 0.0f), layout.pitSize);
    Collider_KillChar& kill = pit.AddComponent<Collider_KillChar>();
    kill.colliderKillChar = ColliderKillChar::Smash;
    // Has to follow Volume, which adds the collider that is looked up here.
    kill.collider = pit.GetComponent<physics::Collider>();
    // Lifted by half its thickness of 0.02 so that it rests on the pit's base height instead of
    // sharing a plane with the floor, where the two would flicker.
    Object& pitLook = ArenaNode(level, "PitLook", layout.pitCenter + glm::vec3(0.0f, 0.01f, 0.0f));
    pitLook.SetLocalScale({layout.pitSize.x, 0.02f, layout.pitSize.z});
    PaintBox(pitLook, {0.15f, 0.12f, 0.2f, 1.0f});

    Object& cp = Volume(level, "Checkpoint_0", {0.0f, 1.0f, layout.checkpointZ}, {layout.halfWidth * 2.0f, 2.0f, 0.5f});
    // Must match the position's index in listCheckpoint below, as CheckpointPosition looks it up
    // by this id.
    cp.AddComponent<Collider_Checkpoint>().idCheckpoint = 0;
    Object& cpLook = ArenaNode(level, "CheckpointLook", {0.0f, 0.01f, layout.checkpointZ});
    cpLook.SetLocalScale({layout.halfWidth * 2.0f, 0.02f, 0.3f});
    PaintBox(cpLook, {0.3f, 0.6f, 0.95f, 1.0f});

    Object& finish = Volume(level, "FinishLine", {0.0f, 1.0f, layout.finishZ}, {layout.halfWidth * 2.0f, 2.0f, 0.5f});
    finish.AddComponent<Collider_FinishChar>();
    // Fourteen tiles of one unit fill the line exactly when halfWidth is 7, with centres from -6.5
    // to 6.5; another width needs another count.
    for (int i = 0; i < 14; ++i) {
      Object& tile =
          ArenaNode(level, "FinishTile", {-layout.halfWidth + 0.5f + static_cast<float>(i), 0.01f, layout.finishZ});
      tile.SetLocalScale({1.0f, 0.02f, 0.6f});
      PaintBox(tile, i % 2 == 0 ? glm::vec4(0.1f, 0.1f, 0.1f, 1.0f) : glm::vec4(1.0f));
    }

    TestArena_Manager& m = root.AddComponent<TestArena_Manager>();
    m.speedChar = 6.0f;
    m.amountAIReviveFree = 1;
    m.isPlayerReviveFree = true;
    m.finishZ = layout.finishZ;
    m.colorFog = {0.8f, 0.89f, 1.0f, 1.0f};
    m.listCheckpoint = {{0.0f, 0.0f, layout.checkpointZ}};
    m.prefab_AIBot = BotTemplate();
    m.prefab_Indicator = IndicatorTemplate();
    m.prefab_EffectDamaged = EffectDamagedTemplate();
    for (int k = 0; k < m.maxCharacter; ++k) {
      // The player in the middle, the bots in lanes either side.
      static constexpr int kLane[] = {0, -1, 1, -2, 2, -3, 3, -4, 4, 5};
      // Lanes are 1.25 apart: k = 3 gives lane -2 and x = -2.5, k = 9 gives x = 6.25. The modulo
      // keeps the index in the table, so an eleventh character would share the middle with the
      // player.
      m.nodes_Start.push_back({static_cast<float>(kLane[k % 10]) * 1.25f, 0.05f, 0.0f});
    }
  };
  return t;
}

namespace {

// The match of the arena scene starts as soon as its intro camera lands, as a player who
// presses start at once.
class ArenaStarter : public engine::core::Component {
 public:
  engine::core::Handle<Minigame_Manager> manager;

 protected:
  void OnFrame() override {
    // Polled each frame because the intro flag turns on at some later moment; once the match has
    // started the condition stays false.
    if (manager && manager->isGameplay_Intro && !manager->isGameplay_Start) manager->StartGame();
  }
};

}  // namespace

Minigame_Manager& BuildTestArenaScene(World& world, const ArenaLayout& layout) {
  // Sources that the world already has take precedence. This comes before the player is built, so
  // that they are in place for it.
  if (world.Service<ModelCharSources>() == nullptr) {
    // The cast only satisfies Provide's signature: the object itself is const, so users of the
    // service must only read it.
    world.Provide<ModelCharSources>(const_cast<ModelCharSources*>(&EmptySources()));
  }
  AddMatchSystems(world);
  Player& player = BuildPlayer(world, {0.0f, 0.05f, 0.0f});
  BuildCameraRig(world, player.object());
  Object& map = world.Instantiate(TestArenaTemplate(layout));
  // Relies on the template having put the manager on the map's root; without it this would
  // dereference null.
  Minigame_Manager& m = *map.GetComponent<Minigame_Manager>();
  // First entry in the list, which makes the player character 0. Its position above is the same
  // point as the first start node.
  m.listChars.emplace_back(&player);
  world.CreateObject("ArenaStarter").AddComponent<ArenaStarter>().manager = &m;
  world.CreateObject("TouchRotateSingle").AddComponent<TouchRotateSingle>();
  return m;
}

void RegisterTestArenaScenes(engine::core::SceneRegistry& scenes) {
  RegisterMapTemplate(kTestArenaMap, TestArenaTemplate());
  // The scene builds its template from the default layout itself and doesn't look up the one
  // registered above, so a change to one registration does not reach the other.
  scenes.Register(kTestArenaScene, [](World& world) { BuildTestArenaScene(world); });
}

}  // namespace game
