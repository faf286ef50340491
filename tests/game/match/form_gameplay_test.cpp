// The gameplay screen on the real managers: the match clock, the warning at ten seconds, the
// start area and booster rules, the tutorial hint and the bots' dress on the first match.
#include <gtest/gtest.h>

#include <set>
#include <cctype>

#include "engine/anim/animation_system.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_system.h"
#include "game/core/catalog.h"
#include "game/core/model_char.h"
#include "game/match/ai_bot.h"
#include "game/match/match_scene.h"
#include "game/match/minigame_manager.h"
#include "game/match/touch_rotate_single.h"
#include "game/match/ui_fake_joystick.h"
#include "game/scenes.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/gameplay_scene.h"
#include "game/ui/popup_base.h"
#include "game/ui/scene_manager.h"
#include "game/ui/tutorial.h"
#include "tests/game/spine_fixture.h"

namespace {

using game::Form_Gameplay;
using game::Minigame;
using spine_test::GameRun;

// Runs the gameplay screen in a real match scene and checks what it shows, counts and reports.
// Load() starts the managers if they do not exist yet, lets the test change the saved record,
// loads the match and points form and manager at the new scene, so it has to come before the other
// helpers. The tests then start the match, touch the screen or call a button's handler, and let
// game time pass. The managers and their record outlive a scene, so a second Load() in the same
// test goes on with what the first one left behind.
class FormGameplayTest : public ::testing::Test {
 protected:
  FormGameplayTest() {}
  ~FormGameplayTest() override { std::filesystem::remove_all(run.dir); }

  // The managers with a loaded record that `tune` adjusts, then the minigame's scene.
  // With `shipped`, the managers hold the game's own catalogue instead of the test one.
  void Load(Minigame m, const std::function<void(game::GameSave&)>& tune = nullptr, bool shipped = false) {
    game::RegisterScenes(run.world().scenes());
    // The managers outlive the match scenes, so they are started once for a test. A later Load()
    // therefore keeps the first catalogue, whatever it passes as shipped.
    if (!game::GameManager::exists()) {
      run.world().scenes().Register("Boot", [this, shipped](engine::core::World& w) {
        game::Catalog catalog = shipped ? game::LoadCatalog(game::CatalogDir(), [](const std::string&) { return true; })
                                        : spine_test::TestCatalog();
        // The manager's own start-up is switched off; the record is loaded by the call below and
        // the scene by this function.
        run.AddManagers(std::move(catalog), [](game::GameManager& gm) { gm.isStartupEnabled = false; });
        game::BuildSceneManager(w);
      });
      run.world().LoadSceneNow("Boot");
      run.dm->LoadData();
    }
    // The record has to be changed before the match scene loads, because showing the screen
    // already reads it and counts a start in it.
    if (tune) tune(*run.dm->gameSave);
    // Registered again on each call, so that the name builds the minigame asked for this time.
    run.world().scenes().Register("Match", [m](engine::core::World& w) {
      game::SceneManager& sm = game::BuildSceneManager(w);
      game::BuildMatchScene(w, sm, m);
    });
    run.world().LoadSceneNow("Match");
    // One frame lets the new scene's objects set themselves up before the tests look at them.
    run.harness.Step();
    form = Form_Gameplay::ins();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->minigameManager);
    manager = form->minigameManager.get();
  }
  // Bots that stand still, so nobody finishes and the clock has the last word.
  void FreezeBots() {
    // Starts at 1 because character 0 is the player.
    for (int i = 1; i < manager->characterCount(); ++i) manager->character(i)->speed = 0.0f;
  }
  // An object that is gone counts as hidden, and so does one whose parent is switched off.
  bool Shown(const engine::core::Handle<engine::core::Object>& o) const { return o && o->activeInHierarchy(); }

  // The record is kept in a new directory for each test, so no test reads what another has saved;
  // the destructor removes it.
  GameRun run{spine_test::NewTempDir(), spine_test::MatchSystems(spine_test::SlimAgents())};
  Form_Gameplay* form = nullptr;
  game::Minigame_Manager* manager = nullptr;
};

