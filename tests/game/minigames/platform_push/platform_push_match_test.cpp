// The brawl on the gameplay screen with the real managers: whoever is standing when the clock
// runs out wins, and a player who fell and declined the revive loses.
#include <gtest/gtest.h>

#include <optional>

#include "engine/anim/animation_system.h"
#include "engine/core/random.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "game/match/character.h"
#include "game/match/match_autoplay.h"
#include "game/match/match_scene.h"
#include "game/match/minigame_manager.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/platform_push/platform_push_block.h"
#include "game/minigames/platform_push/platform_push_floors.h"
#include "game/minigames/platform_push/platform_push_manager.h"
#include "game/minigames/platform_push/platform_push_map.h"
#include "game/scenes.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/gameplay_scene.h"
#include "game/ui/popup_base.h"
#include "game/ui/scene_manager.h"
#include "tests/game/spine_fixture.h"

namespace {

using game::Minigame;

// An end-of-match popup that only keeps the result it was given.
class FakeEnd : public game::PopupBase {
 public:
  static inline int shown = 0;
  // Empty until the match tells the popup its result.
  static inline std::optional<bool> isWin;
  void SetIsWin(bool win) override { isWin = win; }
  void Show() override {
    ++shown;
    object().SetActive(true);
  }
};

engine::core::Template FakeEndTemplate() {
  engine::core::Template t;
  t.name = "FakeEnd";
  t.build = [](engine::core::Object& root) { root.AddComponent<FakeEnd>(); };
  return t;
}

class BrawlTest : public ::testing::Test {
 protected:
  BrawlTest() {}
  ~BrawlTest() override {
    game::TouchRotateSingle::ResetFacing();
    std::filesystem::remove_all(run.dir);
  }

  void Load() {
    game::RegisterScenes(run.world().scenes());
    game::Catalog catalog = spine_test::TestCatalog();
    auto& data = catalog.arrayDatasMinigame[static_cast<int>(Minigame::PlatformPush)];
    data.nameDisplay = "PlatformPush";
    data.rankMinigames.assign(5, game::RankMinigame{{"PlatformPush_r0_m0"}});
    run.world().scenes().Register("Boot", [this, catalog](engine::core::World& w) {
      run.AddManagers(catalog, [](game::GameManager& gm) { gm.isStartupEnabled = false; });
      game::BuildSceneManager(w);
    });
    run.world().LoadSceneNow("Boot");
    run.dm->LoadData();
    run.gm->popup_EndGame = FakeEndTemplate();
    run.world().scenes().Register("Match", [](engine::core::World& w) {
      game::SceneManager& sm = game::BuildSceneManager(w);
      game::BuildMatchScene(w, sm, Minigame::PlatformPush);
    });
    run.world().LoadSceneNow("Match");
    run.harness.Step();
    form = game::Form_Gameplay::ins();
    ASSERT_NE(form, nullptr);
    manager = dynamic_cast<game::PlatformPush_Manager*>(form->minigameManager.get());
    ASSERT_NE(manager, nullptr);
  }

  spine_test::GameRun run{spine_test::NewTempDir(), spine_test::MatchSystems(spine_test::SlimAgents(1.2f))};
  game::Form_Gameplay* form = nullptr;
  game::PlatformPush_Manager* manager = nullptr;
};

TEST_F(BrawlTest, TheStandingPlayerWinsAtTheBellAndAFallenOneLoses) {
  for (bool falls : {false, true}) {
    SCOPED_TRACE(falls);
    FakeEnd::shown = 0;
    FakeEnd::isWin.reset();
    Load();
    manager->isPlayerReviveFree = false;
    // No block drops before the bell: only the push of a rule can decide the result.
    manager->platformPush_Map->durationFlickerBlock = 60.0f;
    manager->StartGame();
    // Bots that stand still push nobody off.
    for (int i = 1; i < manager->characterCount(); ++i) manager->character(i)->speed = 0.0f;
    game::Character& player = *manager->character(0);
    if (falls) player.OnTriggerEnter_Die(game::ColliderKillChar::Water);
    run.harness.AdvanceGame(0.9 * 32);
    ASSERT_TRUE(manager->isGameplay_End);
    run.harness.AdvanceGame(manager->timeDelayEndPopup + 0.2);
    EXPECT_EQ(FakeEnd::shown, 1);
    ASSERT_TRUE(FakeEnd::isWin.has_value()) << "the popup was never told the result";
    EXPECT_EQ(*FakeEnd::isWin, !falls);
    EXPECT_EQ(player.state_Apply, falls ? game::Char_State::Death : game::Char_State::Win);
  }
}

// The autoplay reads the floor as drawn: on a floor that drops a block every 1.2 s under bots
// that stand still, a player who never moves goes down with its block in some seeded match,
// while the policy leaves every warned block in time and stands at the bell in each of them.
TEST_F(BrawlTest, ThePolicyLeavesEveryWarnedBlockWhereStandingStillDrops) {
  int stillDeaths = 0;
  for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
    for (bool policy : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << (policy ? " policy" : " still"));
      engine::core::Random::Shared().Seed(seed);
      Load();
      manager->isPlayerReviveFree = false;
      manager->platformPush_Map->durationFlickerBlock = 1.2f;
      manager->StartGame();
      for (int i = 1; i < manager->characterCount(); ++i) manager->character(i)->speed = 0.0f;
      game::Character& player = *manager->character(0);
      if (policy) {
        game::AutoplayFinger f;
        f.pointer = &run.harness.engine().pointer();
        f.world = &run.world();
        f.start = {270.0f, 300.0f};
        f.manager = manager;
        run.harness.Press(f.start.x, f.start.y);
        run.harness.Step();
        engine::time::StartRoutine(*manager, manager->autoplayPolicy()(f), "autoplay");
      }
      bool died = false;
      for (int frame = 0; frame < 60 * 30 && !manager->isGameplay_End; ++frame) {
        run.harness.Step();
        died = died || !player.isAlive;
      }
      EXPECT_TRUE(manager->isGameplay_End);
      if (policy) {
        EXPECT_FALSE(died);
      } else {
        stillDeaths += died ? 1 : 0;
      }
      run.harness.Release();
      run.harness.Step();
    }
  }
  EXPECT_GE(stillDeaths, 1) << "the floor should take a player who never moves";
}

}  // namespace
