// The cutting board on the gameplay screen with the real managers: the result is fixed when the
// clock runs out (a death in the popup's delay changes nothing and offers no revive), a player
// who died and declined the revive loses, and the bots wear their slot's body, also on a body
// catalogue shorter than the roster.
#include <gtest/gtest.h>

#include <optional>

#include "game/match/character.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/cutting_board/cutting_board_boss.h"
#include "game/minigames/cutting_board/cutting_board_manager.h"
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
  static inline std::optional<bool> isWin;
  void SetIsWin(bool win) override { isWin = win; }
  void Show() override {
    ++shown;
    object().SetActive(true);
  }
};

class FakeRevive : public game::PopupBase {
 public:
  static inline int shown = 0;
  void Show() override { ++shown; }
};

template <class T>
engine::core::Template PopupTemplate(const char* name) {
  engine::core::Template t;
  t.name = name;
  t.build = [](engine::core::Object& root) { root.AddComponent<T>(); };
  return t;
}

class CuttingBoardMatch : public ::testing::Test {
 protected:
  CuttingBoardMatch() {
    FakeEnd::shown = 0;
    FakeEnd::isWin.reset();
    FakeRevive::shown = 0;
  }
  ~CuttingBoardMatch() override {
    game::TouchRotateSingle::ResetFacing();
    std::filesystem::remove_all(run.dir);
  }

  void Load() {
    game::RegisterScenes(run.world().scenes());
    game::Catalog catalog = spine_test::TestCatalog();
    auto& data = catalog.arrayDatasMinigame[static_cast<int>(Minigame::OnTheCuttingBoard)];
    data.nameDisplay = "OnTheCuttingBoard";
    data.rankMinigames.assign(5, game::RankMinigame{{"OnTheCuttingBoard_r0_m0"}});
    run.world().scenes().Register("Boot", [this, catalog](engine::core::World& w) {
      run.AddManagers(catalog, [](game::GameManager& gm) { gm.isStartupEnabled = false; });
      game::BuildSceneManager(w);
    });
    run.world().LoadSceneNow("Boot");
    run.dm->LoadData();
    run.gm->popup_EndGame = PopupTemplate<FakeEnd>("FakeEnd");
    run.gm->popup_Revive = PopupTemplate<FakeRevive>("FakeRevive");
    run.world().scenes().Register("Match", [](engine::core::World& w) {
      game::SceneManager& sm = game::BuildSceneManager(w);
      game::BuildMatchScene(w, sm, Minigame::OnTheCuttingBoard);
    });
    run.world().LoadSceneNow("Match");
    run.harness.Step();
    form = game::Form_Gameplay::ins();
    ASSERT_NE(form, nullptr);
    manager = dynamic_cast<game::OnTheCuttingBoard_Manager*>(form->minigameManager.get());
    ASSERT_NE(manager, nullptr);
  }
  // Starts the match with a cook who never strikes and bots that never move: only the test kills.
  void StartQuiet() {
    manager->isPlayerReviveFree = false;
    manager->StartGame();
    manager->bossController->StopAll();
    for (int i = 1; i < manager->characterCount(); ++i) manager->character(i)->speed = 0.0f;
  }

  spine_test::GameRun run{spine_test::NewTempDir(), spine_test::MatchSystems(spine_test::SlimAgents(1.2f))};
  game::Form_Gameplay* form = nullptr;
  game::OnTheCuttingBoard_Manager* manager = nullptr;
};

TEST_F(CuttingBoardMatch, TheResultIsFixedWhenTheClockRunsOutAndADeathInTheDelayOffersNoRevive) {
  Load();
  StartQuiet();
  game::Character& player = *manager->character(0);
  run.harness.AdvanceGame(0.9 * 22);
  ASSERT_TRUE(manager->isGameplay_End);
  // Asked for at once: the popup exists during its delay, with the result of this moment.
  ASSERT_TRUE(form->EndPopupShown());
  ASSERT_TRUE(FakeEnd::isWin.has_value());
  EXPECT_TRUE(*FakeEnd::isWin);
  EXPECT_EQ(FakeEnd::shown, 0);
  player.OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  run.harness.AdvanceGame(manager->timeDelayEndPopup + 0.3);
  EXPECT_EQ(FakeEnd::shown, 1);
  EXPECT_TRUE(*FakeEnd::isWin) << "the death after the clock changed the result";
  EXPECT_EQ(FakeRevive::shown, 0);
}

TEST_F(CuttingBoardMatch, APlayerWhoDiedBeforeTheClockLoses) {
  Load();
  StartQuiet();
  manager->character(0)->OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  run.harness.AdvanceGame(0.9 * 22 + manager->timeDelayEndPopup + 0.3);
  ASSERT_TRUE(manager->isGameplay_End);
  ASSERT_TRUE(FakeEnd::isWin.has_value());
  EXPECT_FALSE(*FakeEnd::isWin);
  EXPECT_EQ(FakeEnd::shown, 1);
}

TEST_F(CuttingBoardMatch, BotsWearTheBodyOfTheirSlotWrappingRoundAShortCatalogue) {
  Load();
  // Three bodies for ten characters: slots 3 and on wrap round.
  const auto& bodies = run.gm->catalog.arrayDataSkin_Body;
  const int count = static_cast<int>(bodies.size());
  ASSERT_LT(count, manager->characterCount());
  for (int k = 1; k < manager->characterCount(); ++k) {
    const game::ModelChar& model = *manager->character(k)->modelChar;
    EXPECT_EQ(model.idSkin_Full, -1);
    EXPECT_EQ(model.idSkin_Body, k % count) << "bot " << k;
    // The colour it wears (and its name tag shows) is its body's.
    EXPECT_EQ(model.idColor, bodies[static_cast<std::size_t>(k % count)].idColor) << "bot " << k;
  }
}

}  // namespace