// Two minigames have a length of their own, and the last two lines show that others share the 30
// seconds.
TEST_F(FormGameplayTest, ClockLengthsByMinigame) {
  EXPECT_EQ(Form_Gameplay::ClockLength(Minigame::OnTheCuttingBoard), 20);
  EXPECT_EQ(Form_Gameplay::ClockLength(Minigame::GhostChaser), 25);
  EXPECT_EQ(Form_Gameplay::ClockLength(Minigame::WackyRun), 30);
  EXPECT_EQ(Form_Gameplay::ClockLength(Minigame::SnakeBlock), 30);
}

TEST_F(FormGameplayTest, ThirtySecondClockShows29AtOnceRunsOut30TicksLaterAndStopsWhilePaused) {
  Load(Minigame::WackyRun);
  FreezeBots();
  // Showing the screen has already counted one start in the fresh record, before the match itself
  // begins.
  EXPECT_EQ(run.dm->gameSave->levelStart, 1);
  EXPECT_FALSE(Shown(form->Obj_Time));
  manager->StartGame();
  manager->StartGame();  // the second start changes nothing
  // The first number is taken off at the start itself, so a clock of 30 opens at 29.
  EXPECT_EQ(form->timeCur, 29);
  EXPECT_TRUE(Shown(form->Obj_Time));
  EXPECT_EQ(form->txt_Time->text(), "29");
  // Measured in game time, which stands still during the pause below, so those seconds do not
  // count. It also lets the waiting loop give up after 40 s if the clock does not run out.
  const double start = run.harness.clock().gameTime();

  // The ticks come 0.9 s apart: five of them fit into 4.6 s, the fifth at 4.5, which takes 29 down
  // to 24.
  run.harness.AdvanceGame(4.6);
  EXPECT_EQ(form->timeCur, 24);
  // Paused by a popup: game time stands, so does the clock.
  game::SceneManager::ins()->isPause = true;
  // Real time goes on while the game is paused, so a clock tied to it would have lost several
  // ticks here.
  run.harness.AdvanceReal(5.0);
  EXPECT_EQ(form->timeCur, 24);
  game::SceneManager::ins()->isPause = false;
  run.harness.Step();

  while (form->timeCur >= 0 && run.harness.clock().gameTime() - start < 40.0) run.harness.Step();
  // From 29 to -1 the clock makes 30 ticks, and 30 times 0.9 s is 27 s.
  EXPECT_NEAR(run.harness.clock().gameTime() - start, 27.0, 0.1);
  // The clock went on ticking after the warning, and the warning must not have been repeated.
  EXPECT_EQ(form->warningsPlayed(), 1);
  EXPECT_TRUE(manager->isGameplay_End);
  EXPECT_TRUE(Shown(form->obj_TimeUp));
  EXPECT_FALSE(form->clockRunning());
}

