// The uphill dodge in a headless engine with its own physics, navigation and animation: the
// player, its camera rig and a slope's template, without screens or managers. Slopes are given
// as data, so each test writes the small slope it needs.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animation_system.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/harness.h"
#include "engine/tween/tween_system.h"
#include "game/core/model_char.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/colliders.h"
#include "game/match/match_scene.h"
#include "game/match/player.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/sidestep_slope/sidestep_slope_data.h"
#include "game/minigames/sidestep_slope/sidestep_slope_manager.h"
#include "game/minigames/sidestep_slope/sidestep_slope_map.h"

namespace {

using game::Char_State;
using game::SidestepSlope_Data;
using game::SidestepSlope_Manager;
using game::SidestepSlope_Map;

const game::ModelCharSources& Sources() {
  // Sources stores the palette's address, and each world is given the address of the sources, so
  // both are statics that outlast the scenes.
  static const std::vector<glm::vec4> palette(12, glm::vec4(0.8f, 0.4f, 0.3f, 1.0f));
  static const game::ModelCharSources s = [] {
    game::ModelCharSources src;
    src.listColorsChar = &palette;
    src.wornInSave = [] { return game::WornSkins{}; };
    src.minigameCur = [] { return game::Minigame::SidestepSlope; };
    return src;
  }();
  return s;
}

// A short slope with two rock shapes.
SidestepSlope_Data ShortSlope() {
  SidestepSlope_Data d;
  d.name = "SidestepSlope_test";
  d.length = 40.0f;
  d.angle = 10.0f;
  // The second-to-last waypoint, 42, is the throw point and lies past the finish at 40.
  d.waypoints = {15.0f, 30.0f, 42.0f, 48.0f};
  d.periodThrow = 0.5f;
  // Two shapes are the fewest that let the pool test see the template index go round.
  d.rocks = {{0.8f, 4, {0.3f, 0.3f, 0.3f}}, {1.0f, 5, {0.3f, 0.3f, 0.3f}}};
  return d;
}

class SlopeTest : public ::testing::Test {
 protected:
  SlopeTest() : harness(11) {
    engine::nav::NavMeshSettings nav;
    nav.agentRadius = 0.35f;
    nav.agentHeight = 1.2f;
    physics = std::make_unique<engine::physics::PhysicsWorld>(harness.engine());
    navigation = std::make_unique<engine::nav::Navigation>(harness.engine(), nav);
    animation = std::make_unique<engine::anim::AnimationSystem>(harness.engine());
  }
  // The facing is reset through a static call, since it could otherwise carry over into the next
  // test in the process.
  ~SlopeTest() override { game::TouchRotateSingle::ResetFacing(); }

  void Load(const SidestepSlope_Data& d = ShortSlope()) {
    harness.LoadScene("slope", [this, d](engine::core::World& w) {
      w.Provide<game::ModelCharSources>(const_cast<game::ModelCharSources*>(&Sources()));
      game::Player& player = game::BuildPlayer(w, {0.0f, 0.05f, 0.0f});
      game::BuildCameraRig(w, player.object());
      engine::core::Object& map = w.Instantiate(game::SidestepSlopeTemplate(d));
      manager = map.GetComponent<SidestepSlope_Manager>();
      // The player goes in first, so character(0) is the player and the bots follow from 1.
      manager->listChars.emplace_back(&player);
      w.CreateObject("TouchRotateSingle").AddComponent<game::TouchRotateSingle>();
    });
    // The first frame makes the first throw, so listRocks[0] exists once Load returns. Loading
    // again replaces the scene, so references into the earlier one must not be used afterwards.
    harness.Step();
  }
  void LoadStarted(const SidestepSlope_Data& d = ShortSlope()) {
    Load(d);
    manager->StartGame();
  }
  SidestepSlope_Map& thrower() { return *manager->sidestepSlope_Map; }
  game::Character& C(int i) { return *manager->character(i); }

