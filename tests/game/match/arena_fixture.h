#pragma once
// The test arena in a headless engine with its own physics, navigation and animation systems
// (owned here, so they outlive the scene's objects at the end of a test): what the match
// framework's tests drive through the real loop.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animation_system.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/harness.h"
#include "engine/systems/engine_systems.h"
#include "engine/tween/tween_system.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/minigame_manager.h"
#include "game/match/player.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/test_arena/test_arena.h"

namespace match_test {

class ArenaTest : public ::testing::Test {
 protected:
  explicit ArenaTest(std::uint64_t seed = 5) : harness(seed) {}
  ~ArenaTest() override { game::TouchRotateSingle::ResetFacing(); }

  // Loads the arena; `tune` may change the controller before its set-up runs.
  void Load(const std::function<void(game::Minigame_Manager&)>& tune = nullptr, game::ArenaLayout layout = {}) {
    harness.LoadScene("arena",
                      [this, layout](engine::core::World& w) { manager = &game::BuildTestArenaScene(w, layout); });
    if (tune) tune(*manager);
    harness.Step();
  }
  // Loads and starts at once (no intro flight).
  void LoadStarted(const std::function<void(game::Minigame_Manager&)>& tune = nullptr) {
    Load(tune);
    manager->StartGame();
  }

  game::Character& C(int i) { return *manager->character(i); }
  game::Player& player() { return *C(0).player; }
  game::AIBot& bot(int i) { return *C(i).aiBot; }

  engine::runtime::Harness harness;
  engine::systems::EngineSystems systems{harness.engine(),
                                         engine::systems::BareMatch(engine::systems::Agents(0.35f, 1.2f))};
  engine::physics::PhysicsWorld* physics = systems.physics();
  engine::nav::Navigation* navigation = systems.navigation();
  game::Minigame_Manager* manager = nullptr;
};

}  // namespace match_test