TEST_F(FormGameplayTest, StartAreaAndBoosterRules) {
  struct Case {
    int levelEnded;
    bool remoteBooster;
    bool boosterShown;
  };
  // In the first match the booster stays hidden although the remote setting allows it; after that
  // the setting decides.
  for (const Case& c : {Case{0, true, false}, Case{1, true, true}, Case{1, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.levelEnded << " remote " << c.remoteBooster);
    Load(Minigame::WackyRun, [&](game::GameSave& s) {
      s.levelEnded = c.levelEnded;
      // Set before the scene loads, like the record, so that the screen finds it when it opens.
      run.plugin->isShowBooster = c.remoteBooster;
    });
    EXPECT_FALSE(Shown(form->obj_BtnStartGame));
    // Five seconds are enough for the intro to end, after which the start area appears.
    run.harness.AdvanceGame(5.0);
    ASSERT_TRUE(manager->isGameplay_Intro);
    EXPECT_TRUE(Shown(form->obj_BtnStartGame));
    EXPECT_TRUE(Shown(form->obj_BtnSettings));
    EXPECT_EQ(Shown(form->tran_BtnBooster), c.boosterShown);
    EXPECT_TRUE(Shown(form->obj_Tutorial));
    // A tap on the start area begins the match and the same touch steers.
    const glm::vec2 at(270, 300);
    run.harness.Press(at.x, at.y);
    run.harness.Step();
    EXPECT_TRUE(manager->isGameplay_Start);
    EXPECT_FALSE(Shown(form->obj_BtnStartGame));
    EXPECT_TRUE(form->touchRotateSingle->dragging);
    run.harness.Release();
    // The booster is an offer for the opening seconds; 5.2 s into the match it must be gone,
    // whether or not it was shown.
    run.harness.AdvanceGame(5.2);
    EXPECT_FALSE(Shown(form->tran_BtnBooster));
    // Tapping again after the start does nothing.
    const int t = form->timeCur;
    // A second start would set the clock back to 29, so an unchanged number shows that the call
    // was ignored.
    form->Btn_StartGame();
    EXPECT_EQ(form->timeCur, t);
  }
}

TEST_F(FormGameplayTest, ShowingTheScreenCountsTheStartAndReportsIt) {
  Load(Minigame::WackyRun, [](game::GameSave& s) {
    s.levelEnded = 4;
    s.levelStart = 6;
    s.gold = 250;
  });
  // The start is counted on top of the six in the record.
  EXPECT_EQ(run.dm->gameSave->levelStart, 7);
  // The report holds the minigame, the rank, the map, a level number one above the four ended
  // ones, and the gold. Rank and map are read from the form, since it is the form that holds the
  // current ones.
  const std::string expected =
      "level_start WackyRun " + std::to_string(form->rankCur) + " " + std::to_string(form->mapCur) + " 5 250";
  // Searches the recorded calls instead of comparing the whole list, since other reports may stand
  // beside this one.
  EXPECT_NE(std::find(run.firebase->calls.begin(), run.firebase->calls.end(), expected), run.firebase->calls.end());
}

TEST_F(FormGameplayTest, BoosterAfterTheRewardSpeedsThePlayer) {
  Load(Minigame::WackyRun, [](game::GameSave& s) { s.levelEnded = 2; });
  // No advertisement: the button stays inert for the rest of the match.
  form->Btn_Booster();
  // The first press left isClickBooster set, so this one is dropped and a single request is
  // recorded.
  form->Btn_Booster();
  ASSERT_EQ(run.max->requests.size(), 1u);
  EXPECT_EQ(run.max->requests[0], "Booster/Booster_WackyRun");
  EXPECT_FALSE(manager->character(0)->isBooster);
  // Clears the mark by hand, so the same match can also try a request that succeeds.
  form->isClickBooster = false;
  run.max->succeed = true;
  form->Btn_Booster();
  game::Character* p = manager->character(0);
  EXPECT_TRUE(p->isBooster);
  EXPECT_FLOAT_EQ(p->timeRunToWin, 0.75f);
  // After a granted reward the mark is released, unlike after the failed request.
  EXPECT_FALSE(form->isClickBooster);
}

TEST_F(FormGameplayTest, FirstMatchBotsNeverWearAFullSkin) {
  // No ended level makes this the player's first match.
  Load(Minigame::WackyRun, [](game::GameSave& s) { s.levelEnded = 0; });
  // Each bot wears the body of its own colour: one the player does not wear, from the palette
  // without its last colour, and no two bots alike.
  const int playerColor = manager->character(0)->modelChar->idColor;
  const int colors = static_cast<int>(run.gm->catalog.listColorsChar.size());
  std::set<int> botColors;
  for (int i = 1; i < manager->characterCount(); ++i) {
    SCOPED_TRACE(i);
    const game::ModelChar& bot = *manager->character(i)->modelChar;
    // -1 means that no full outfit is worn, so the body colour checked below is the one to be
    // seen.
    EXPECT_EQ(bot.idSkin_Full, -1);
    EXPECT_NE(bot.idSkin_Body, playerColor);
    EXPECT_GE(bot.idSkin_Body, 0);
    EXPECT_LT(bot.idSkin_Body, colors - 1);
    // insert() reports false in second when the colour is already in the set, which is how a
    // repeat shows.
    EXPECT_TRUE(botColors.insert(bot.idSkin_Body).second) << "colour " << bot.idSkin_Body << " worn twice";
  }
  // Names come from the catalogue; the last one is never drawn.
  const auto& names = run.gm->catalog.listUsernames;
  for (int i = 1; i < manager->characterCount(); ++i) {
    // The last name is left out of the draw, so finding it on a bot would mean that the draw
    // reaches one entry too far.
    EXPECT_NE(manager->character(i)->username, names.back());
  }
  EXPECT_EQ(manager->character(0)->username, run.dm->gameSave->username);
}

// Goes through the touches one at a time, because the hint treats the last counted one differently
// from those before it.
TEST_F(FormGameplayTest, TutorialCountsTouchesAndGoesAway) {
  struct Case {
    int levelEnded;
    int maxRelease;
  };
  // A new player has to touch three times before the hint is gone; with six ended levels one touch
  // is enough.
  for (const Case& c : {Case{0, 3}, Case{6, 1}}) {
    SCOPED_TRACE(c.levelEnded);
    Load(Minigame::WackyRun, [&c](game::GameSave& s) { s.levelEnded = c.levelEnded; });
    auto* tutorial = form->obj_Tutorial->GetComponent<game::Tutorial>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->maxRelease, c.maxRelease);
    run.harness.AdvanceGame(5.0);
    // Starts the match without a tap, so the first touch in the loop is the first one the hint can
    // count.
    manager->StartGame();
    for (int touch = 1; touch <= c.maxRelease; ++touch) {
      run.harness.Press(270, 300);
      run.harness.Step();
      // With three touches, the first two hide the hint while the finger is down and bring it back
      // on release. With one touch this branch is skipped and the hint goes straight away.
      if (touch < c.maxRelease) {
        EXPECT_FALSE(tutorial->obj_All->activeSelf());
        run.harness.Release();
        run.harness.Step();
        EXPECT_TRUE(tutorial->obj_All->activeSelf());
      }
    }
    // The last counted touch removes the hint as soon as it begins.
    EXPECT_FALSE(form->obj_Tutorial->activeSelf());
    run.harness.Release();
    run.harness.Step();
  }
}

}  // namespace

