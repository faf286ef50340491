// The boat race by balloons: the pushes of a wave, bombs, finished boats, one pop per press, the
// wave pattern, the bots' timing and errors, and the shipped courses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "engine/anim/animation_system.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "engine/tween/tween_system.h"
#include "game/core/catalog.h"
#include "game/core/model_char.h"
#include "game/match/ai_bot.h"
#include "game/match/match_scene.h"
#include "game/match/player.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/hit_and_run/hit_and_run_boat.h"
#include "game/minigames/hit_and_run/hit_and_run_course.h"
#include "game/minigames/hit_and_run/hit_and_run_manager.h"
#include "game/minigames/hit_and_run/hit_and_run_map.h"

namespace {

using game::AIBot;
using game::Char_State;
using game::HitAndRun_Boat;
using game::HitAndRun_Manager;
using game::HitAndRun_Map;

// Both statics are built on first use and live to the end of the run. The sources hold a pointer
// to the palette and each loaded world holds a pointer to the sources, so neither may be a plain
// local.
const game::ModelCharSources& Sources() {
  static const std::vector<glm::vec4> palette(12, glm::vec4(0.8f, 0.4f, 0.3f, 1.0f));
  static const game::ModelCharSources s = [] {
    game::ModelCharSources src;
    src.listColorsChar = &palette;
    src.wornInSave = [] { return game::WornSkins{}; };
    src.minigameCur = [] { return game::Minigame::HitAndRun; };
    return src;
  }();
  return s;
}

// A pattern entry of true stands for a balloon wave and false for a bomb wave. The default of one
// true gives balloons in wave after wave, since the pattern repeats.
game::HitAndRun_CourseData Course(std::vector<bool> pattern = {true}) {
  game::HitAndRun_CourseData c;
  c.name = "HitAndRun_test";
  c.length = 200.0f;
  c.listRandomBall = std::move(pattern);
  return c;
}

// A course in a headless engine with its own physics and animation, the player with its camera
// rig on the start line and nine bots, as the match scene builds them, without screens.
class BoatRaceTest : public ::testing::Test {
 protected:
  BoatRaceTest() : harness(11) {
    physics = std::make_unique<engine::physics::PhysicsWorld>(harness.engine());
    navigation = std::make_unique<engine::nav::Navigation>(harness.engine(), engine::nav::NavMeshSettings{});
    animation = std::make_unique<engine::anim::AnimationSystem>(harness.engine());
  }
  // The facing is static state, so it is reset here to keep one test from handing its facing to
  // the next.
  ~BoatRaceTest() override { game::TouchRotateSingle::ResetFacing(); }

  // The build callback takes the course and the count by value and fills in `manager`. `map` is
  // only read after the first step, so nothing may use it or `boat()` before this returns.
  void Load(const game::HitAndRun_CourseData& course = Course(), int characters = 10) {
    harness.LoadScene("boats", [this, course, characters](engine::core::World& w) {
      // The sources are provided before the player and the bots are built. The cast only drops
      // const to fit the call; the object behind it is static and outlives the world.
      w.Provide<game::ModelCharSources>(const_cast<game::ModelCharSources*>(&Sources()));
      game::Player& player = game::BuildPlayer(w, {0.0f, 0.05f, 0.0f});
      game::BuildCameraRig(w, player.object());
      engine::core::Object& root = w.Instantiate(game::HitAndRunTemplate(course));
      manager = root.GetComponent<HitAndRun_Manager>();
      manager->maxCharacter = characters;
      // Start points are added until there is one for each character, with x growing by 3. With
      // ten points present and eleven characters, one is added at x = 3 * 10 = 30.
      while (static_cast<int>(manager->nodes_Start.size()) < characters)
        manager->nodes_Start.push_back({3.0f * static_cast<float>(manager->nodes_Start.size()), 0.0f, 0.0f});
      // The player is put in the list by hand, and the tests rely on it being character 0 with the
      // bots from 1 up.
      manager->listChars.emplace_back(&player);
      w.CreateObject("TouchRotateSingle").AddComponent<game::TouchRotateSingle>();
    });
    harness.Step();
    map = manager->hitAndRun_Map.get();
  }
  void LoadStarted(const game::HitAndRun_CourseData& course = Course(), int characters = 10) {
    Load(course, characters);
    manager->StartGame();
  }
  // Keeps the bots' hands still: a bot told it has lost judges nothing, though it still sails.
  void QuietBots() {
    // Starts at 1 so that the player, character 0, can still act.
    for (int k = 1; k < manager->characterCount(); ++k) C(k).state_New = Char_State::Lose;
  }
  // The test raises the waves itself.
  void StopWaves() { engine::time::StopRoutine(*map, map->coroutine_Waves); }
  // Runs physics steps until `done` holds, at most `limit` steps; whether it came.
  template <class F>
  bool StepUntil(F done, int limit = 600) {
    // The condition is tested before each step, so one that already holds costs no step at all.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      harness.StepPhysics(1);
    }
    // Tested once more, because the last allowed step may be the one that made the condition true.
    return done();
  }

