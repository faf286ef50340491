// Screen navigation: the two kinds of input block, form changes that cannot complete, popups
// made once and reused, the pause, the gold counter, the roulette and the loading screen's
// character choice.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/platform/log.h"
#include "engine/ui/autoplay.h"
#include "engine/ui/text.h"
#include "game/scenes.h"
#include "game/ui/form_loading.h"
#include "game/ui/popup_select_minigame.h"
#include "game/ui/popup_settings.h"
#include "tests/game/spine_fixture.h"

namespace {

using namespace spine_test;
using engine::platform::LogCapture;
using M = game::Minigame;

// A scene with the managers (record loaded) and a screen manager over a loading form.
class NavigationTest : public ::testing::Test {
 protected:
  // The setup is registered as a scene, not built directly, so that a test can leave it and load
  // it again. The record is loaded only after the scene, because the managers that hold it are
  // created while the scene is built.
  void SetUp() override {
    game::RegisterScenes(run.world().scenes());
    run.world().scenes().Register("Nav", [this](engine::core::World& w) {
      // A test that loads Nav a second time finds the managers already there; only the screen
      // manager and the loading form are built anew.
      if (!game::GameManager::exists()) {
        run.AddManagers(TestCatalog(), [](game::GameManager& gm) { gm.isStartupEnabled = false; });
      }
      sm = &game::BuildSceneManager(w);
      game::FormLoadingContent content;
      // The full outfits 0 and 1 are what characters 1 and 2 wear in advertisement mode; the
      // bodies 1 and 2 are what they wear in free mode. Character 0 is the default one.
      content.idSkinFull_1 = 0;
      content.idSkinFull_2 = 1;
      content.idSkinBody_1 = 1;
      content.idSkinBody_2 = 2;
      game::BuildFormLoading(w, *sm, content);
    });
    run.world().LoadSceneNow("Nav");
    run.dm->LoadData();
    run.harness.Step();
  }
  void TearDown() override { std::filesystem::remove_all(run.dir); }
  bool Blocked() const { return sm->obj_BlockInput->activeSelf(); }
  // Returns the game time that passed until the block lifted. A block that does not lift gives
  // about the limit, which then fails the caller's comparison.
  double UntilUnblocked(double limit) {
    const double start = run.harness.clock().gameTime();
    while (Blocked() && run.harness.clock().gameTime() - start < limit) run.harness.Step();
    return run.harness.clock().gameTime() - start;
  }

