// The ghost hall: the bosses' entrance and the start that waits for it, whom a boss hunts and
// swings at, the slam that knocks out whoever the hand touches, the clock running out mid-swing,
// the skin set-up, the bots' flight and the hall files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "game/match/effects.h"
#include "tests/game/minigames/ghost_chaser/ghost_fixture.h"

namespace {

using namespace ghost_test;
using engine::platform::LogCapture;
using State = game::GhostChaser_BossManager::State;

// Compares whole lines, so a longer message that merely contains these two letters does not count.
bool SaidOk(const LogCapture& logs) {
  for (const auto& l : logs.lines())
    if (l.text == "Ok") return true;
  return false;
}

// Drops the height, since characters are placed at y 0.05 and route points lie at y 0: from (0, 0,
// 6) to (3, 5, 2) is 5, whatever the 5 in y.
float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// The expected points are SmallHall's two-number points read as x and z: {4, 2} becomes (4, 0, 2).
// One boss uses nodeStartOneBoss and its own side, while two use nodeStartBoss and nodeGoto2Side
// by index, so a change to SmallHall has to be repeated in this table.
TEST_F(HallTest, ALoneBossEndsItsEntranceAtItsOwnPointAndTwoBossesEachAtTheirs) {
  struct Case {
    int bosses;
    std::vector<glm::vec3> intro, side;
  } cases[] = {
      {1, {{0.0f, 0.0f, 6.0f}}, {{4.0f, 0.0f, 2.0f}}},
      {2, {{-3.0f, 0.0f, 6.0f}, {3.0f, 0.0f, 6.0f}}, {{-5.0f, 0.0f, 2.0f}, {5.0f, 0.0f, 2.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bosses);
    // Opened before the load and closed with each pass, so the count of intro lines below covers
    // this case's bosses alone.
    LogCapture logs;
    Load(SmallHall(c.bosses));
    ASSERT_EQ(static_cast<int>(manager->boss.size()), c.bosses);
    for (int i = 0; i < c.bosses; ++i) {
      EXPECT_EQ(Boss(i).state, State::Intro);
      EXPECT_EQ(Boss(i).targetIntro, c.intro[static_cast<std::size_t>(i)]);
      EXPECT_EQ(Boss(i).targetIntro2, c.side[static_cast<std::size_t>(i)]);
    }
    ASSERT_TRUE(UntilIntroDone());
    for (int i = 0; i < c.bosses; ++i) {
      EXPECT_LE(FlatDistance(Boss(i).object().position(), c.intro[static_cast<std::size_t>(i)]), game::GhostChaser_BossManager::kArrived);
      EXPECT_EQ(Boss(i).state, State::Idle);
      // It screamed facing the hall.
      EXPECT_NEAR(Boss(i).object().forward().z, -1.0f, 0.05f);
    }
    EXPECT_EQ(logs.Count("Done Boss Intro"), c.bosses);
    // At the start each walks to its side, then hunts.
    manager->StartGame();
    for (int i = 0; i < c.bosses; ++i) EXPECT_EQ(Boss(i).state, State::GoSide) << i;
    // Sized for the largest case, two bosses; a case with more needs a larger array.
    bool reached[2] = {false, false};
    for (int step = 0; step < 60 * 6; ++step) {
      harness.Step();
      for (int i = 0; i < c.bosses; ++i) {
        // Position and state are read on the first step that shows the side as reached, because
        // the boss leaves that spot once it chases. The latch keeps later steps from measuring it
        // again.
        if (!reached[i] && Boss(i).GoSideState.isCheck) {
          reached[i] = true;
          EXPECT_LE(FlatDistance(Boss(i).object().position(), c.side[static_cast<std::size_t>(i)]),
                    game::GhostChaser_BossManager::kArrived);
          EXPECT_EQ(Boss(i).state, State::Chase);
        }
      }
    }
    for (int i = 0; i < c.bosses; ++i) EXPECT_TRUE(reached[i]) << i;
  }
}

TEST_F(HallTest, TheCameraAndTheStartWaitForEveryBossToFinishItsScream) {
  Load(SmallHall(2));
  game::camFollower* cam = game::camFollower::ins();
  ASSERT_NE(cam, nullptr);
  game::GhostChaser_Map& map = *manager->map;
  EXPECT_FALSE(map.borderUp->activeSelf());
  // The second boss waits further down the corridor: the first screams alone for a while.
  bool sawOneDone = false;
  // The loop ends when the second boss is done or after 900 steps, whichever comes first. The
  // checks inside run only while exactly one boss has finished, so sawOneDone has to prove
  // afterwards that they ran at all.
  for (int i = 0; i < 60 * 15 && !Boss(1).isIntroDone; ++i) {
    harness.Step();
    if (Boss(0).isIntroDone && !Boss(1).isIntroDone) {
      sawOneDone = true;
      EXPECT_EQ(cam->state, 0);
      EXPECT_FALSE(manager->isGameplay_Intro);
      EXPECT_FALSE(map.borderUp->activeSelf());
    }
  }
  EXPECT_TRUE(sawOneDone);
  ASSERT_TRUE(Boss(1).isIntroDone);
  // Both bosses are done here, but the camera and the border are switched by code that has to run
  // once more to notice it.
  harness.Step(2);
  EXPECT_EQ(cam->state, 1);
  EXPECT_TRUE(map.borderUp->activeSelf());
  harness.AdvanceGame(6.0);
  EXPECT_TRUE(manager->isGameplay_Intro);
  // The door closed behind them: both wings turned back across the doorway.
  EXPECT_NEAR(std::abs(map.door_L->localEulerAngles().y), 180.0f, 1.0f);
  // The absolute value accepts 180 and -180 alike, which are the same turn reached from either
  // side.
  EXPECT_NEAR(std::abs(map.door_R->localEulerAngles().y), 180.0f, 1.0f);
}

TEST_F(HallTest, ASlamKnocksOutWhoeverTheHandTouchesAndPuffsSmokeFromThePool) {
  LoadHunting();
  Far(C(0));
  game::Character& bot = C(3);
  PlaceInFront(bot, 2.0f);
  harness.AdvanceGame(0.05);
  EXPECT_EQ(Boss().state, State::Hit);
  EXPECT_EQ(Boss().target.get(), &bot);
  EXPECT_FALSE(Boss().colHandAttack->enabled());
  // Long enough for the whole swing: the hand's collider goes on, knocks the bot out and is off
  // again before the checks below.
  harness.AdvanceGame(1.2);
  EXPECT_FALSE(bot.isAlive);
  // A separate check from isAlive: this one looks the bot up in the manager's listCharAlive, which
  // must drop it too.
  EXPECT_FALSE(Alive(bot));
  EXPECT_EQ(Boss().swings(), 1);
  EXPECT_FALSE(Boss().colHandAttack->enabled());
  // Back on the hunt, for the player.
  EXPECT_EQ(Boss().state, State::Chase);
  EXPECT_EQ(Boss().target.get(), &C(0));
  // Counts active objects under every tag of the pool, so one slam must leave exactly one of them
  // showing. Null entries count as zero.
  int puffs = 0;
  for (const auto& [tag, queue] : game::Brenu_ObjectPooler::instance()->poolDictionary) {
    for (const auto& o : queue) puffs += o && o->activeSelf() ? 1 : 0;
  }
  EXPECT_EQ(puffs, 1);
}

TEST_F(HallTest, OfTwoInReachInOneStepTheBossSwingsOnceAtTheLaterOneInTheList) {
  LoadHunting();
  Far(C(0));
  // Bots 2 and 5 in reach side by side; 5 comes later in the list of the living.
  PlaceInFront(C(2), 1.9f);
  PlaceInFront(C(5), 1.9f);
  // Moving both by 0.8 to opposite sides keeps them equally far from the boss, about 2.06 (the
  // root of 1.9² + 0.8²), so distance cannot decide between them and only the list order can.
  C(5).object().SetPosition(C(5).object().position() + Boss().object().right() * 0.8f);
  C(2).object().SetPosition(C(2).object().position() - Boss().object().right() * 0.8f);
  // A single physics step, so both characters are found in reach within the same step.
  harness.StepPhysics(1);
  EXPECT_EQ(Boss().state, State::Hit);
  EXPECT_EQ(Boss().target.get(), &C(5));
  harness.AdvanceGame(1.2);
  // One slam, not one for each character in reach.
  EXPECT_EQ(Boss().swings(), 1);
}

TEST_F(HallTest, ABossWalksToItsTargetsBodyAndSwingsThereBeforeItTakesThePlayerAgain) {
  LoadHunting();
  game::Character& bot = C(4);
  // Set by hand before the bot dies, so that the boss already has this target when the bot drops
  // out of the living.
  Boss().target = &bot;
  const glm::vec3 body{-4.0f, 0.05f, -3.0f};
  Far(bot, body.x, body.z);
  Far(C(0), 7.0f, 9.0f);
  // Everybody else out of the way, in the far corner.
  for (int i = 1; i < manager->characterCount(); ++i) {
    // Spreads the others along the wall at x 6.5, from z -8.8 for bot 1 to z -3.2 for bot 9,
    // leaving out bot 4, whose body is the goal.
    if (i != 4) Far(C(i), 6.5f, -9.5f + 0.7f * static_cast<float>(i));
  }
  bot.OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  EXPECT_FALSE(Alive(bot));
  int hitsAtBody = 0;
  for (int i = 0; i < 60 * 8 && Boss().swings() == 0; ++i) {
    // One physics step at a time, so the swing is seen while it still has the bot as its target;
    // afterwards the boss turns to the player. The limit of 480 steps ends the loop if no swing is
    // ever counted.
    harness.StepPhysics(1);
    if (Boss().state == State::Hit && Boss().target.get() == &bot) ++hitsAtBody;
  }
  EXPECT_GT(hitsAtBody, 0);
  EXPECT_LT(FlatDistance(Boss().object().position(), bot.object().position()), Boss().rangeAttack + 0.1f);
  harness.AdvanceGame(1.0);
  EXPECT_EQ(Boss().target.get(), &C(0));
}

TEST_F(HallTest, ARevivedBotIsNoLongerHuntedButTheRevivedPlayerIs) {
  LoadHunting();
  game::Character& bot = C(2);
  game::Character& player = C(0);
  bot.OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  player.OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  harness.AdvanceGame(0.1);
  bot.Reborn();
  player.Reborn();
  // Reborn puts neither of them back into listCharAlive. The player is nevertheless hunted below,
  // so the boss must be able to choose him without that list.
  EXPECT_FALSE(Alive(bot));
  EXPECT_FALSE(Alive(player));
  harness.AdvanceGame(2.0);  // down from the revive height, immunity over
  // The revived bot right in front: the boss walks on after the player.
  Far(player, 7.0f, -9.0f);
  // At 1.5 the bot is nearer than the 2.0 at which a living bot is swung at in the slam test, so
  // it is not distance that spares it.
  PlaceInFront(bot, 1.5f);
  harness.StepPhysics(1);
  EXPECT_EQ(Boss().state, State::Chase);
  EXPECT_EQ(Boss().target.get(), &player);
  // The revived player in reach is swung at.
  PlaceInFront(player, 1.8f);
  Far(bot, -7.0f, -9.0f);
  harness.StepPhysics(1);
  EXPECT_EQ(Boss().state, State::Hit);
  EXPECT_EQ(Boss().target.get(), &player);
}

TEST_F(HallTest, WhenTheClockRunsOutMidSwingTheSwingEndsAndTheBossStandsStill) {
  LoadHunting();
  Far(C(0));
  PlaceInFront(C(6), 1.9f);
  harness.AdvanceGame(0.3);
  ASSERT_EQ(Boss().state, State::Hit);
  manager->EndGame();
  // The match ends 0.3 seconds into the swing. Seeing the collider on in one of the next 90 steps
  // shows that the swing runs to its end instead of being cut off.
  bool handOn = false;
  for (int i = 0; i < 90; ++i) {
    harness.Step();
    handOn = handOn || Boss().colHandAttack->enabled();
  }
  EXPECT_TRUE(handOn);
  EXPECT_EQ(Boss().swings(), 1);
  EXPECT_EQ(Boss().state, State::Idle);
  EXPECT_TRUE(Boss().navMeshAgent->isStopped());
  const glm::vec3 stood = Boss().object().position();
  // Within swinging distance on purpose: a boss still hunting would leave Idle at once.
  PlaceInFront(C(0), 1.5f);
  harness.AdvanceGame(2.0);
  EXPECT_EQ(Boss().state, State::Idle);
  EXPECT_LT(glm::distance(Boss().object().position(), stood), 0.05f);
}

TEST_F(HallTest, SettingUpTheSkinAgainKeepsTheModelAndAnotherSkinReplacesIt) {
  Load();
  game::GhostChaser_BossManager& b = Boss();
  // Kept as a bare address and only compared, never read through, because the second set-up
  // replaces the object behind it.
  engine::core::Object* model = &b.bossAnimEvent->object();
  EXPECT_EQ(b.bossAnimEvent->bossSkin, game::BossSkin::Wumbo);
  {
    LogCapture logs;
    b.UpdateBossSkin();
    EXPECT_TRUE(SaidOk(logs));
    EXPECT_EQ(&b.bossAnimEvent->object(), model);
  }
  // A fresh capture, since the "Ok" from the first set-up would otherwise still be found.
  LogCapture logs;
  b.bossSkin = game::BossSkin::Bunny;
  b.UpdateBossSkin();
  EXPECT_FALSE(SaidOk(logs));
  EXPECT_EQ(b.bossAnimEvent->bossSkin, game::BossSkin::Bunny);
  EXPECT_NE(&b.bossAnimEvent->object(), model);
  // The boss has to take over the new model's hand collider; holding on to the old one would leave
  // its slam without the hand now on show.
  EXPECT_EQ(b.colHandAttack.get(), b.bossAnimEvent->colHandAttack.get());
  // The new model's events reach the boss: its entrance still ends.
  EXPECT_TRUE(UntilIntroDone());
}

TEST_F(HallTest, ABotPicksOneWayAwayFromABossAndOnlyAnotherOnceItGotThere) {
  LoadHunting();
  Far(C(0));
  game::AIBot& bot = *C(1).aiBot;
  // With no speed the bot stays where it is put, so its target changes only through the calls made
  // here.
  bot.speed = 0.0f;
  Far(bot, 0.0f, 0.0f);
  Boss().object().SetPosition({3.0f, 0.0f, 0.0f});
  // The agent keeps a position of its own, so it is moved along with the object.
  Boss().navMeshAgent->Warp({3.0f, 0.0f, 0.0f});
  // About 8.5 away from the bot, so it counts as still on its way when the boss threatens it.
  bot.pos_TargetMove = {-6.0f, 0.05f, -6.0f};
  manager->RefreshBotTarget(bot);
  EXPECT_TRUE(manager->isCheck_GhostChaser(bot.idChar));
  EXPECT_EQ(manager->bossNearest(bot.idChar), &Boss());
  const glm::vec3 flight = bot.pos_TargetMove;
  // The second component is the half extent along z, hence half.y against flight.z below.
  const glm::vec2 half = manager->zoneHalf();
  EXPECT_LE(std::abs(flight.x), half.x + 1e-3f);
  EXPECT_LE(std::abs(flight.z), half.y + 1e-3f);
  // Still threatened, still on its way: no second pick.
  manager->RefreshBotTarget(bot);
  EXPECT_EQ(bot.pos_TargetMove, flight);
  // There: a new run target, and the next threat gets a new flight.
  bot.object().SetPosition(flight);
  // Standing on the flight's end counts as arrival, which clears the bot's threatened flag and so
  // allows another pick.
  manager->RefreshBotTarget(bot);
  EXPECT_FALSE(manager->isCheck_GhostChaser(bot.idChar));
}

// Each test writes into a folder named after the process id, so runs side by side do not share
// files. The folder appears with the first Write and is removed after the test.
class HallFileTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dir);
    const auto p = dir / name;
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the path is handed to the loader.
    std::ofstream(p) << text;
    return p.string();
  }
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ghost-halls-" + std::to_string(::getpid()));
};