  game::Character& C(int i) { return *manager->character(i); }
  HitAndRun_Boat& boat(int i) { return *map->boat(i); }
  float BoatZ(int i) { return boat(i).object().position().z; }

  // Declared first and so destroyed last: the tweens, physics, navigation and animation below are
  // all built on its engine.
  engine::runtime::Harness harness;
  engine::tween::TweenSystem tweens{harness.engine()};
  std::unique_ptr<engine::physics::PhysicsWorld> physics;
  std::unique_ptr<engine::nav::Navigation> navigation;
  std::unique_ptr<engine::anim::AnimationSystem> animation;
  HitAndRun_Manager* manager = nullptr;
  HitAndRun_Map* map = nullptr;
};

TEST_F(BoatRaceTest, EveryCharacterRidesItsOwnBoatOnItsStartPoint) {
  Load();
  ASSERT_EQ(manager->characterCount(), 10);
  ASSERT_EQ(map->boatCount(), 10);
  std::set<float> lanes;
  for (int i = 0; i < 10; ++i) {
    HitAndRun_Boat& b = boat(i);
    EXPECT_TRUE(b.object().activeSelf()) << i;
    EXPECT_EQ(b.object().parent(), nullptr) << i;
    EXPECT_EQ(C(i).object().parent(), &b.object()) << i;
    EXPECT_EQ(C(i).object().localPosition(), glm::vec3(0.0f)) << i;
    EXPECT_EQ(b.object().position(), manager->nodes_Start[static_cast<std::size_t>(i)]) << i;
    EXPECT_FALSE(b.isShowingBalloon || b.isShowingBomb) << i;
    // Equal x values collapse in the set, so ten entries at the end prove that no two boats share
    // a lane.
    lanes.insert(b.object().position().x);
    if (i > 0) {
      // The intelligence ranks out of 26..80.
      EXPECT_GE(C(i).aiBot->pointIntelligence, 26);
      EXPECT_LE(C(i).aiBot->pointIntelligence, 80);
    }
  }
  EXPECT_EQ(lanes.size(), 10u);
  // The boat carries its rider along.
  tweens.KillAll();
  // Only the boat is moved. The rider sits at local zero, so its world z must become the boat's;
  // the absolute -7 also relies on a start line at z = 0.
  boat(3).object().SetPosition(boat(3).object().position() + glm::vec3(0.0f, 0.0f, -7.0f));
  EXPECT_FLOAT_EQ(C(3).object().position().z, -7.0f);
}

