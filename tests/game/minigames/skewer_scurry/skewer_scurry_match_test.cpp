// The skewer board on the gameplay screen with the real managers: whoever stands when the clock
// runs out wins, a player who fell and declined the revive loses, the autoplay leaves a warned
// block for a clear one where standing still is struck, and the shipped boards all load.
#include <gtest/gtest.h>

#include <optional>

#include "engine/input/pointer.h"
#include "engine/time/routine.h"
#include "game/match/character.h"
#include "game/match/match_autoplay.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/skewer_scurry/skewer_scurry_boards.h"
#include "game/minigames/skewer_scurry/skewer_scurry_manager.h"
#include "game/minigames/skewer_scurry/skewer_scurry_map.h"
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
  // The game builds the popup from a template, so the test holds no pointer to it; the results are
  // kept in statics, which Load clears.
  static inline int shown = 0;
  // Empty means never told, which a plain bool could not tell apart from a loss.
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

class SkewerMatch : public ::testing::Test {
 protected:
  ~SkewerMatch() override {
    game::TouchRotateSingle::ResetFacing();
    std::filesystem::remove_all(run.dir);
  }

  // Loads Boot for the managers, then Match for the board. Tests call it several times, and each
  // call replaces form and manager, so pointers from an earlier load must not be kept. It returns
  // void because the ASSERT macros leave by a plain return.
  void Load(const std::string& board) {
    FakeEnd::shown = 0;
    FakeEnd::isWin.reset();
    game::RegisterScenes(run.world().scenes());
    game::Catalog catalog = spine_test::TestCatalog();
    auto& data = catalog.arrayDatasMinigame[static_cast<int>(Minigame::SkewerScurry)];
    data.nameDisplay = "SkewerScurry";
    // All five ranks hold the same single board, so the rank in play cannot change which board is
    // loaded.
    data.rankMinigames.assign(5, game::RankMinigame{{board}});
    run.world().scenes().Register("Boot", [this, catalog](engine::core::World& w) {
      // With startup off, the steps after Boot are taken by hand below: load the data, set the
      // popup, then open Match.
      run.AddManagers(catalog, [](game::GameManager& gm) { gm.isStartupEnabled = false; });
      game::BuildSceneManager(w);
    });
    run.world().LoadSceneNow("Boot");
    run.dm->LoadData();
    run.gm->popup_EndGame = FakeEndTemplate();
    run.world().scenes().Register("Match", [](engine::core::World& w) {
      game::SceneManager& sm = game::BuildSceneManager(w);
      game::BuildMatchScene(w, sm, Minigame::SkewerScurry);
    });
    run.world().LoadSceneNow("Match");
    run.harness.Step();
    form = game::Form_Gameplay::ins();
    ASSERT_NE(form, nullptr);
    manager = dynamic_cast<game::SkewerScurry_Manager*>(form->minigameManager.get());
    ASSERT_NE(manager, nullptr);
    manager->isPlayerReviveFree = false;
  }
  // Bots that stand still push nobody.
  void StillBots() {
    for (int i = 1; i < manager->characterCount(); ++i) manager->character(i)->speed = 0.0f;
  }
  // Nobody else on the board: the skewers alone decide.
  void NoBots() {
    for (int i = 1; i < manager->characterCount(); ++i) manager->character(i)->OnTriggerEnter_Die(game::ColliderKillChar::HorizontalSlice);
  }
  // Plays the started match to its end; whether the player was ever eliminated.
  bool PlayerDies() {
    bool died = false;
    // 60 * 34 = 2040 frames, or 34 s at 60 frames a second, bounds the loop if the match does not
    // end.
    for (int frame = 0; frame < 60 * 34 && !manager->isGameplay_End; ++frame) {
      run.harness.Step();
      // Kept once set, so a later revival cannot hide the fall.
      died = died || !manager->character(0)->isAlive;
    }
    return died;
  }

  spine_test::GameRun run{spine_test::NewTempDir(), spine_test::MatchSystems(spine_test::SlimAgents(1.2f))};
  game::Form_Gameplay* form = nullptr;
  game::SkewerScurry_Manager* manager = nullptr;
};