  GameRun run{NewTempDir()};
  // Set again on each build of Nav. Tests that change scenes ask SceneManager::ins() for the
  // current one.
  game::SceneManager* sm = nullptr;
};

TEST_F(NavigationTest, OverlappingTimedBlocksShareOneCountdown) {
  // The argument's type selects the kind of block: a number asks for a timed one, a bool switches
  // the explicit one on or off.
  sm->BlockInput(2);
  sm->BlockInput(1);
  EXPECT_TRUE(Blocked());
  EXPECT_FLOAT_EQ(sm->timeBlock, 2.0f);
  // The shared time stands at 2, the larger request, yet with two requests running the block lifts
  // after about 1 second. A single request of 2 seconds lasts the full 2, as the next test shows.
  EXPECT_NEAR(UntilUnblocked(5.0), 1.0, 0.05);
  EXPECT_FLOAT_EQ(sm->timeBlock, 0.0f);
  // A shorter request never shortens a running block.
  sm->BlockInput(3.0f);
  sm->BlockInput(0.5f);
  EXPECT_FLOAT_EQ(sm->timeBlock, 3.0f);
}

TEST_F(NavigationTest, AnExplicitBlockOutlastsATimedOneAndAReleaseWaitsForIt) {
  sm->BlockInput(2.0f);
  sm->BlockInput(true);
  // The release ends only the explicit request. Of the 2 timed seconds, 1 passes below with input
  // still blocked, and the other is measured by UntilUnblocked.
  sm->BlockInput(false);
  run.harness.AdvanceGame(1.0);
  EXPECT_TRUE(Blocked());  // released explicitly, but the timed block still runs
  EXPECT_NEAR(UntilUnblocked(5.0), 1.0, 0.05);
  sm->BlockInput(1.0f);
  sm->BlockInput(true);
  run.harness.AdvanceGame(3.0);
  EXPECT_TRUE(Blocked());  // still requested when the time ran out
  // The timed second ran out long ago, so this release is the last thing holding the block and
  // lifts it at once, without a frame in between.
  sm->BlockInput(false);
  EXPECT_FALSE(Blocked());
}

TEST_F(NavigationTest, APauseFreezesTimedBlocksButNotRealTimeFades) {
  sm->BlockInput(1.0f);
  sm->isPause = true;
  // The pause flag reaches the clock only when a frame runs, so one step is needed before the time
  // scale can be read.
  run.harness.Step();
  EXPECT_EQ(run.harness.clock().timeScale(), 0.0);
  // Three real seconds would be more than enough for a block of 1 second if it counted real time.
  run.harness.AdvanceReal(3.0);
  EXPECT_TRUE(Blocked());
  game::PopupBase* popup = sm->ShowPopup_SelectMiniGame();
  ASSERT_NE(popup, nullptr);
  EXPECT_FLOAT_EQ(popup->canvasGroup->alpha, 0.0f);
  // The popup's fade runs on real time and is complete within a quarter of a second, although game
  // time stands still.
  run.harness.AdvanceReal(0.25);
  EXPECT_FLOAT_EQ(popup->canvasGroup->alpha, 1.0f);
  sm->isPause = false;
  // Almost the whole second is still left after the pause, which shows that none of the 3.25 real
  // seconds counted against it.
  EXPECT_NEAR(UntilUnblocked(5.0), 1.0, 0.05);
}

TEST_F(NavigationTest, EveryFrameAppliesThePausesAndTheWaitingOverlay) {
  // The audio system is created here so that the mixer's global pause can be read back.
  engine::audio::Audio audio(run.harness.engine(), false);
  sm->isPauseSound = true;
  // This flag freezes the clock by itself; isPause is not set in this test.
  sm->isPauseF5 = true;
  run.max->isStartWaitting_Reward = true;
  run.harness.Step();
  EXPECT_TRUE(audio.mixer().globalPause());
  EXPECT_EQ(run.harness.clock().timeScale(), 0.0);
  EXPECT_TRUE(sm->obj_WaittingAds->activeSelf());
  // Any other setting of the time scale is overridden the next frame.
  run.harness.clock().SetTimeScale(2.0);
  run.harness.Step();
  EXPECT_EQ(run.harness.clock().timeScale(), 0.0);
  sm->isPauseSound = false;
  sm->isPauseF5 = false;
  run.max->isStartWaitting_Reward = false;
  // The flags are read afresh each frame, so clearing them is enough to restore sound, time and
  // the hidden overlay.
  run.harness.Step();
  EXPECT_FALSE(audio.mixer().globalPause());
  EXPECT_EQ(run.harness.clock().timeScale(), 1.0);
  EXPECT_FALSE(sm->obj_WaittingAds->activeSelf());
}

TEST_F(NavigationTest, AFormChangeThatCannotLoadIsCancelledAndTheScreenCanStillBeLeft) {
  LogCapture logs;
  sm->ChangeForm("Form_Nowhere", 0.0f);
  // With no delay, the missing scene is found inside the call itself: no frame has run, and both
  // the change and the block are already undone.
  EXPECT_FALSE(sm->isChangingForm);
  EXPECT_FALSE(Blocked());
  EXPECT_TRUE(logs.Contains("Lỗi ChangeForm:no scene named 'Form_Nowhere'"));
  // A forced minigame without a scene (Brakkio has none) fails when its load is due.
  run.gm->levelCheat = game::Minigame::Brakkio;
  sm->ChangeForm_Gameplay(0.0f);
  // Here the change is accepted first and cancelled only when the load falls due, so the flag is
  // set now and clear a few frames later.
  EXPECT_TRUE(sm->isChangingForm);
  run.harness.Step(3);
  EXPECT_FALSE(sm->isChangingForm);
  EXPECT_FALSE(Blocked());
  EXPECT_TRUE(logs.Contains("minigame Brakkio has no scene '1_Brakkio'; the change is cancelled"));
  // The first request wins over a second during a change.
  run.gm->levelCheat = game::Minigame::None;
  // The change waits half a second, and both requests below arrive in that time. They have no
  // delay of their own, so if either were taken the match scene would be loaded instead of
  // Form_Home.
  sm->ChangeForm("Form_Home", 0.5f);
  sm->ChangeForm("2_WackyRun", 0.0f);
  sm->ChangeForm_Gameplay(0.0f);
  run.harness.AdvanceGame(1.0);
  EXPECT_EQ(run.world().currentScene(), "Form_Home");
}

TEST_F(NavigationTest, AForcedMinigameAndAReplaySkipTheRouletteTheCheckpointAndTheRotation) {
  LogCapture logs;
  // With -1 stored before the forced start, any step of the rotation would show as a different
  // number afterwards.
  run.dm->gameSave->idRandomMinigame = -1;
  run.gm->levelCheat = game::Minigame::WackyRun;
  sm->ChangeForm_Gameplay(0.0f);
  run.harness.Step(3);
  EXPECT_EQ(run.world().currentScene(), "2_WackyRun");
  EXPECT_EQ(run.dm->gameSave->idRandomMinigame, -1);
  // The roulette logs this line when its spin ends, so its absence shows that no roulette ran.
  EXPECT_FALSE(logs.Contains("a = false"));
  for (const auto& call : run.firebase->calls) EXPECT_EQ(call.find("check_point"), std::string::npos) << call;

  // A replay: the stored rotation entry again, straight away.
  run.gm->levelCheat = game::Minigame::None;
  run.dm->gameSave->idRandomMinigame = 0;
  // With this flag off, the stored entry 0 is played again instead of the one after it.
  run.dm->gameSave->isRandomMinigameNext = false;
  run.world().LoadSceneNow("Nav");
  run.harness.Step();
  // Nav was loaded again, so the screen manager is looked up afresh.
  game::SceneManager::ins()->ChangeForm_Gameplay(0.0f);
  run.harness.Step(3);
  EXPECT_EQ(run.world().currentScene(), "2_WackyRun");
  EXPECT_EQ(run.dm->gameSave->idRandomMinigame, 0);
  EXPECT_FALSE(logs.Contains("a = false"));
}

TEST_F(NavigationTest, TheBossMinigamesWaitForTheRemoteSwitchButTheDeveloperPanelReachesThem) {
  // A light stand-in for the boss scene, so only the choice is under test.
  run.world().scenes().Register(game::MinigameSceneName(M::GhostChaser), [](engine::core::World& w) {
    w.CreateObject("BossStandIn");
  });
  // Both the rotation and the list of available minigames contain the boss, so only the switch can
  // keep it out.
  run.gm->catalog.listMinigamesRandom = {M::WackyRun, M::GhostChaser};
  run.gm->catalog.listDatasMinigame_Available = {M::WackyRun, M::GhostChaser};
  struct Case {
    bool open;
    M forced;
    std::string scene;
  } cases[] = {
      {false, M::None, "2_WackyRun"},
      {true, M::None, "8_GhostChaser"},
      {false, M::GhostChaser, "8_GhostChaser"},  // the developer panel's choice ignores the switch
  };
  for (const Case& c : cases) {
    run.world().LoadSceneNow("Nav");
    run.harness.Step();
    run.plugin->OpenMinigameTallmaWumbo = c.open;
    run.gm->levelCheat = c.forced;
    run.dm->gameSave->idRandomMinigame = 0;
    // The rotation is to move on from entry 0. With the switch on, that gives entry 1, the boss;
    // with it off, the boss is passed over and the choice comes back to entry 0.
    run.dm->gameSave->isRandomMinigameNext = true;
    game::SceneManager::ins()->ChangeForm_Gameplay(0.0f);
    bool flashedBoss = false;
    // Runs until the scene changes, for at most 600 frames, and looks at each frame of the spin on
    // the way, because the boss's picture might show for only a few of them.
    for (int i = 0; i < 600 && run.world().currentScene() == "Nav"; ++i) {
      run.harness.Step();
      // Looked up each frame and checked for null, since a step may have replaced the scene that
      // owned the manager.
      game::SceneManager* screens = game::SceneManager::ins();
      auto* roulette =
          screens != nullptr ? dynamic_cast<game::Popup_SelectMiniGame*>(screens->popup_SelectMiniGame.get()) : nullptr;
      if (!c.open && roulette != nullptr && roulette->isSpinning() &&
          roulette->imgMainGame->minigame == M::GhostChaser) {
        flashedBoss = true;
      }
    }
    EXPECT_EQ(run.world().currentScene(), c.scene) << c.open << " " << static_cast<int>(c.forced);
    EXPECT_FALSE(flashedBoss) << "the roulette shows a minigame the rotation holds back";
  }
  const auto options = game::CheatMinigameOptions(run.world());
  // The developer panel lists minigames by number, and the boss is offered there whatever the
  // switch says.
  EXPECT_NE(std::find(options.begin(), options.end(), "8"), options.end());
  run.gm->levelCheat = M::None;
}

TEST_F(NavigationTest, PopupsAreMadeOnceReusedAndBroughtToTheFront) {
  game::PopupBase* first = sm->ShowPopup_SelectMiniGame();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isOpened);
  EXPECT_TRUE(sm->IsOpenPopUp());
  // Added to the popup canvas after the popup, so it lies in front of it: the popup has index 0
  // and this object 1.
  engine::core::Object& other = run.world().CreateObject("Other", sm->popupCanvas.get());
  first->Close();
  EXPECT_FALSE(sm->IsOpenPopUp());
  EXPECT_EQ(other.siblingIndex(), 1u);
  game::PopupBase* again = sm->ShowPopup_SelectMiniGame();
  EXPECT_EQ(again, first);
  // Showing the popup again moves it behind the last sibling in the list, which draws it in front;
  // the other object slips back to 0.
  EXPECT_EQ(first->object().siblingIndex(), 1u);
  // The list has two entries after the two requests, although both returned the same popup.
  EXPECT_EQ(sm->popupList.size(), 2u);
  // A popup without a template is logged, not shown.
  LogCapture logs;
  EXPECT_EQ(sm->ShowPopup_Rate(), nullptr);
  EXPECT_TRUE(logs.Contains("no template for popup_Rate"));
}