TEST_F(BoatRaceTest, PopsOfAWavePushLessAndLessAndNeverBackwards) {
  // Eleven characters: the eleventh boat is a copy of the template's boat.
  LoadStarted(Course(), 11);
  ASSERT_EQ(map->boatCount(), 11);
  QuietBots();
  // With the wave routine stopped, the single wave raised below is the only one, and no later wave
  // can restart the count of pops.
  StopWaves();
  map->RaiseWave();
  // Gives the balloons time to come up before the start positions are noted.
  harness.StepPhysics(15);
  std::vector<float> before;
  for (int i = 0; i < 11; ++i) before.push_back(BoatZ(i));
  // Pops in the order 10, 9, ..., 0: the push follows the order of the pops, not the roster.
  for (int i = 10; i >= 0; --i) manager->OnBalloon(C(i));
  // Runs slightly past the length of the push, so the positions read below are final ones.
  harness.AdvanceGame(map->timeMoveBoat + 0.1);
  // `n` counts the pops and `i` is the boat popped at that turn. Boat 10 pops first and gets 10 *
  // 2.5 = 25 with \"+10\", boat 1 is tenth and gets 2.5 with \"+1\", and boat 0 is eleventh and
  // gets 0 with \"+0\".
  for (int n = 0; n < 11; ++n) {
    const int i = 10 - n;
    const float expected = std::max(0, 10 - n) * 2.5f;
    // Boats sail towards smaller z, so the way made is the old z minus the new one.
    EXPECT_NEAR(before[static_cast<std::size_t>(i)] - BoatZ(i), expected, 1e-3f) << "pop " << n + 1;
    EXPECT_EQ(boat(i).txt_Point->text, "+" + std::to_string(std::max(0, 10 - n))) << "pop " << n + 1;
    EXPECT_FALSE(boat(i).obj_Balloon->activeSelf());
  }
  // A second touch in the same wave finds no balloon: nothing moves.
  manager->OnBalloon(C(0));
  harness.AdvanceGame(1.1);
  EXPECT_NEAR(before[10] - BoatZ(10), 25.0f, 1e-3f);
  // Character 0 had earned a push of 0, so its position could not show a second pop; the count
  // staying at 11 does.
  EXPECT_EQ(map->amountCharCorrectInWave, 11);
}

TEST_F(BoatRaceTest, ATappedBombKillsItsRiderAndMovesNobody) {
  LoadStarted(Course({false}));
  QuietBots();
  // Starts with the finger up, so that the press further down is a new one.
  harness.Release();
  // The wave routine is left running here, and the bomb comes from the match's own timing.
  ASSERT_TRUE(StepUntil([&] { return boat(0).isShowingBomb; }));
  harness.StepPhysics(15);  // up and standing
  std::vector<float> before;
  for (int i = 0; i < 10; ++i) before.push_back(BoatZ(i));
  harness.Press(270, 300);
  // The press works through the input and the steps that follow, not at once, hence the wait of up
  // to 60 steps.
  ASSERT_TRUE(StepUntil([&] { return !C(0).isAlive; }, 60));
  harness.Release();
  EXPECT_EQ(C(0).colliderKillChar, game::ColliderKillChar::Bomb);
  EXPECT_FALSE(boat(0).obj_Bomb->activeSelf());
  EXPECT_TRUE(boat(0).obj_EffectExplode->activeSelf());
  // The death is requested at the kill and shows in `state_Apply` only after further steps.
  harness.StepPhysics(5);
  EXPECT_EQ(C(0).state_Apply, Char_State::Death);
  harness.AdvanceGame(1.0);
  // The dead rider's own boat is among those checked. The bots are quiet, so no pop of theirs
  // could move a boat either.
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(BoatZ(i), before[static_cast<std::size_t>(i)]) << i;
  for (int i = 1; i < 10; ++i) EXPECT_TRUE(C(i).isAlive) << i;
}