  // Declared first, so the engine exists before the systems built on it and is destroyed after
  // them.
  engine::runtime::Harness harness;
  engine::tween::TweenSystem tweens{harness.engine()};
  std::unique_ptr<engine::physics::PhysicsWorld> physics;
  std::unique_ptr<engine::nav::Navigation> navigation;
  std::unique_ptr<engine::anim::AnimationSystem> animation;
  SidestepSlope_Manager* manager = nullptr;
};

TEST_F(SlopeTest, RocksFlyFromTheMapsFirstFrameBeforeTheStartTap) {
  Load();
  ASSERT_FALSE(manager->isGameplay_Start);
  EXPECT_EQ(thrower().activeRocks(), 1);
  const glm::vec3 at = thrower().listRocks[0]->object().position();
  EXPECT_GT(at.z, game::kSidestepStartZ + 35.0f) << "thrown from the top, above the second-to-last waypoint";
  // Throws fall at 0, 0.5, 1.0 and 1.5 s, so 1.6 s holds four.
  harness.AdvanceGame(1.6);
  EXPECT_FALSE(manager->isGameplay_Start);
  EXPECT_EQ(thrower().activeRocks(), 4) << "one every half second, still before the start";
}

TEST_F(SlopeTest, PoolGrowsOnlyWhenEveryRockIsInFlight) {
  Load();
  harness.AdvanceGame(1.1);  // throws at 0, 0.5 and 1.0 s
  SidestepSlope_Map& map = thrower();
  // Three throws with no rock put away take three rocks. With two templates the index goes 1, 0,
  // 1, which is the value checked below.
  ASSERT_EQ(map.listRocks.size(), 3u);
  EXPECT_EQ(map.activeRocks(), 3);
  // The templates are copied in turn.
  EXPECT_EQ(map.idPrefabRocks, 1);
  // One rock put away: the next throw takes it instead of making a new one.
  game::SidestepSlope_Rock* parked = map.listRocks[1].get();
  // Being inactive is what marks a rock as free to throw again.
  parked->object().SetActive(false);
  EXPECT_EQ(map.Throw(), parked);
  EXPECT_EQ(map.listRocks.size(), 3u);
  EXPECT_EQ(parked->object().localScale(), glm::vec3(1.0f));
  // All in flight again: the pool grows by one.
  game::SidestepSlope_Rock* made = map.Throw();
  EXPECT_EQ(map.listRocks.size(), 4u);
  EXPECT_EQ(map.listRocks.back().get(), made);
}

TEST_F(SlopeTest, SidewaysThrowSpeedStepsAndWrapsInItsRange) {
  struct Case {
    std::pair<float, float> range;
    std::vector<float> speeds;
  };
  // The lists follow a step of 5 that falls back to the low end once it would pass the high one.
  // For -2.5..5: 5, then 10 is too far, so -2.5, then 2.5, then 7.5 is too far, so -2.5 again. The
  // high end itself is allowed.
  const Case cases[] = {
      {{-2.5f, 5.0f}, {5.0f, -2.5f, 2.5f, -2.5f, 2.5f}},
      {{-5.0f, 5.0f}, {5.0f, -5.0f, 0.0f, 5.0f, -5.0f}},
  };
  for (const Case& c : cases) {
    SidestepSlope_Data d = ShortSlope();
    d.speedX = c.range;
    // With 10 s between throws the timer adds none of its own, and each later step comes from a
    // Throw call below.
    d.periodThrow = 10.0f;
    Load(d);
    SidestepSlope_Map& map = thrower();
    std::vector<float> got{map.speedXThrow};  // the first throw ran on the first frame
    for (std::size_t i = 1; i < c.speeds.size(); ++i) {
      map.Throw();
      got.push_back(map.speedXThrow);
    }
    EXPECT_EQ(got, c.speeds) << "range " << c.range.first << ".." << c.range.second;
  }
}

TEST_F(SlopeTest, RocksRollDownAtTheirSpeedThenShrinkAndArePutAway) {
  Load();
  SidestepSlope_Map& map = thrower();
  game::SidestepSlope_Rock& rock = *map.listRocks[0];
  // Held at its speed down the slope, whatever gravity would add (the step's contacts and drag
  // act after the thrower sets it).
  harness.StepPhysics(60);
  EXPECT_NEAR(rock.rigid->velocity().z, map.velocityZMin, 0.25f);
  // Just above the shrink line: still full size.
  auto place = [&](float z) {
    // Moves the rock, then runs one physics step so that the line checks see the new z. The rock
    // may roll a little further down in that step, which the half unit of room above the shrink
    // line allows for.
    rock.object().SetPosition({0.0f, 2.0f, z});
    harness.StepPhysics(1);
  };
  place(map.minPositionZ_Shrink + 0.5f);
  EXPECT_EQ(rock.object().localScale().x, 1.0f);
  place(map.minPositionZ_Shrink - 0.1f);
  // 0.2 s outlasts the 0.15 s shrink. Shrinking leaves the rock active; crossing the lower line is
  // what puts it away.
  harness.AdvanceGame(0.2);
  EXPECT_TRUE(rock.object().activeSelf());
  EXPECT_NEAR(rock.object().localScale().x, 0.01f, 1e-3f) << "shrunk over 0.15 s";
  place(map.minPositionZ_Disable - 0.1f);
  EXPECT_FALSE(rock.object().activeSelf()) << "put away below the second line";
}

TEST_F(SlopeTest, ARockKillsWithItsKindAndSparesAnImmuneRunner) {
  struct Case {
    float timeUndying;
    bool dies;
  };
  for (const Case c : {Case{-1.0f, true}, Case{0.6f, false}}) {
    SidestepSlope_Data d = ShortSlope();
    // Leaves a single rock in flight, so no other one can reach the runner.
    d.periodThrow = 10.0f;
    LoadStarted(d);
    game::Character& runner = C(1);
    runner.timeUndying = c.timeUndying;
    game::SidestepSlope_Rock& rock = *thrower().listRocks[0];
    const glm::vec3 at = runner.object().position();
    // The rock is put 0.9 up and 0.4 uphill from the runner's position, about 0.98 away, so that
    // contact comes within the three steps and before 0.6 s of immunity could run out.
    rock.object().SetPosition(at + glm::vec3(0.0f, 0.9f, 0.4f));
    harness.StepPhysics(3);
    EXPECT_EQ(!runner.isAlive, c.dies) << "immunity " << c.timeUndying;
    EXPECT_EQ(runner.colliderKillChar, c.dies ? game::ColliderKillChar::Smash : game::ColliderKillChar::None);
  }
}

TEST_F(SlopeTest, ADownwardDragTurnsThePlayerSidewaysNeverDownhill) {
  LoadStarted();
  game::Character& player = C(0);
  const glm::vec3 from = player.object().position();
  harness.Press(270.0f, 480.0f);
  // The press gets a frame of its own, so the drag starts from a known point.
  harness.Step();
  // From (270, 480) to (400, 380) is 130 right and 100 down, a screen direction of about (0.79,
  // -0.61). Its x alone would pass the 0.7 check; the z check is what shows that the downhill part
  // was dropped.
  harness.DragTo(400.0f, 380.0f);  // down and to the right
  harness.StepPhysics(40);
  ASSERT_EQ(player.state_Apply, Char_State::Run);
  const glm::vec3 facing = player.tran_Rotate->forward();
  EXPECT_GT(facing.x, 0.7f) << "turned towards the drag's side";
  EXPECT_GE(facing.z, 0.0f) << "never down the slope";
  const glm::vec3 to = player.object().position();
  EXPECT_GT(to.x - from.x, 2.0f);
  EXPECT_GE(to.z, from.z - 0.05f);
  // Kept on the slope's surface while it moved.
  EXPECT_NEAR(to.y, manager->SurfaceHeight(to.z), 0.15f);
}

TEST_F(SlopeTest, BotsWalkTheirLaneAndKeepTheLastWaypoint) {
  LoadStarted();
  game::AIBot& bot = *C(1).aiBot;
  EXPECT_EQ(bot.idBlockTarget, 0);
  EXPECT_FLOAT_EQ(bot.pos_TargetMove.x, bot.posStart.x * 1.5f) << "its own lane";
  EXPECT_FLOAT_EQ(bot.pos_TargetMove.z, manager->listTargetMove[0]->position().z);
  const int last = static_cast<int>(manager->listTargetMove.size()) - 1;
  // Standing at the final waypoint, the refresh keeps it.
  bot.idBlockTarget = last;
  bot.pos_TargetMove = manager->LaneTarget(bot.posStart, last);
  bot.object().SetPosition(bot.pos_TargetMove);
  // No waypoint follows the last, so an advance here would run off the list. Three refreshes show
  // that the target stays settled and does not just survive one call.
  for (int i = 0; i < 3; ++i) manager->RefreshBotTarget(bot);
  EXPECT_EQ(bot.idBlockTarget, last);
  EXPECT_EQ(bot.pos_TargetMove, manager->LaneTarget(bot.posStart, last));
  // Within reach of waypoint 0, it heads for waypoint 1.
  bot.idBlockTarget = 0;
  bot.pos_TargetMove = manager->LaneTarget(bot.posStart, 0);
  // One unit short of the waypoint already counts as reached, so the bot moves on without standing
  // on it.
  bot.object().SetPosition(bot.pos_TargetMove + glm::vec3(0.0f, 0.0f, -1.0f));
  manager->RefreshBotTarget(bot);
  EXPECT_EQ(bot.idBlockTarget, 1);
}

TEST_F(SlopeTest, AReviveLiftsTheCharacterWhereItFellWithImmunity) {
  LoadStarted();
  game::Character& c = C(2);
  c.OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  harness.StepPhysics(1);
  // Read after the death step, so the lift is measured from where the body lies.
  const glm::vec3 at = c.object().position();
  c.Reborn();
  EXPECT_TRUE(c.isAlive);
  EXPECT_NEAR(c.object().position().y, at.y + 15.0f * game::kSidestepScale, 1e-4f);
  EXPECT_FLOAT_EQ(c.object().position().z, at.z);
  EXPECT_FLOAT_EQ(c.timeUndying, 1.25f);
}

}  // namespace
