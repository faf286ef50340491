#pragma once
// A ghost hall in a headless engine with its own systems: the player, its camera rig and the
// hall's template as the match scene builds them, without screens (so the clock is out exactly
// when the match has ended). Halls are given as data, so a test writes the small hall it needs.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/runtime/harness.h"
#include "engine/systems/engine_systems.h"
#include "game/core/model_char.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/match_scene.h"
#include "game/match/player.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/ghost_chaser/ghost_chaser_boss.h"
#include "game/minigames/ghost_chaser/ghost_chaser_hall.h"
#include "game/minigames/ghost_chaser/ghost_chaser_manager.h"
#include "game/minigames/ghost_chaser/ghost_chaser_map.h"

namespace ghost_test {

inline const game::ModelCharSources& Sources() {
  static const std::vector<glm::vec4> palette(12, glm::vec4(0.8f, 0.4f, 0.3f, 1.0f));
  static const game::ModelCharSources s = [] {
    game::ModelCharSources src;
    src.listColorsChar = &palette;
    src.wornInSave = [] { return game::WornSkins{}; };
    src.minigameCur = [] { return game::Minigame::GhostChaser; };
    return src;
  }();
  return s;
}

// A bare hall with `bosses` bosses of the same speed.
inline game::ghost_chaser::HallData SmallHall(int bosses = 1) {
  game::ghost_chaser::HallData h;
  h.name = "GhostChaser_test";
  h.halfX = 8.0f;
  h.halfZ = 10.0f;
  for (int i = 0; i < bosses; ++i) {
    game::ghost_chaser::BossData b;
    b.speed = 4.0f;
    b.side = {4.0f, 2.0f};
    h.bosses.push_back(b);
  }
  h.nodeStartOneBoss = {0.0f, 6.0f};
  if (bosses > 1) {
    h.nodeStartBoss = {{-3.0f, 6.0f}, {3.0f, 6.0f}};
    h.nodeGoto2Side = {{-5.0f, 2.0f}, {5.0f, 2.0f}};
  }
  return h;
}

class HallTest : public ::testing::Test {
 protected:
  explicit HallTest(std::uint64_t seed = 7) : harness(seed) {}
  ~HallTest() override { game::TouchRotateSingle::ResetFacing(); }

  void Load(const game::ghost_chaser::HallData& h = SmallHall(), int characters = 10) {
    harness.LoadScene("hall", [this, h, characters](engine::core::World& w) {
      w.Provide<game::ModelCharSources>(const_cast<game::ModelCharSources*>(&Sources()));
      game::Player& player = game::BuildPlayer(w, {0.0f, 0.05f, 0.0f});
      game::BuildCameraRig(w, player.object());
      engine::core::Object& map = w.Instantiate(game::ghost_chaser::HallTemplate(h));
      manager = map.GetComponent<game::GhostChaser_Manager>();
      manager->maxCharacter = characters;
      manager->listChars.emplace_back(&player);
      w.CreateObject("TouchRotateSingle").AddComponent<game::TouchRotateSingle>();
    });
    harness.Step();
  }
  // Plays until every boss has screamed (or `limit` seconds passed); true when they all did.
  bool UntilIntroDone(double limit = 15.0) {
    const double start = harness.clock().gameTime();
    auto done = [this] {
      for (const auto& b : manager->boss)
        if (!b->isIntroDone) return false;
      return true;
    };
    while (!done() && harness.clock().gameTime() - start < limit) harness.Step();
    return done();
  }
  // Bosses hunting at once, the match under way; bots that stand still unless a test moves them.
  void LoadHunting(const game::ghost_chaser::HallData& h = SmallHall()) {
    Load(h);
    ASSERT_TRUE(UntilIntroDone());
    manager->StartGame();
    for (const auto& b : manager->boss) {
      b->navMeshAgent->SetStoppingDistance(b->stoppingDistanceChase);
      b->SwitchState(b->ChaseState);
    }
    for (int i = 1; i < manager->characterCount(); ++i) C(i).speed = 0.0f;
  }
  game::Character& C(int i) { return *manager->character(i); }
  game::GhostChaser_BossManager& Boss(int i = 0) { return *manager->boss[static_cast<std::size_t>(i)]; }
  bool Alive(const game::Character& c) const {
    for (const auto& h : manager->listCharAlive)
      if (h.get() == &c) return true;
    return false;
  }
  // Puts a character `d` in front of boss `b` (along its facing), on the floor.
  void PlaceInFront(game::Character& c, float d, int b = 0) {
    const engine::core::Object& boss = Boss(b).object();
    glm::vec3 f = boss.forward();
    f.y = 0.0f;
    glm::vec3 at = boss.position() + glm::normalize(f) * d;
    at.y = 0.05f;
    c.object().SetPosition(at);
    if (c.aiBot != nullptr && c.aiBot->agent) c.aiBot->agent->Warp(at);
  }
  void Far(game::Character& c, float x = -7.0f, float z = -9.0f) {
    c.object().SetPosition({x, 0.05f, z});
    if (c.aiBot != nullptr && c.aiBot->agent) c.aiBot->agent->Warp({x, 0.05f, z});
  }

  engine::runtime::Harness harness;
  engine::systems::EngineSystems systems{harness.engine(),
                                         engine::systems::BareMatch(engine::systems::Agents(0.35f, 1.2f))};
  game::GhostChaser_Manager* manager = nullptr;
};

}  // namespace ghost_test