TEST_F(BoatRaceTest, AHeldFingerPopsOneBalloonPerPress) {
  LoadStarted(Course({true}));
  QuietBots();
  harness.Release();
  // Taken before the first pop and kept, so the distances below add up: 25 after one pop, 50 after
  // two.
  const float start = BoatZ(0);
  // Waits first for the current balloon to go and then for one to show, so a balloon already up is
  // never taken for the next. The lambda returns nothing because ASSERT_TRUE needs a void
  // function.
  auto nextBalloonUp = [&] {
    ASSERT_TRUE(StepUntil([&] { return !boat(0).isShowingBalloon; }, 300));
    ASSERT_TRUE(StepUntil([&] { return boat(0).isShowingBalloon; }, 300));
    harness.StepPhysics(15);
  };
  nextBalloonUp();
  harness.Press(270, 300);
  ASSERT_TRUE(StepUntil([&] { return !boat(0).obj_Balloon->activeSelf(); }, 60));
  // Held on through two more waves: their balloons stay up, the boat stays.
  for (int w = 0; w < 2; ++w) {
    nextBalloonUp();
    // Together with the 15 steps in the helper, the held finger has 55 steps with a balloon up in
    // which it must not pop it.
    harness.StepPhysics(40);
    EXPECT_TRUE(boat(0).obj_Balloon->activeSelf()) << w;
  }
  harness.AdvanceGame(0.1);
  EXPECT_NEAR(start - BoatZ(0), 25.0f, 1e-3f);
  EXPECT_EQ(boat(0).txt_Point->text, "+10");
  // A new press pops the next one.
  harness.Release();
  // Released before the wait, so the press comes on a balloon that is already standing.
  nextBalloonUp();
  harness.Press(270, 300);
  ASSERT_TRUE(StepUntil([&] { return !boat(0).obj_Balloon->activeSelf(); }, 60));
  harness.Release();
  harness.AdvanceGame(1.1);
  // The player is the first to pop in both waves, as the bots are quiet, so each pop is worth the
  // full 25.
  EXPECT_NEAR(start - BoatZ(0), 50.0f, 1e-3f);
}

TEST_F(BoatRaceTest, AFinishedBoatSailsPastTheLineAndGetsNoMoreBalloonsOrBombs) {
  LoadStarted(Course({true, false}));
  QuietBots();
  StopWaves();
  // The finish is triggered by hand, with the boat still far back; the sail past the line must
  // then carry it all the way.
  C(3).OnTriggerEnter_Finish();
  harness.StepPhysics(1);
  EXPECT_EQ(C(3).state_Apply, Char_State::Win);
  harness.AdvanceGame(1.1);
  // Ten units beyond the line, which means a smaller z.
  EXPECT_NEAR(BoatZ(3), manager->tran_Finish->position().z - 10.0f, 1e-3f);
  // The values follow the course's pattern, so the first wave raised is the balloon wave and the
  // second the bomb wave.
  for (bool balloon : {true, false}) {
    map->RaiseWave();
    harness.StepPhysics(2);
    EXPECT_FALSE(boat(3).obj_Balloon->activeSelf() || boat(3).obj_Bomb->activeSelf()) << balloon;
    EXPECT_FALSE(boat(3).isShowingBalloon || boat(3).isShowingBomb) << balloon;
    // Boat 4 is still racing and serves as the control: it shows that the wave was really raised.
    EXPECT_TRUE(balloon ? boat(4).isShowingBalloon : boat(4).isShowingBomb) << balloon;
  }
  // Nor does a dead rider's boat once its death presentation is over.
  for (int i = 0; i < 10; ++i) {
    // Clears what the last wave left up, so the flags read below can only come from the next one.
    boat(i).Sink(0.0f);
    boat(i).HideAll();
  }
  C(5).OnTriggerEnter_Die(game::ColliderKillChar::Bomb);
  // Ends the death presentation by hand instead of waiting for its animation.
  C(5).isAnimationDyning = false;
  map->RaiseWave();
  EXPECT_FALSE(boat(5).isShowingBalloon || boat(5).isShowingBomb);
  EXPECT_TRUE(boat(6).isShowingBalloon || boat(6).isShowingBomb);
}

TEST_F(BoatRaceTest, TheWavePatternRepeatsFromItsStart) {
  // Loaded but not started, so the waves raised by the test are the only ones to use up the
  // pattern.
  Load(Course({true, false, false}));
  std::vector<bool> kinds;
  for (int w = 0; w < 7; ++w) {
    map->RaiseWave();
    kinds.push_back(boat(0).isShowingBalloon);
    EXPECT_NE(boat(0).isShowingBalloon, boat(0).isShowingBomb);
  }
  EXPECT_EQ(kinds, (std::vector<bool>{true, false, false, true, false, false, true}));
  // The index points at the next wave: seven waves over a pattern of three leave 7 % 3 = 1.
  EXPECT_EQ(map->idRandomBallOrBomb, 1);
}