TEST_F(SkewerMatch, TheStandingPlayerWinsAtTheBellAndAFallenOneLoses) {
  for (bool falls : {false, true}) {
    SCOPED_TRACE(falls);
    Load("SkewerScurry_r0_m0");
    // The first group winds up and waits past the bell: only the rule can decide the result.
    manager->mapManager->TIME_HIDE = 60.0f;
    manager->StartGame();
    StillBots();
    game::Character& player = *manager->character(0);
    if (falls) player.OnTriggerEnter_Die(game::ColliderKillChar::HorizontalSlice);
    // 0.9 * 32 = 28.8 s must take the match past its end, yet it is short of the 60 set as
    // TIME_HIDE, so no group gets to fire.
    run.harness.AdvanceGame(0.9 * 32);
    ASSERT_TRUE(manager->isGameplay_End);
    EXPECT_EQ(manager->mapManager->firings(), 0);
    run.harness.AdvanceGame(manager->timeDelayEndPopup + 0.2);
    EXPECT_EQ(FakeEnd::shown, 1);
    ASSERT_TRUE(FakeEnd::isWin.has_value()) << "the popup was never told the result";
    EXPECT_EQ(*FakeEnd::isWin, !falls);
    EXPECT_EQ(player.state_Apply, falls ? game::Char_State::Death : game::Char_State::Win);
  }
}

TEST_F(SkewerMatch, TheAutoplayLeavesAWarnedBlockWhereStandingStillIsStruck) {
  int stillDeaths = 0;
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    // Seeded before Load, so draws made during set-up are covered too. Both runs of a seed begin
    // from the same shared random sequence, which makes the still player a fair comparison for the
    // autoplay.
    engine::core::Random::Shared().Seed(seed);
    Load("SkewerScurry_r2_m0");
    manager->StartGame();
    NoBots();
    stillDeaths += PlayerDies() ? 1 : 0;

    engine::core::Random::Shared().Seed(seed);
    Load("SkewerScurry_r2_m0");
    manager->StartGame();
    NoBots();
    game::AutoplayFinger f;
    f.pointer = &run.harness.engine().pointer();
    f.world = &run.world();
    f.start = {270.0f, 300.0f};
    f.manager = manager;
    // The finger goes down at f.start and gets one frame before the policy takes over.
    run.harness.Press(f.start.x, f.start.y);
    run.harness.Step();
    game::AutoplayPolicy policy = manager->autoplayPolicy();
    ASSERT_NE(policy, nullptr);
    engine::time::StartRoutine(*manager, policy(f), "autoplay");
    EXPECT_FALSE(PlayerDies());
    // Three firings show that the player lived through real strikes and not a quiet board.
    EXPECT_GE(manager->mapManager->firings(), 3);
    // Lifted before the next seed loads, so a held finger does not carry into its still run.
    run.harness.Release();
    run.harness.Step();
  }
  // One death in four runs is enough, because the draw may spare a still player.
  EXPECT_GE(stillDeaths, 1) << "a player who never moves should be struck on this board";
}

TEST(SkewerShippedBoards, EveryRankHasTwoBoardsThatLoadUnderTheirCatalogueNames) {
  namespace ss = game::skewer_scurry;
  engine::platform::LogCapture logs;
  const std::vector<ss::BoardData> boards = ss::LoadBoards(ss::BoardsDir());
  // The message, and so front(), is evaluated only when the check fails, and then the list has a
  // line in it.
  EXPECT_TRUE(logs.lines().empty()) << logs.lines().front().text;
  for (int rank = 0; rank < 5; ++rank) {
    for (int map = 0; map < 2; ++map) {
      const std::string name = "SkewerScurry_r" + std::to_string(rank) + "_m" + std::to_string(map);
      bool found = false;
      // Matched by name, so neither the order of the boards nor further boards matter.
      for (const ss::BoardData& b : boards) found = found || b.name == name;
      EXPECT_TRUE(found) << name;
    }
  }
}

}  // namespace
