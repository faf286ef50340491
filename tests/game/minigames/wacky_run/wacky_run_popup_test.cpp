// The race on the real managers and gameplay screen: the player's finish opens the win popup
// three seconds after the celebration starts, and the clock's own end later opens nothing more.
#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/map_templates.h"
#include "game/match/match_scene.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/wacky_run/wacky_run_manager.h"
#include "game/scenes.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/gameplay_scene.h"
#include "game/ui/popup_base.h"
#include "game/ui/scene_manager.h"
#include "tests/game/minigames/wacky_run/race_fixture.h"
#include "tests/game/spine_fixture.h"

namespace {

using game::Char_State;

// Counters live at file scope because the popup is built by a template inside the match, where the
// test holds no pointer to it. What is recorded must therefore be read through this record.
struct PopupLog {
  int shows = 0;
  int requestsAsWin = 0;
  int requestsAsLoss = 0;
};
PopupLog g_popups;

class RecordingEndPopup : public game::PopupBase {
 public:
  // The conditional yields one of two int lvalues, so the increment lands on the chosen counter
  // itself. The base version is not called; a request is counted and goes no further.
  void SetIsWin(bool isWin) override { ++(isWin ? g_popups.requestsAsWin : g_popups.requestsAsLoss); }
  void Show() override {
    // Counted before the base runs, and the base still runs, so the popup goes through its real
    // showing.
    ++g_popups.shows;
    PopupBase::Show();
  }
};

class WackyRunPopupTest : public ::testing::Test {
 protected:
  // The log is global and outlives a fixture, so it is zeroed here; otherwise counts from an
  // earlier test would leak into the exact comparisons.
  WackyRunPopupTest() { g_popups = {}; }
  ~WackyRunPopupTest() override {
    game::TouchRotateSingle::ResetFacing();
    std::filesystem::remove_all(run.dir);
  }

  void Load() {
    game::RegisterScenes(run.world().scenes());
    game::RegisterMapTemplate("WackyRun_test", game::WackyRunTemplate(wacky_test::ShortCourse()));
    game::Catalog catalog = spine_test::TestCatalog();
    // Five equal entries, so whichever of them is picked, the course is the short one.
    catalog.arrayDatasMinigame[static_cast<int>(game::Minigame::WackyRun)].rankMinigames.assign(
        5, game::RankMinigame{{"WackyRun_test"}});
    // The builder holds the catalog by reference and moves it out. Boot must therefore be loaded
    // once, while Load is still running and the local is alive.
    run.world().scenes().Register("Boot", [this, &catalog](engine::core::World& w) {
      run.AddManagers(std::move(catalog), [](game::GameManager& gm) {
        gm.isStartupEnabled = false;
        engine::core::Template popup;
        popup.name = "popup_EndGame";
        popup.build = [](engine::core::Object& o) { o.AddComponent<RecordingEndPopup>(); };
        gm.popup_EndGame = popup;
      });
      game::BuildSceneManager(w);
    });
    run.world().LoadSceneNow("Boot");
    // Managers come from Boot and their data from this call, so both precede the Match scene that
    // is built on them.
    run.dm->LoadData();
    run.world().scenes().Register("Match", [](engine::core::World& w) {
      game::SceneManager& sm = game::BuildSceneManager(w);
      game::BuildMatchScene(w, sm, game::Minigame::WackyRun);
    });
    run.world().LoadSceneNow("Match");
    run.harness.Step();
    form = game::Form_Gameplay::ins();
    ASSERT_NE(form, nullptr);
    manager = game::WackyRun_Manager::ins();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(form->minigameManager.get(), manager);
  }

  spine_test::GameRun run{spine_test::NewTempDir(), spine_test::MatchSystems()};
  game::Form_Gameplay* form = nullptr;
  game::WackyRun_Manager* manager = nullptr;
};

TEST_F(WackyRunPopupTest, ThePlayersFinishOpensTheWinPopupThreeSecondsAfterItsCelebrationAndTheClockNothingMore) {
  Load();
  // Bots that stand still, so the player alone finishes.
  for (int i = 1; i < manager->characterCount(); ++i) manager->character(i)->speed = 0.0f;
  manager->StartGame();
  game::Character& player = *manager->character(0);
  // Starts 1.5 units short of the finish line at z 30, in the player's own lane.
  player.object().SetPosition({player.posStart.x, 0.05f, 28.5f});
  run.harness.Press(270, 200);
  for (int i = 0; i < 200 && player.state_Apply != Char_State::Win; ++i) run.harness.Step();
  // The loop also ends after 200 steps, so this tells a real celebration from a run that never got
  // there.
  ASSERT_EQ(player.state_Apply, Char_State::Win);
  EXPECT_TRUE(player.isFinish);
  EXPECT_EQ(game::camFollower::ins()->state, 4);
  EXPECT_GT(player.object().position().z, 30.0f + 4.0f);  // a second of running past the line

  // 2.8 seconds and then 0.4 more bracket the delay: nothing at 2.8, one popup by 3.2.
  run.harness.AdvanceGame(2.8);
  EXPECT_EQ(g_popups.shows, 0);
  run.harness.AdvanceGame(0.4);
  EXPECT_EQ(g_popups.shows, 1);
  EXPECT_EQ(g_popups.requestsAsWin, 1);

  // The clock runs out later; its loss popup three seconds after that never comes.
  for (int i = 0; i < 60 * 40 && !manager->isGameplay_End; ++i) run.harness.Step();
  // The loop stops on the flag or after 2400 steps; the flag proves that the clock really ended
  // the game.
  ASSERT_TRUE(manager->isGameplay_End);
  // Four seconds exceed the three-second delay, so a second popup would have been counted by now.
  run.harness.AdvanceGame(4.0);
  EXPECT_EQ(g_popups.shows, 1);
  EXPECT_EQ(g_popups.requestsAsLoss, 0);
  EXPECT_EQ(player.state_Apply, Char_State::Win);
}

}  // namespace
