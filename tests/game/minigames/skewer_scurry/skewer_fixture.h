#pragma once
// A skewer board in a headless engine with its own physics, navigation and animation (owned
// here, so they outlive the scene's objects), the player on it and a match clock the test sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/runtime/harness.h"
#include "engine/systems/engine_systems.h"
#include "game/match/ai_bot.h"
#include "game/match/match_scene.h"
#include "game/match/player.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/skewer_scurry/skewer_scurry_boards.h"
#include "game/minigames/skewer_scurry/skewer_scurry_manager.h"
#include "game/minigames/skewer_scurry/skewer_scurry_map.h"
#include "game/minigames/skewer_scurry/skewer_scurry_trap.h"

namespace skewer_test {

namespace ss = game::skewer_scurry;
using TrapType = game::SkewerScurry_TrapManager::TrapType;

// A board of `rows` ('.' floor, '#' obstacle) with the groups given as JSON text.
inline std::string BoardJson(const std::vector<std::string>& rows, const std::string& groups, float speed = 10.0f) {
  std::string r;
  for (std::size_t i = 0; i < rows.size(); ++i) r += (i > 0 ? ", \"" : "\"") + rows[i] + "\"";
  return "{\"name\": \"SkewerScurry_test\", \"rows\": [" + r + "], \"spdMove_Trap\": " + std::to_string(speed) +
         ", \"groups\": " + groups + "}";
}

inline ss::BoardData Board(const std::vector<std::string>& rows, const std::string& groups, float speed = 10.0f) {
  std::optional<ss::BoardData> b = ss::ParseBoard(BoardJson(rows, groups, speed), "test board");
  EXPECT_TRUE(b.has_value());
  return b.value_or(ss::BoardData{});
}

class BoardTest : public ::testing::Test {
 protected:
  BoardTest() : harness(7) {}
  ~BoardTest() override { game::TouchRotateSingle::ResetFacing(); }

  // Loads `board` with `characters` characters (the player and bots) and runs the set-up.
  void Load(const ss::BoardData& board, int characters = 1) {
    harness.LoadScene("board", [this, board, characters](engine::core::World& w) {
      game::Player& p = game::BuildPlayer(w, {0.0f, 0.05f, 0.0f});
      game::BuildCameraRig(w, p.object());
      engine::core::Object& root = w.Instantiate(ss::BoardTemplate(board));
      manager = root.GetComponent<game::SkewerScurry_Manager>();
      manager->maxCharacter = characters;
      manager->listChars.emplace_back(&p);
    });
    map = manager->mapManager.get();
    map->countdown = [this] { return clock; };
    map->random = &random;
    harness.Step();
  }
  void LoadStarted(const ss::BoardData& board, int characters = 1) {
    Load(board, characters);
    manager->StartGame();
  }

  game::SkewerScurry_Block& B(int r, int c) { return *map->block(r, c); }
  game::SkewerScurry_TrapManager& G(int g) { return *map->trapsManager[static_cast<std::size_t>(g)]; }
  game::Character& C(int i) { return *manager->character(i); }
  game::AIBot& bot(int i) { return *manager->character(i)->aiBot; }
  // Steps until `done` holds or `seconds` of game time pass; whether it held.
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0) + 1; ++i) {
      if (done()) return true;
      harness.Step();
    }
    return done();
  }
  int Count(const std::vector<engine::core::Handle<game::SkewerScurry_Block>>& list, const game::SkewerScurry_Block& b) const {
    int n = 0;
    for (const auto& h : list) n += h.get() == &b ? 1 : 0;
    return n;
  }

  engine::runtime::Harness harness;
  engine::systems::EngineSystems systems{harness.engine(),
                                         engine::systems::BareMatch(engine::systems::Agents(0.35f, 1.2f))};
  engine::core::Random random{11};
  game::SkewerScurry_Manager* manager = nullptr;
  game::SkewerScurry_map* map = nullptr;
  int clock = 30;
};

}  // namespace skewer_test
