#pragma once
// A snake crossing in a headless engine with its own physics, navigation and animation systems:
// the player, its camera rig and the field's template as the match scene builds them, without
// screens. Fields are given as data, so a test writes the small field it needs.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animation_system.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/harness.h"
#include "engine/tween/tween_system.h"
#include "game/core/model_char.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/match_scene.h"
#include "game/match/player.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/snake_block/snake_block.h"
#include "game/minigames/snake_block/snake_block_field.h"
#include "game/minigames/snake_block/snake_block_manager.h"

namespace snake_test {

inline const game::ModelCharSources& Sources() {
  static const std::vector<glm::vec4> palette(12, glm::vec4(0.8f, 0.4f, 0.3f, 1.0f));
  static const game::ModelCharSources s = [] {
    game::ModelCharSources src;
    src.listColorsChar = &palette;
    src.wornInSave = [] { return game::WornSkins{}; };
    src.minigameCur = [] { return game::Minigame::SnakeBlock; };
    return src;
  }();
  return s;
}

// One ring across the course (rows 3 and 5, the island row 4 between) with two snakes, and
// checkpoints on the island and past the ring.
inline game::SnakeBlock_FieldData SmallField() {
  game::SnakeBlock_FieldData f;
  f.name = "SnakeBlock_test";
  f.length = 12;
  f.finishZ = 9;
  game::SnakeBlock_LoopData ring;
  ring.points = {{-4, 3}, {4, 3}, {4, 5}, {-4, 5}};
  ring.speed = 1.5f;
  ring.snakes = {{5, 0, {0.4f, 0.8f, 0.3f}}, {5, 10, {1.0f, 0.8f, 0.2f}}};
  f.loops.push_back(ring);
  f.checkpoints = {4, 7, f.endZ()};
  return f;
}

inline game::SnakeBlock_Manager& BuildCrossing(engine::core::World& world, const game::SnakeBlock_FieldData& f) {
  world.Provide<game::ModelCharSources>(const_cast<game::ModelCharSources*>(&Sources()));
  game::Player& player = game::BuildPlayer(world, {0.0f, 0.05f, 0.0f});
  game::BuildCameraRig(world, player.object());
  engine::core::Object& map = world.Instantiate(game::SnakeBlockTemplate(f));
  auto& m = *map.GetComponent<game::SnakeBlock_Manager>();
  m.listChars.emplace_back(&player);
  world.CreateObject("TouchRotateSingle").AddComponent<game::TouchRotateSingle>();
  return m;
}

class CrossingTest : public ::testing::Test {
 protected:
  explicit CrossingTest(std::uint64_t seed = 7) : harness(seed) {
    engine::nav::NavMeshSettings nav;
    nav.agentRadius = 0.35f;
    nav.agentHeight = 1.2f;
    physics = std::make_unique<engine::physics::PhysicsWorld>(harness.engine());
    navigation = std::make_unique<engine::nav::Navigation>(harness.engine(), nav);
    animation = std::make_unique<engine::anim::AnimationSystem>(harness.engine());
  }
  ~CrossingTest() override { game::TouchRotateSingle::ResetFacing(); }

  void Load(const game::SnakeBlock_FieldData& f = SmallField()) {
    harness.LoadScene("crossing", [this, f](engine::core::World& w) { manager = &BuildCrossing(w, f); });
    harness.Step();
  }
  void LoadStarted(const game::SnakeBlock_FieldData& f = SmallField()) {
    Load(f);
    manager->StartGame();
  }

  game::Character& C(int i) { return *manager->character(i); }
  game::AIBot& bot(int i) { return *C(i).aiBot; }
  game::ArraySnakesBlock& field() { return *manager->listFields.front(); }

  engine::runtime::Harness harness;
  engine::tween::TweenSystem tweens{harness.engine()};
  std::unique_ptr<engine::physics::PhysicsWorld> physics;
  std::unique_ptr<engine::nav::Navigation> navigation;
  std::unique_ptr<engine::anim::AnimationSystem> animation;
  game::SnakeBlock_Manager* manager = nullptr;
};

}  // namespace snake_test