TEST_F(NavigationTest, TheGoldCounterStepsByTheTableAndEndsOnTheExactValue) {
  // Pairs of the difference still to cover and the step taken per update. The size of the
  // difference picks the step and its sign the direction; a difference of 0 counts as downward.
  // The values sit close to the borders, such as 50 giving 2 and 51 giving 4.
  struct Step {
    int gem, step;
  } steps[] = {{1, 2},      {50, 2},     {51, 4},     {100, 6},      {399, 8},    {450, 10},
               {799, 20},   {800, 40},   {3000, 100}, {0, -2},       {-29, -2},   {-30, -5},
               {-150, -10}, {-300, -20}, {-800, -40}, {-3000, -150}, {-1610, -80}};
  for (const Step& s : steps) EXPECT_EQ(game::SceneManager::GemStep(s.gem), s.step) << s.gem;

  run.dm->gameSave->gold = 900;
  sm->SetGoldText(900);
  // The last argument leaves the counter alone, so the animation below is what moves it from 900
  // to 1000.
  run.dm->ChangeGold(100, "Test", false, false);
  bool done = false;
  std::vector<int> shown;
  sm->OpenTweenGem(sm->txt_UIMoney, 900, [&] { done = true; });
  for (int i = 0; i < 200 && !done; ++i) {
    shown.push_back(std::atoi(sm->txt_UIMoney->text().c_str()));
    run.harness.Step();
  }
  EXPECT_TRUE(done);
  // The step is chosen once from the difference of 100, which gives 6. Seventeen steps lead from
  // 900 to 1002, so the counter overshoots for a moment before it is set to exactly 1000.
  EXPECT_NE(std::find(shown.begin(), shown.end(), 1002), shown.end());
  EXPECT_EQ(sm->txt_UIMoney->text(), "1000");
  EXPECT_EQ(sm->txt_UIMoney->color(), glm::vec4(1.0f));

  run.dm->ChangeGold(-300, "Test", false, false);
  done = false;
  sm->OpenTweenGem(sm->txt_UIMoney, 1000, [&] { done = true; });
  run.harness.Step();
  // From 1000 down to 700 the difference is -300, so the step is -20 and the first one shows 980.
  // The text is tinted red while it falls.
  EXPECT_EQ(sm->txt_UIMoney->text(), "980");
  EXPECT_EQ(sm->txt_UIMoney->color(), glm::vec4(1.0f, 0.5f, 0.5f, 1.0f));
  // Cut short by a new animation: the counter jumps to the given value and goes on from there.
  run.dm->ChangeGold(50, "Test", false, false);
  sm->OpenTweenGem(sm->txt_UIMoney, 700, nullptr);
  EXPECT_EQ(sm->txt_UIMoney->text(), "702");  // from 700, its first step of 2 taken at once
  run.harness.AdvanceGame(3.0);
  EXPECT_EQ(sm->txt_UIMoney->text(), "750");
  EXPECT_TRUE(done);  // the first callback stays stored and runs at the end
  // A change that reloads the counter shows the new gold at once.
  run.dm->ChangeGold(5, "Test", false, true);
  EXPECT_EQ(sm->txt_UIMoney->text(), "755");
}

