// The start-up sequence on fake services, from an empty data folder to the first match and, on
// later runs, to the home screen; the developer switches; the session clock; duplicates.
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "game/core/skins_parts.h"
#include "game/scenes.h"
#include "game/ui/form_loading.h"
#include "tests/game/spine_fixture.h"

namespace {

using namespace spine_test;
using engine::platform::LogCapture;

// The real scene table, with the loading scene's managers on fakes.
void RegisterWithFakes(GameRun& run, const std::function<void(game::GameManager&)>& setup = nullptr) {
  // The whole table goes in first, so that the Form_Loading builder registered after it is the one
  // that counts; the other scenes stay as the game has them.
  game::RegisterScenes(run.world().scenes());
  run.world().scenes().Register("Form_Loading", [&run, setup](engine::core::World& w) {
    // The builder runs when the scene loads, after this function has returned: setup is therefore
    // copied, while run is held by reference and must outlive its world's scene loads. Coming back
    // to this scene adds no second set of managers.
    if (!game::GameManager::exists()) run.AddManagers(TestCatalog(), setup);
    game::SceneManager& sm = game::BuildSceneManager(w);
    game::FormLoadingContent content;
    content.idSkinFull_1 = 0;
    content.idSkinFull_2 = 1;
    content.idSkinBody_1 = 1;
    content.idSkinBody_2 = 2;
    game::BuildFormLoading(w, sm, content);
    engine::core::Object& splash = w.CreateObject("Splash");
    if (run.gm != nullptr) run.gm->obj_SplashScreen = &splash;
  });
}

// Null when there is no SceneManager or its form is gone, as can happen once another scene has
// loaded, so a condition polled across scene changes has to test it.
game::Form_Loading* Loading() {
  game::SceneManager* sm = game::SceneManager::ins();
  return sm != nullptr ? sm->form_Loading.get() : nullptr;
}

// Steps until `done` or `seconds` of game time have passed; returns the game time it took.
double StepUntil(GameRun& run, const std::function<bool()>& done, double seconds) {
  // The limit is in game time. With the time scale at 0 that clock stands still, so the loop would
  // then end only through `done`.
  const double start = run.harness.clock().gameTime();
  while (!done() && run.harness.clock().gameTime() - start < seconds) run.harness.Step();
  // Running out of time is not reported as such, which is why the tests check the awaited
  // condition again afterwards.
  return run.harness.clock().gameTime() - start;
}

// Every test makes its own GameRun on `dir`. Two runs made one after the other on the same folder
// act as two launches of the game, the second finding what the first stored.
class BootTest : public ::testing::Test {
 protected:
  // The GameRun is local to the test body, so it is already destroyed when its folder is removed.
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir = NewTempDir();
};

TEST_F(BootTest, TheFirstSessionChoosesACharacterAndGoesStraightIntoAMatch) {
  GameRun run(dir);
  RegisterWithFakes(run);
  LogCapture logs;
  run.world().LoadSceneNow("Form_Loading");
  // The plugin can be reached only now, because loading the scene is what adds the managers.
  run.plugin->FreeChar_Loading = true;
  engine::core::Object* splash = run.world().FindObject("Splash");
  run.harness.Step();
  EXPECT_TRUE(splash->activeSelf());
  EXPECT_TRUE(run.dm->isLoaded);
  EXPECT_EQ(run.plugin->initCalls, 0);
  run.harness.AdvanceGame(0.15);
  EXPECT_EQ(run.plugin->initCalls, 1);
  EXPECT_TRUE(splash->activeSelf());
  run.harness.AdvanceGame(2.5);
  EXPECT_FALSE(splash->activeSelf());
  EXPECT_FALSE(run.gm->isFormLoading_Proccess);
  run.harness.AdvanceGame(0.5);
  EXPECT_TRUE(run.gm->isFormLoading_Proccess);
  EXPECT_EQ(run.plugin->firstOpenCalls, 1);
  EXPECT_TRUE(run.gm->catalog.listMinigamesRandom.size() == 1);
  // The bar needs about 3.8 s at 0.33 a second to pass 1.25; then the choice shows 0.8 s later.
  const double untilChoice = StepUntil(
      run, [] { return Loading() != nullptr && Loading()->isChoosing(); }, 10.0);
  // About 3.79 s for the bar and 0.8 s after it make 4.59 s, so 4.49 to 4.69 s passes. The measure
  // starts at the end of the half second in which isFormLoading_Proccess turned true.
  EXPECT_NEAR(untilChoice, 1.25 / 0.33 + 0.8, 0.1);
  EXPECT_GT(Loading()->fillAmountProcess, 1.25f);
  EXPECT_TRUE(run.firebase->calls.empty() || run.firebase->calls.back() != "offer UnlockSkinFull_FirstOpen");
  // The choice waits for the player.
  run.harness.AdvanceGame(5.0);
  EXPECT_FALSE(run.gm->isSelectedChar);
  Loading()->Btn_ClickToChar(2);  // free mode: character 3 is free
  Loading()->Btn_Play();
  EXPECT_TRUE(run.gm->isSelectedChar);
  // isSelectedChar is true as soon as the button returns; the record is looked at one step later
  // and must then hold 2, the index clicked above.
  run.harness.Step();
  EXPECT_EQ(run.dm->gameSave->idSkin_Body, 2);
  // The comma closes the number, so a stored 20 or 21 would not match.
  EXPECT_NE(run.Stored().find("\"idSkin_Body\":2,"), std::string::npos);  // saved after the choice
  // The roulette spins before the first minigame of the rotation, whose scene then loads.
  StepUntil(
      run, [&] { return run.world().currentScene() == "2_WackyRun"; }, 10.0);
  EXPECT_EQ(run.world().currentScene(), "2_WackyRun");
  EXPECT_TRUE(logs.Contains("Loading scene '2_WackyRun'"));
  EXPECT_FALSE(logs.Contains("Loading scene 'Form_Home'"));
  EXPECT_EQ(run.firebase->calls.back(), "check_point 1 WackyRun 1 0");
  EXPECT_EQ(run.dm->gameSave->idRandomMinigame, 0);
}

TEST_F(BootTest, LaterSessionsSkipTheChoiceAndLandOnHome) {
  {
    // This run is there to leave a record in the folder, which makes the next one a later session.
    // Its scope ends first because the managers are reached through ins(), one set at a time.
    GameRun first(dir);
    first.harness.LoadScene("Managers", [&](engine::core::World&) { first.AddManagers(); });
    first.dm->LoadData();
  }
  GameRun run(dir);
  RegisterWithFakes(run);
  LogCapture logs;
  run.world().LoadSceneNow("Form_Loading");
  StepUntil(
      run, [&] { return run.world().currentScene() == "Form_Home"; }, 15.0);
  EXPECT_EQ(run.world().currentScene(), "Form_Home");
  EXPECT_EQ(run.dm->gameSave->totalSession, 1);
  // The form may have gone with its scene, and a missing form counts as not choosing.
  EXPECT_FALSE(Loading() != nullptr && Loading()->isChoosing());
  EXPECT_FALSE(logs.Contains("Loading scene '2_WackyRun'"));
}

TEST_F(BootTest, PlayMinigameNowOnALaterSessionWinsOverTheHomeScreen) {
  {
    GameRun first(dir);
    first.harness.LoadScene("Managers", [&](engine::core::World&) { first.AddManagers(); });
    first.dm->LoadData();
    first.dm->gameSave->idRandomMinigame = 0;
    first.dm->gameSave->isRandomMinigameNext = true;
    // The two fields were changed after LoadData, so without this save the second run would read
    // the record as it was before them.
    first.dm->SaveGame();
  }
  GameRun run(dir);
  RegisterWithFakes(run, [](game::GameManager& gm) { gm.isPlayMinigameNow = true; });
  LogCapture logs;
  run.world().LoadSceneNow("Form_Loading");
  StepUntil(
      run, [&] { return run.world().currentScene() == "2_WackyRun"; }, 15.0);
  EXPECT_EQ(run.world().currentScene(), "2_WackyRun");
  EXPECT_FALSE(logs.Contains("Loading scene 'Form_Home'"));
  // A replay of the stored rotation entry: no roulette, no checkpoint.
  EXPECT_FALSE(logs.Contains("a = false"));
  for (const auto& call : run.firebase->calls) EXPECT_EQ(call.find("check_point"), std::string::npos);
}

TEST_F(BootTest, RemovingAllAdsHidesTheSplashAtOnceStartsNoServiceAndStillWaitsForTheChoice) {
  GameRun run(dir);
  // The flag goes in through setup, while the managers are being added, because the very first
  // step already acts on it by hiding the splash.
  RegisterWithFakes(run, [](game::GameManager& gm) { gm.isRemoveAllAds = true; });
  run.world().LoadSceneNow("Form_Loading");
  run.harness.Step();
  EXPECT_FALSE(run.world().FindObject("Splash")->activeSelf());
  EXPECT_TRUE(run.gm->isFormLoading_Proccess);
  EXPECT_TRUE(run.dm->gameSave->isNoAds);
  // Three seconds are less than the 4.59 s that the bar and its pause take in the first-session
  // test, so the choice has to come sooner here.
  StepUntil(
      run, [] { return Loading()->isChoosing(); }, 3.0);
  EXPECT_TRUE(Loading()->isChoosing());
  run.harness.AdvanceGame(5.0);
  EXPECT_EQ(run.plugin->initCalls, 0);
  EXPECT_EQ(run.plugin->firstOpenCalls, 0);
  EXPECT_EQ(run.world().currentScene(), "Form_Loading");
  Loading()->Btn_Play();
  StepUntil(
      run, [&] { return run.world().currentScene() == "2_WackyRun"; }, 10.0);
  EXPECT_EQ(run.world().currentScene(), "2_WackyRun");
}

TEST_F(BootTest, StartUpWaitsForTheFirstOpenSteps) {
  GameRun run(dir);
  RegisterWithFakes(run);
  run.world().LoadSceneNow("Form_Loading");
  run.harness.Step();
  // This has to be set before the start-up reaches the first-open steps, which in the
  // first-session test happens within 0.15 + 2.5 + 0.5 = 3.15 s. The fake then leaves them undone
  // until isFirstOpen_Done is set by hand below.
  run.plugin->completeFirstOpen = false;
  run.harness.AdvanceGame(20.0);
  EXPECT_FALSE(Loading()->isChoosing());
  // With the bar starting by about 3.15 s, some 16.85 s remain, and 16.85 * 0.33 gives about 5.56.
  EXPECT_GT(Loading()->fillAmountProcess, 5.0f);  // the bar keeps growing past 1
  run.plugin->isFirstOpen_Done = true;
  StepUntil(
      run, [] { return Loading()->isChoosing(); }, 2.0);
  EXPECT_TRUE(Loading()->isChoosing());
}

TEST_F(BootTest, TheSessionClockCountsRealSecondsWhilePaused) {
  GameRun run(dir);
  RegisterWithFakes(run);
  run.world().LoadSceneNow("Form_Loading");
  run.harness.Step();
  EXPECT_EQ(run.gm->timeOffer, 999);
  game::SceneManager::ins()->isPause = true;
  const double gameBefore = run.harness.clock().gameTime();
  run.harness.AdvanceReal(3.05);
  // Three whole seconds fit into 3.05, so 999 becomes 1002; the extra 0.05 keeps the third from
  // falling right on the edge.
  EXPECT_EQ(run.gm->timeOffer, 1002);
  // The tolerance leaves room for a little game time to pass before the pause takes hold.
  EXPECT_NEAR(run.harness.clock().gameTime(), gameBefore, 0.05);
  EXPECT_EQ(run.harness.clock().timeScale(), 0.0);
}

TEST_F(BootTest, ASecondSetOfManagersDestroysItselfAndLeavesTheFirst) {
  GameRun run(dir);
  RegisterWithFakes(run);
  run.world().LoadSceneNow("Form_Loading");
  run.harness.Step();
  game::GameManager* first = run.gm;
  game::DataManager* firstData = run.dm;
  engine::core::Object& again = run.world().CreateObject("Again");
  again.AddComponent<game::GameManager>();
  again.AddComponent<game::DataManager>();
  again.AddComponent<game::SoundManager>();
  run.harness.Step();
  EXPECT_EQ(game::GameManager::ins(), first);
  EXPECT_EQ(game::DataManager::ins(), firstData);
  // The object that carried the duplicates must be gone as well, not just its components.
  EXPECT_EQ(run.world().FindObject("Again"), nullptr);
}

TEST_F(BootTest, AMinigameSceneStartedWithoutTheManagersGoesThroughTheLoadingScene) {
  GameRun run(dir);
  RegisterWithFakes(run);
  // No managers exist at this point. The scene has to send the game to Form_Loading, whose builder
  // then finds no GameManager and adds the set.
  run.world().LoadSceneNow("2_WackyRun");
  StepUntil(
      run, [&] { return run.world().currentScene() == "Form_Loading"; }, 3.0);
  EXPECT_EQ(run.world().currentScene(), "Form_Loading");
  EXPECT_TRUE(game::GameManager::exists());
}

// The shipped scenes and content with the stand-in services, as the executable runs them with
// nobody at the controls: the first run reaches the first minigame's scene, the next lands home.
TEST_F(BootTest, TheShippedGameReachesTheFirstMatchAndThenHomeOnItsOwn) {
  {
    GameRun first(dir);
    first.options.noPlayer = true;
    // The game's own loading scene is used here, without the fakes of RegisterWithFakes, so the
    // checks further down reach the managers through ins() and not through the run.
    game::RegisterScenes(first.world().scenes());
    LogCapture logs;
    first.world().LoadSceneNow(game::kFirstScene);
    StepUntil(
        first, [&] { return first.world().currentScene() == "2_WackyRun"; }, 20.0);
    EXPECT_EQ(first.world().currentScene(), "2_WackyRun");
    first.harness.Step();
    EXPECT_TRUE(logs.Contains("Scene '2_WackyRun' loaded"));
    EXPECT_EQ(logs.Count("Lỗi"), 0) << logs.lines().back().text;
    first.harness.engine().Quit();
  }
  GameRun second(dir);
  second.options.noPlayer = true;
  game::RegisterScenes(second.world().scenes());
  LogCapture logs;
  second.world().LoadSceneNow(game::kFirstScene);
  StepUntil(
      second, [&] { return second.world().currentScene() == "Form_Home"; }, 20.0);
  EXPECT_EQ(second.world().currentScene(), "Form_Home");
  EXPECT_FALSE(logs.Contains("2_WackyRun"));
  // The whole first run came before this one and the count is still 1, so a first launch must not
  // be counted.
  EXPECT_EQ(game::DataManager::ins()->gameSave->totalSession, 1);
  // Without a window no picture is ever shown, so none of the skins' is painted on the way.
  const game::Catalog& catalog = game::GameManager::ins()->catalog;
  int icons = 0;
  for (const auto* list : {&catalog.arrayDataSkin_Full, &catalog.arrayDataSkin_Hair, &catalog.arrayDataSkin_Hand,
                           &catalog.arrayDataSkin_Body}) {
    for (const auto& skin : *list) {
      const auto icon = game::SkinIcon(skin.icon);
      ASSERT_NE(icon, nullptr) << skin.keyID;
      EXPECT_FALSE(icon->painted()) << skin.keyID;
      ++icons;
    }
  }
  // Without this count, four empty lists would let the loop pass with nothing checked.
  EXPECT_GT(icons, 0);
}

}  // namespace