namespace {

TEST_F(FormGameplayTest, StickIsHiddenInTheRaceAndItsKnobFollowsTheFinger) {
  Load(Minigame::WackyRun);
  auto* race = run.world().FindComponent<game::UI_FakeJoystick>(true);
  ASSERT_NE(race, nullptr);
  EXPECT_FALSE(race->joystick->activeSelf());

  Load(Minigame::SnakeBlock);
  auto* stick = run.world().FindComponent<game::UI_FakeJoystick>(true);
  ASSERT_NE(stick, nullptr);
  EXPECT_TRUE(stick->joystick->activeSelf());
  run.harness.Press(400, 200);
  run.harness.Step();
  // The finger is given in screen units, but the knob moves in the stick's own space, so the point
  // is converted before the two are compared.
  const glm::vec2 target = stick->ToLocal({400, 200});
  const glm::vec3 first = stick->JoystickMain->localPosition();
  // One frame covers min(1, dt * 10) of the way: 1/6 at 60 frames a second.
  EXPECT_NEAR(first.x, target.x / 6.0f, 1.0f);
  // A sixth of the remaining way is covered per frame, so after 60 frames about (5/6)^60, or
  // 0.00002 of it, is left, far below the tolerance of 1.
  run.harness.Step(60);
  EXPECT_NEAR(stick->JoystickMain->localPosition().x, target.x, 1.0f);
  EXPECT_NEAR(stick->JoystickMain->localPosition().y, target.y, 1.0f);
  run.harness.Release();
  run.harness.Step();
}

}  // namespace