TEST_F(HallFileTest, AFaultyHallIsLeftOutWithOneLineNamingTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* field;
  } cases[] = {
      {R"({"bosses": [{}]})", "no 'name'"},
      {R"({"name": "h"})", "'bosses' needs one to four bosses"},
      {R"({"name": "h", "bosses": [{"skin": "Dragon"}]})", "'bosses[0].skin' is no boss skin"},
      {R"({"name": "h", "bosses": [{"speed": -2}]})", "'bosses[0].speed'"},
      {R"({"name": "h", "halfX": "wide", "bosses": [{}]})", "'halfX'"},
      {R"({"name": "h", "bosses": [{}, {}], "nodeStartBoss": [[0, 5]], "nodeGoto2Side": [[3, 0], [-3, 0]]})",
       "need a point for each of the 2 bosses"},
      {R"({"name": "h", "bosses": [{}], "pillars": [{"at": [0, 7.5], "size": [2, 2]}]})", "in a pillar"},
      {R"({"name": "h", "bosses": [{"side": [30, 0]}]})", "off the floor"},
  };
  // Every case overwrites the same bad.json and opens its own capture, so exactly one LoadHall
  // line may appear per text. In the sixth case, for example, two bosses have two side points but
  // only one start point, and the message must name the number of bosses.
  for (const Case& c : cases) {
    LogCapture logs;
    const std::string path = Write("bad.json", c.text);
    EXPECT_FALSE(game::ghost_chaser::LoadHall(path).has_value()) << c.text;
    EXPECT_EQ(logs.Count("LoadHall:"), 1) << c.text;
    EXPECT_TRUE(logs.Contains(path)) << c.text;
    EXPECT_TRUE(logs.Contains(c.field)) << c.text << " / " << c.field;
  }
  // The defaults fill a short file: two bosses get their own points.
  const auto h = game::ghost_chaser::LoadHall(Write("ok.json", R"({"name": "h", "bosses": [{}, {"skin": "Bird"}]})"));
  // Stops the test here when the load fails, because the lines below read through the optional.
  ASSERT_TRUE(h.has_value());
  EXPECT_EQ(h->nodeStartBoss.size(), 2u);
  EXPECT_EQ(h->nodeGoto2Side.size(), 2u);
  EXPECT_NE(h->nodeGoto2Side[0], h->nodeGoto2Side[1]);
  EXPECT_EQ(h->bosses[1].skin, game::BossSkin::Bird);
}

// Five ranks with two halls each make ten names, from GhostChaser_r0_m0 to GhostChaser_r4_m1.
// Further halls in the folder do not fail the test.
TEST(HallFiles, EveryShippedHallLoadsAndEveryRankHasTwo) {
  const auto halls = game::ghost_chaser::LoadHalls(game::ghost_chaser::HallsDir());
  for (int r = 0; r < 5; ++r) {
    for (int m = 0; m < 2; ++m) {
      const std::string name = "GhostChaser_r" + std::to_string(r) + "_m" + std::to_string(m);
      EXPECT_TRUE(std::any_of(halls.begin(), halls.end(), [&](const auto& h) { return h.name == name; })) << name;
    }
  }
}

}  // namespace