TEST_F(NavigationTest, TheRouletteFlicksForThreeSecondsThenLandsAndCallsBack) {
  auto* roulette = dynamic_cast<game::Popup_SelectMiniGame*>(sm->ShowPopup_SelectMiniGame());
  ASSERT_NE(roulette, nullptr);
  // Flicking goes through the available list only, so this name can appear only by being the final
  // choice.
  const game::Data_Minigame& snake = run.gm->catalog.arrayDatasMinigame[3];  // not in the available list
  double completedAt = -1.0;
  const double start = run.harness.clock().gameTime();
  LogCapture logs;
  // The callback notes how long after the start it ran; a negative value means it has not run yet.
  roulette->Active(snake, [&] { completedAt = run.harness.clock().gameTime() - start; });
  EXPECT_EQ(roulette->txtGameName->text(), "WackyRun");
  run.harness.AdvanceGame(3.05);
  EXPECT_FALSE(roulette->isSpinning());
  EXPECT_TRUE(logs.Contains("a = false"));
  // One frame more or less may tip the count, hence the tolerance of 1 around 14 changes in three
  // seconds.
  EXPECT_NEAR(roulette->flicks(), 14, 1);
  run.harness.Step(2);
  EXPECT_EQ(roulette->txtGameName->text(), "SnakeBlock");
  EXPECT_EQ(roulette->imgMainGame->minigame, game::Minigame::SnakeBlock);
  // Paused, it stops where it is.
  sm->isPause = true;
  // The spin is over but the landing is not. Five real seconds would finish it if it did not
  // follow game time.
  run.harness.AdvanceReal(5.0);
  EXPECT_LT(completedAt, 0.0);
  sm->isPause = false;
  run.harness.Step();
  run.harness.AdvanceGame(3.0);
  // The two limits come to 5.3 and 6.0 seconds of game time: 3.0 of spinning, up to 0.4 before the
  // landing, 2.4 for the landing itself, and some slack for frames.
  EXPECT_GT(completedAt, 3.0 + 2.4 - 0.1);
  EXPECT_LT(completedAt, 3.0 + 0.4 + 2.4 + 0.2);
  EXPECT_EQ(roulette->frame_container->localScale(), glm::vec3(1.0f));
}