namespace {

// A revive popup that only keeps its action.
class FakeRevive : public game::PopupBase {
 public:
  // Static, because the popup is created from a template and the test holds no pointer to it. The
  // values outlive the scene, so the test resets them before each round.
  static inline int shown = 0;
  static inline std::function<void()> action;
  void SetActionRevive(std::function<void()> a) override { action = std::move(a); }
  void Show() override {
    ++shown;
    object().SetActive(true);
  }
};
// An end popup that does nothing but exist, which is what keeps the revive popup from opening.
class FakeEnd : public game::PopupBase {
 public:
  void Show() override { object().SetActive(true); }
};

engine::core::Template PopupTemplate(bool revive) {
  engine::core::Template t;
  t.name = revive ? "FakeRevive" : "FakeEnd";
  // The flag is captured by value, because build runs after this function has returned.
  t.build = [revive](engine::core::Object& root) {
    if (revive) {
      root.AddComponent<FakeRevive>();
    } else {
      root.AddComponent<FakeEnd>();
    }
  };
  return t;
}

TEST_F(FormGameplayTest, PlayerDeathOpensTheRevivePopupUnlessTheEndPopupExists) {
  for (bool endPopupFirst : {false, true}) {
    SCOPED_TRACE(endPopupFirst);
    FakeRevive::shown = 0;
    FakeRevive::action = nullptr;
    Load(Minigame::WackyRun);
    // The templates go in after Load(), since the first call is what creates the manager that
    // holds them.
    run.gm->popup_Revive = PopupTemplate(true);
    run.gm->popup_EndGame = PopupTemplate(false);
    // With the free revive switched off, the player's death has to go through the popup.
    manager->isPlayerReviveFree = false;
    manager->StartGame();
    if (endPopupFirst) game::SceneManager::ins()->ShowPopup_EndGame(false, 0.0f);
    game::Character& p = *manager->character(0);
    p.OnTriggerEnter_Die(game::ColliderKillChar::Smash);
    // The popup is due about 1.5 s after the death: not yet at 1.4 s, but there 0.2 s later.
    run.harness.AdvanceGame(1.4);
    EXPECT_EQ(FakeRevive::shown, 0);
    run.harness.AdvanceGame(0.2);
    if (endPopupFirst) {
      EXPECT_EQ(FakeRevive::shown, 0);
      EXPECT_FALSE(p.isAlive);
    } else {
      ASSERT_EQ(FakeRevive::shown, 1);
      ASSERT_TRUE(static_cast<bool>(FakeRevive::action));
      // Calls the action the screen handed over, as the popup's button would; the action itself
      // brings the player back.
      FakeRevive::action();
      EXPECT_TRUE(p.isAlive);
    }
  }
}

// The finger hint names each minigame's own gesture: the minigame's hook, by default its
// catalogue line, never one minigame's words in another.
TEST_F(FormGameplayTest, TheHintNamesEachMinigamesOwnGesture) {
  // Collects the hints over the loop; as a set drops repeats, its size at the end tells whether
  // two minigames share their words.
  std::set<std::string> hints;
  for (Minigame m : {Minigame::WackyRun, Minigame::PlatformPush, Minigame::HitAndRun, Minigame::SnakeBlock,
                     Minigame::SidestepSlope, Minigame::Slither}) {
    SCOPED_TRACE(game::MinigameName(m));
    // The shipped catalogue is taken in with the first minigame, and the later loads go on using
    // it.
    Load(m, [](game::GameSave& s) { s.levelEnded = 3; }, true);
    run.harness.AdvanceGame(5.0);  // the intro is over: the hint is up
    ASSERT_TRUE(Shown(form->obj_Tutorial));
    const char* hook = manager->hintGesture();
    ASSERT_NE(hook, nullptr);
    const std::string shown = form->txt_Hint->text();
    EXPECT_EQ(shown, hook);
    std::string lower;
    // tolower() is undefined for negative values, so bytes outside ASCII are made unsigned first.
    for (char ch : shown) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(lower.find("hold") != std::string::npos || lower.find("drag") != std::string::npos ||
                lower.find("tap") != std::string::npos)
        << shown;
    hints.insert(shown);
  }
  EXPECT_EQ(hints.size(), 6u) << "every minigame has words of its own";
}

// The longest title, instruction and hint of the shipped catalogue, in English and in Chinese,
// stay inside their boxes on the gameplay screen, and the booster stands clear of the title.
TEST_F(FormGameplayTest, TheCataloguesLongestTextsStayInsideTheirBoxes) {
  Load(Minigame::PlatformPush, [](game::GameSave& s) { s.levelEnded = 3; }, true);
  run.harness.AdvanceGame(1.0);
  for (bool chinese : {false, true}) {
    SCOPED_TRACE(chinese ? "Chinese" : "English");
    std::string title, tutorial;
    for (const game::Data_Minigame& d : run.gm->catalog.arrayDatasMinigame) {
      const std::string& t = chinese ? d.txt_Title_zh : d.txt_Title;
      const std::string& u = chinese ? d.txt_Tutorial_zh : d.txt_Tutorial;
      // Length is counted in bytes. A Chinese character takes several in UTF-8, but texts are
      // compared within one language, so the longest is still a fair choice.
      if (t.size() > title.size()) title = t;
      if (u.size() > tutorial.size()) tutorial = u;
    }
    ASSERT_FALSE(title.empty());
    form->txt_Title->SetText(title);
    form->txt_Des->SetText(tutorial);
    // The instruction goes into the hint's box as well, so the longest text is tried in both
    // places.
    form->txt_Hint->SetText(tutorial);
    form->obj_Tutorial->SetActive(true);
    form->tran_BtnBooster->SetActive(true);
    auto* uiSystem = engine::ui::UiSystem::Of(run.world());
    ASSERT_NE(uiSystem, nullptr);
    const engine::ui::DrawList& list = uiSystem->BuildDrawList();

    engine::render::Fonts fonts;
    ASSERT_TRUE(fonts.AddDefaults());
    int checked = 0;
    engine::render::Rect titleInk;
    for (const engine::ui::DrawCommand& c : list.commands()) {
      if (c.kind != engine::ui::DrawCommand::Kind::Text || (c.text != title && c.text != tutorial)) continue;
      // The text is submitted alone to a new canvas, so the vertices measured below belong to
      // nothing else.
      engine::ui::DrawList one;
      one.Add() = c;
      engine::render::Canvas canvas(&fonts);
      engine::ui::Submit(one, canvas);
      // Each glyph's quad carries the distance field's margin around the ink.
      const float pad = engine::render::Fonts::kPadding * c.fontSize / engine::render::Fonts::kBaseSize;
      // The bounds start inside out, so the first vertex replaces both.
      glm::vec2 lo(1e9f), hi(-1e9f);
      for (const auto& v : canvas.vertices()) {
        // Moving each vertex inwards by the margin gives the ink's edges. With ink from 10 to 20
        // and a margin of 2 the quad runs from 8 to 22: the smallest of 10 and 24 is 10, and the
        // largest of 6 and 20 is 20.
        lo = glm::min(lo, v.position + pad);
        hi = glm::max(hi, v.position - pad);
      }
      const glm::vec2 boxMin = c.origin, boxMax = c.origin + c.edgeX + c.edgeY;
      EXPECT_GE(lo.x, boxMin.x - 0.5f) << c.text;
      EXPECT_LE(hi.x, boxMax.x + 0.5f) << c.text;
      EXPECT_GE(lo.y, boxMin.y - 0.5f) << c.text;
      EXPECT_LE(hi.y, boxMax.y + 0.5f) << c.text;
      // Inside the screen too.
      EXPECT_GE(lo.x, 0.0f);
      EXPECT_LE(hi.x, uiSystem->screenSize().x);
      // The title's ink is kept for the comparison with the booster after the loop.
      if (c.text == title) titleInk = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
      ++checked;
    }
    // One title and two copies of the instruction must have been measured; without this count a
    // loop that matched no text would pass unnoticed.
    EXPECT_EQ(checked, 3) << "the title, the instruction and the hint";
    const engine::ui::Rect boost = form->tran_BtnBooster->GetComponent<engine::ui::RectTransform>()->ScreenBounds();
    // Two rectangles overlap when each begins before the other ends on both axes, so a gap on one
    // axis is enough to keep them apart.
    const bool overlap = boost.min.x < titleInk.x + titleInk.width && titleInk.x < boost.max.x &&
                         boost.min.y < titleInk.y + titleInk.height && titleInk.y < boost.max.y;
    EXPECT_FALSE(overlap) << "the booster covers the title";
  }
}

}  // namespace
