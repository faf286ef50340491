#pragma once
// A cutting board in a headless engine with its own physics, navigation, tweens and animation:
// the player, its camera rig and a board built from data, as the scene builds them, without
// screens or managers. The cook is in place from the first frame; the match is set up then.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/runtime/harness.h"
#include "engine/systems/engine_systems.h"
#include "game/core/model_char.h"
#include "game/match/ai_bot.h"
#include "game/match/character.h"
#include "game/match/match_scene.h"
#include "game/match/player.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/cutting_board/cutting_board_boss.h"
#include "game/minigames/cutting_board/cutting_board_data.h"
#include "game/minigames/cutting_board/cutting_board_manager.h"
#include "game/minigames/cutting_board/cutting_board_map.h"

namespace board_test {

namespace cb = game::cutting_board;

inline const game::ModelCharSources& Sources() {
  static const std::vector<glm::vec4> palette(12, glm::vec4(0.8f, 0.4f, 0.3f, 1.0f));
  static const game::ModelCharSources s = [] {
    game::ModelCharSources src;
    src.listColorsChar = &palette;
    src.wornInSave = [] { return game::WornSkins{}; };
    src.minigameCur = [] { return game::Minigame::OnTheCuttingBoard; };
    return src;
  }();
  return s;
}

// A small board: 2 x 2 areas, the left hand's on +x. Quick strikes unless a test says otherwise.
inline cb::BoardData SmallBoard() {
  cb::BoardData b;
  b.name = "OnTheCuttingBoard_test";
  b.width = 8.0f;
  b.depth = 6.0f;
  b.columns = 2;
  b.rows = 2;
  b.TIME_HOLD_UP = 0.5f;
  b.TIME_WAIT = 0.5f;
  b.spdSmash = 2.0f;
  return b;
}

class BoardTest : public ::testing::Test {
 protected:
  explicit BoardTest(std::uint64_t seed = 5) : harness(seed) {}
  ~BoardTest() override { game::TouchRotateSingle::ResetFacing(); }

  void Load(const cb::BoardData& board = SmallBoard(), int characters = 4) {
    harness.LoadScene("board", [this, board, characters](engine::core::World& w) {
      w.Provide<game::ModelCharSources>(const_cast<game::ModelCharSources*>(&Sources()));
      game::Player& p = game::BuildPlayer(w, {0.0f, 0.45f, 0.0f});
      game::BuildCameraRig(w, p.object());
      engine::core::Object& root = w.Instantiate(cb::BoardTemplate(board));
      manager = root.GetComponent<game::OnTheCuttingBoard_Manager>();
      manager->maxCharacter = characters;
      manager->listChars.emplace_back(&p);
      w.CreateObject("TouchRotateSingle").AddComponent<game::TouchRotateSingle>();
    });
    boss = manager->bossController.get();
    map = manager->mapManager.get();
    harness.Step();
  }

  game::Character& C(int i) { return *manager->character(i); }
  game::OnTheCuttingBoard_AttackArea& Left(int i) { return *map->areasAttackLeft[static_cast<std::size_t>(i)]; }
  game::OnTheCuttingBoard_AttackArea& Right(int i) { return *map->areasAttackRight[static_cast<std::size_t>(i)]; }
  // Stands character i at `at` on the board and keeps it there (no brain moves it).
  void Stand(int i, const glm::vec3& at) {
    C(i).object().SetPosition({at.x, 0.45f, at.z});
    C(i).speed = 0.0f;
  }
  bool Lethal(game::OnTheCuttingBoard_AttackArea& a) { return a.colliderTriggerKill && a.colliderTriggerKill->enabled(); }
  // Steps frames until `done` holds or `seconds` pass; true when it held.
  template <class F>
  bool StepUntil(F done, double seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60.0); ++f) {
      if (done()) return true;
      harness.Step();
    }
    return done();
  }

  engine::runtime::Harness harness;
  static engine::systems::SystemsOptions Options() {
    engine::systems::SystemsOptions o = engine::systems::BareMatch(engine::systems::Agents(0.35f, 1.2f));
    o.graphics = true;  // headless, drawing nowhere: for the camera shake
    return o;
  }
  engine::systems::EngineSystems systems{harness.engine(), Options()};
  game::OnTheCuttingBoard_Manager* manager = nullptr;
  game::Game9_BossController* boss = nullptr;
  game::OnTheCuttingBoard_Map* map = nullptr;
};

}  // namespace board_test