TEST_F(NavigationTest, TheRouletteShowsOneStarPerDifficultyStep) {
  struct Case {
    float difficulty;
    // The difficulty is rounded up and one star added: 2.5 becomes 3, so 4 stars. A hair above a
    // whole step does not count as the next, so 1.005 still gives 2.
    int stars;
  } cases[] = {{0.0f, 1}, {1.0f, 2}, {1.005f, 2}, {2.5f, 4}, {4.0f, 5}};
  for (const Case& c : cases) {
    run.dm->gameSave->difficulty = c.difficulty;
    // The same popup is shown again for each case and must recount its stars each time, hiding
    // those left from the case before.
    auto* roulette = dynamic_cast<game::Popup_SelectMiniGame*>(sm->ShowPopup_SelectMiniGame());
    int shown = 0;
    for (const auto& star : roulette->listStarDifficulty) shown += star->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, c.stars) << c.difficulty;
    EXPECT_EQ(game::Popup_SelectMiniGame::StarsShown(c.difficulty, 5), c.stars);
    EXPECT_FALSE(sm->obj_Gold->activeSelf());
  }
}

TEST_F(NavigationTest, TheEndOfMatchPopupIsRequestedOncePerScene) {
  int shows = 0;
  // Counts the calls to Show and keeps the result it was given, so the test can tell a second
  // showing from a second request that was dropped.
  struct CountingPopup : game::PopupBase {
    int* shows = nullptr;
    bool win = false;
    void SetIsWin(bool w) override { win = w; }
    void Show() override {
      PopupBase::Show();
      ++*shows;
    }
  };
  // The template is a name and a function that fills the popup's root object. It hands the
  // component a pointer to the local counter.
  run.gm->popup_EndGame = {"EndGame",
                           [&shows](engine::core::Object& root) { root.AddComponent<CountingPopup>().shows = &shows; }};
  EXPECT_NE(sm->ShowPopup_EndGame(true, 1.0f), nullptr);
  EXPECT_EQ(sm->ShowPopup_EndGame(false, 1.0f), nullptr);  // during the delay: ignored
  run.harness.AdvanceGame(1.2);
  EXPECT_EQ(shows, 1);
  // The refused request asked for a loss. The result is still a win, so a refused call does not
  // touch the waiting popup.
  EXPECT_TRUE(static_cast<CountingPopup*>(sm->popup_EndGame.get())->win);
  // Still refused after the popup has appeared, so the limit covers the scene and not just the
  // delay.
  EXPECT_EQ(sm->ShowPopup_EndGame(false, 0.0f), nullptr);
}