TEST_F(BoatRaceTest, PlacingPutsTheSmallestZFirst) {
  LoadStarted();
  tweens.KillAll();
  // Boat i is put at z = -2 * i, so boat 9 leads at -18. Places count from 0, which gives boat 9
  // the `top` 0 and boat 0 the `top` 9.
  for (int i = 0; i < 10; ++i) boat(i).object().SetPosition({boat(i).object().position().x, 0.0f, -2.0f * i});
  harness.StepPhysics(1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(C(i).top, 9 - i) << i;
}

// The bot's brain judged alone against its own boat, over many seeded waves.
TEST_F(BoatRaceTest, BotsTapBalloonsWithinTheirShareOfTheStandingTimeAndErrOnBombsAtTheirRate) {
  Load();
  // Set by hand in place of StartGame, so the brain runs only when the test calls it.
  manager->isGameplay_Start = true;
  const float dt = 0.02f;
  const float standing = map->timeBallStanding;
  // The two ends of the range the bots are given, and a value between them.
  for (int intelligence : {80, 50, 26}) {
    SCOPED_TRACE(intelligence);
    AIBot& b = *C(1).aiBot;
    HitAndRun_Boat& own = boat(1);
    b.pointIntelligence = intelligence;
    float lo = 1e9f, hi = -1e9f;
    for (int wave = 0; wave < 400; ++wave) {
      // One call with nothing showing lets the brain see the old balloon gone; otherwise the next
      // one could pass for a balloon it has already judged.
      own.isShowingBalloon = own.isShowingBomb = false;
      b.state_New = Char_State::Idle;
      manager->BotBrain(b);
      own.isShowingBalloon = true;
      int steps = 0;
      // The cap of 200 calls, or 4 s at 0.02 s each, keeps a bot that never taps from hanging the
      // test; its delay then fails the upper bound.
      while (b.state_New != Char_State::Attack && steps < 200) {
        manager->BotBrain(b);
        ++steps;
      }
      // The delay counts from the step that first saw the balloon.
      const float delay = static_cast<float>(steps - 1) * dt;
      lo = std::min(lo, delay);
      hi = std::max(hi, delay);
      // Judged once: it does not tap this balloon again.
      b.state_New = Char_State::Idle;
      for (int s = 0; s < 60; ++s) manager->BotBrain(b);
      EXPECT_EQ(b.state_New, Char_State::Idle);
    }
    // The delay is (100 - intelligence + d) percent of the standing time, with d from -10 to 9.
    // For 80 that is 10 to 29 percent, for 26 it is 64 to 83 percent. One step of slack on each
    // side covers the rounding to whole calls.
    EXPECT_GE(lo, (100 - intelligence - 10) / 100.0f * standing - dt);
    EXPECT_LE(hi, (100 - intelligence + 9) / 100.0f * standing + dt);
    // The whole spread of d is drawn.
    EXPECT_LE(lo, (100 - intelligence - 8) / 100.0f * standing);
    EXPECT_GE(hi, (100 - intelligence + 7) / 100.0f * standing);

    int taps = 0;
    const int bombs = 6000;
    for (int wave = 0; wave < bombs; ++wave) {
      own.isShowingBalloon = own.isShowingBomb = false;
      b.state_New = Char_State::Idle;
      manager->BotBrain(b);
      own.isShowingBomb = true;
      bool tapped = false;
      // The state is reset after each call and `tapped` remembers, so a bomb counts once at most,
      // however many of the five calls attack.
      for (int s = 0; s < 5; ++s) {
        manager->BotBrain(b);
        if (b.state_New == Char_State::Attack) tapped = true;
        b.state_New = Char_State::Idle;
      }
      taps += tapped ? 1 : 0;
    }
    // r in 0..99 taps when r <= (100 - intelligence) x 0.3.
    const float expected = (static_cast<float>(static_cast<int>((100 - intelligence) * 0.3f)) + 1.0f) / 100.0f;
    // Intelligence 80 gives 20 * 0.3 = 6, so 0 to 6 tap: 7 percent. For 26 it is 22.2, cut to 22,
    // so 23 percent. Over 6000 bombs the random spread is about 0.005, well inside the tolerance.
    EXPECT_NEAR(static_cast<float>(taps) / bombs, expected, 0.015f);
  }
}

TEST(BoatRaceCourses, TheShippedCoursesLoadForEveryRankAndGrowMeaner) {
  engine::platform::LogCapture logs;
  const std::vector<game::HitAndRun_CourseData> courses = game::LoadHitAndRunCourses(game::HitAndRunCoursesDir());
  // The loader names itself in its complaints, so silence here means that no shipped file was
  // refused.
  EXPECT_FALSE(logs.Contains("LoadHitAndRunCourse"));
  // Divides by the pattern's length, which must not be zero; the loader refuses an empty pattern.
  auto bombShare = [](const game::HitAndRun_CourseData& c) {
    return static_cast<float>(std::count(c.listRandomBall.begin(), c.listRandomBall.end(), false)) /
           static_cast<float>(c.listRandomBall.size());
  };
  // Below any real share, so rank 0 passes without a special case.
  float lastShare = -1.0f;
  for (int r = 0; r < 5; ++r) {
    std::vector<const game::HitAndRun_CourseData*> rank;
    for (const auto& c : courses) {
      // Searching backwards from position 0 can only match at the very start, which makes this a
      // prefix test.
      if (c.name.rfind("HitAndRun_r" + std::to_string(r) + "_m", 0) == 0) rank.push_back(&c);
    }
    ASSERT_GE(rank.size(), 2u) << r;
    float share = 0.0f;
    for (const auto* c : rank) {
      EXPECT_TRUE(c->listRandomBall.front()) << c->name << ": the first wave is a balloon wave";
      share += bombShare(*c) / static_cast<float>(rank.size());
    }
    // The mean share of a rank may equal that of the rank before, but not fall below it.
    EXPECT_GE(share, lastShare) << r;
    lastShare = share;
  }
}

TEST(BoatRaceCourses, MalformedFilesAreLeftOutWithTheirField) {
  // The process id keeps test runs at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("hr-courses-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    const char* file;
    const char* text;
    const char* field;
  };
  // A null field marks the one file that must load. The last file repeats its name and must be
  // refused, so the files have to be read in the order of their names.
  const std::vector<Case> cases = {
      {"a.json", R"({"name": "HitAndRun_a"})", "'listRandomBall'"},
      {"b.json", R"({"name": "HitAndRun_b", "listRandomBall": []})", "'listRandomBall'"},
      {"c.json", R"({"name": "HitAndRun_c", "listRandomBall": [true, 1]})", "not true or false"},
      {"d.json", R"({"name": "HitAndRun_d", "listRandomBall": [true], "idRandomBallOrBomb": 1})", "'idRandomBallOrBomb'"},
      {"e.json", R"({"name": "HitAndRun_e", "listRandomBall": [true], "length": -5})", "'length'"},
      {"f.json", R"({"listRandomBall": [true]})", "'name'"},
      {"g.json", R"({"name": "HitAndRun_ok", "listRandomBall": [true, false], "timeBallStanding": 1.2})", nullptr},
      {"h.json", R"({"name": "HitAndRun_ok", "listRandomBall": [true]})", "taken"},
  };
  // Each stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the loader reads it.
  for (const Case& c : cases) std::ofstream(dir / c.file) << c.text;
  engine::platform::LogCapture logs;
  const std::vector<game::HitAndRun_CourseData> courses = game::LoadHitAndRunCourses(dir.string());
  // Removed before the checks, since a failing ASSERT leaves the test at once.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(courses.size(), 1u);
  EXPECT_EQ(courses[0].name, "HitAndRun_ok");
  EXPECT_FLOAT_EQ(courses[0].timeBallStanding, 1.2f);
  for (const Case& c : cases) {
    if (c.field == nullptr) continue;
    EXPECT_TRUE(logs.Contains(std::string(c.file) + ": ")) << c.file;
    EXPECT_TRUE(logs.Contains(c.field)) << c.field;
  }
}

}  // namespace