// The first session's character choice, in both modes.
class ChoiceTest : public NavigationTest {
 protected:
  game::Form_Loading& Form() { return *sm->form_Loading; }
  // Shows the form and waits 0.9 seconds, the point by which the choice is on screen. The test
  // that calls this must set the mode and the session count beforehand.
  void ShowChoice() {
    Form().Show();
    run.harness.AdvanceGame(0.9);
    ASSERT_TRUE(Form().isChoosing());
  }
};

TEST_F(ChoiceTest, LaterSessionsNeverShowTheChoice) {
  run.dm->gameSave->totalSession = 3;
  Form().Show();
  // Already true right after Show: a later session counts as having chosen, with no tap and no
  // waiting.
  EXPECT_TRUE(run.gm->isSelectedChar);
  run.harness.AdvanceGame(2.0);
  EXPECT_FALSE(Form().isChoosing());
  EXPECT_FALSE(Form().obj_Char1->activeSelf());
}

TEST_F(ChoiceTest, FreeModeOwnsBothSpecialBodiesWhicheverIsChosen) {
  // Set before the form is shown, because showing it is what hands out the bodies and dresses the
  // models.
  run.plugin->FreeChar_Loading = true;
  ShowChoice();
  EXPECT_TRUE(run.dm->gameSave->listSkins_Body[1].isBuy);
  EXPECT_TRUE(run.dm->gameSave->listSkins_Body[2].isUnlock);
  EXPECT_FALSE(Form().obj_BtnAds_Char1->activeSelf());
  EXPECT_EQ(Form().listModelChar[2]->idSkin_Body, 2);
  EXPECT_EQ(Form().listModelChar[1]->idColor, 1);  // dressed in body skin 1, painted in its colour
  Form().Btn_ClickToChar(1);
  EXPECT_TRUE(Form().obj_SelectChar2->activeSelf());
  EXPECT_FALSE(Form().obj_SelectChar1->activeSelf());
  // Going back to the default shows that owning both bodies does not put either on: the record
  // ends with body 0. Index 7 matches no character and leaves the choice as it is.
  Form().Btn_ClickToChar(0);
  Form().Btn_ClickToChar(7);  // nothing
  Form().Btn_Play();
  EXPECT_EQ(run.dm->gameSave->idSkin_Full, -1);
  EXPECT_EQ(run.dm->gameSave->idSkin_Body, 0);  // the default body stays
  EXPECT_TRUE(run.gm->isSelectedChar);
  EXPECT_FALSE(Form().obj_Char1->activeSelf());
}

TEST_F(ChoiceTest, AdvertisementModeNeedsAWatchedAdAndKeepsTheOutfitOwned) {
  ShowChoice();  // advertisement mode is the built-in default
  // Showing the choice reports the offer before anything is tapped.
  EXPECT_EQ(run.firebase->calls.back(), "offer UnlockSkinFull_FirstOpen");
  EXPECT_EQ(Form().listModelChar[1]->idSkin_Full, 0);
  LogCapture logs;
  run.max->succeed = false;
  Form().Btn_ClickToChar(2);
  // The log counts characters from 1, so index 2 is called Skin 3.
  EXPECT_TRUE(logs.Contains("Fail SelectCharacter_FirstOpen Skin 3"));
  // After a failed advertisement the default stays selected and the outfit is not owned.
  EXPECT_EQ(Form().idCharSelect, 0);
  EXPECT_FALSE(run.dm->gameSave->listSkins_Full[1].isBuy);
  run.max->succeed = true;
  Form().Btn_ClickToChar(2);
  EXPECT_TRUE(logs.Contains("Success SelectCharacter_FirstOpen Skin 3"));
  EXPECT_EQ(run.max->requests.back(), "SelectCharacter_FirstOpen/Loading_Skin3");
  EXPECT_EQ(Form().idCharSelect, 2);
  // Character 2 wears the outfit set as idSkinFull_2, which is number 1, so that is the entry
  // bought.
  EXPECT_TRUE(run.dm->gameSave->listSkins_Full[1].isBuy);
  EXPECT_FALSE(Form().obj_BtnAds_Char2->activeSelf());
  // Now unlocked for this screen: no second advertisement.
  Form().Btn_ClickToChar(0);
  Form().Btn_ClickToChar(2);
  // One request failed and one succeeded; going away and back added no third.
  EXPECT_EQ(run.max->requests.size(), 2u);
  Form().Btn_Play();
  EXPECT_EQ(run.dm->gameSave->idSkin_Full, 1);
  // An outfit and a body exclude each other in the record, so wearing outfit 1 sets the body to
  // -1.
  EXPECT_EQ(run.dm->gameSave->idSkin_Body, -1);
}

TEST_F(ChoiceTest, TheAutoplayPolicyTapsThroughThePointer) {
  // The form is played by the policy alone: the test taps nothing, and the default character must
  // be the one confirmed.
  run.options.autoplay = true;
  ShowChoice();
  run.harness.AdvanceGame(2.0);
  EXPECT_TRUE(run.gm->isSelectedChar);
  EXPECT_EQ(Form().idCharSelect, 0);
}

TEST_F(ChoiceTest, ButtonsIgnoreTapsWhileInputIsBlocked) {
  ShowChoice();
  sm->BlockInput(true);
  // The same screen point is used for both attempts, so the block is the only difference between
  // them. Press and release fall in separate frames, as a tap needs both to be seen.
  const glm::vec2 at = engine::ui::ButtonScreenCenter(*Form().btn_Play);
  run.harness.Press(at.x, at.y);
  run.harness.Step();
  run.harness.Release();
  run.harness.Step();
  EXPECT_FALSE(run.gm->isSelectedChar);
  sm->BlockInput(false);
  run.harness.Press(at.x, at.y);
  run.harness.Step();
  run.harness.Release();
  run.harness.Step();
  EXPECT_TRUE(run.gm->isSelectedChar);
}

}  // namespace
