// The match controller and its contestants through the real loop: the roster set-up, the
// phases, placing and end poses, the hit-effect pool, the player's drag and press rules and
// the bots' rhythm and movement on the navigation mesh.
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "game/match/effects.h"
#include "game/match/indicator.h"
#include "tests/game/match/arena_fixture.h"

namespace {

using game::Char_State;
using game::Minigame;
using match_test::ArenaTest;

// Drives a loaded arena from outside: each test loads it through the fixture, moves physics or
// game time on through the harness, then reads the public state of the manager, the characters and
// the camera. Load must come first, because manager, C(i), player() and bot(i) refer to the loaded
// scene; LoadStarted also takes a function that adjusts the Minigame_Manager for the case at hand.
// Delays are checked from both sides, with one look just before the expected moment and one just
// after. The drag facing in TouchRotateSingle is static and so outlives a scene load.
class MatchTest : public ArenaTest {};

TEST_F(MatchTest, SetUpBuildsTheRosterWithIndicesNamesAndIndicators) {
  Load();
  ASSERT_EQ(manager->characterCount(), 10);
  std::set<std::string> names;
  for (int i = 0; i < 10; ++i) {
    game::Character& c = C(i);
    EXPECT_EQ(c.idChar, i);
    EXPECT_EQ(c.player != nullptr, i == 0);
    ASSERT_TRUE(c.indicator) << i;
    EXPECT_EQ(c.indicator->data.get(), &c);
    EXPECT_EQ(manager->listIndicators[static_cast<std::size_t>(i)].get(), c.indicator.get());
    // Index 0 is the player, so the object name, start node and attack collider are checked for
    // the bots alone.
    if (i > 0) {
      EXPECT_EQ(c.object().name(), "AIBot_" + c.username);
      EXPECT_EQ(c.object().position(), manager->nodes_Start[static_cast<std::size_t>(i)]);
      names.insert(c.username);
      auto* attack = c.modelChar->collider_AttackChar.get();
      ASSERT_NE(attack, nullptr);
    }
  }
  // The set drops duplicates and the player's name is never inserted, so nine entries mean that no
  // two bots share a name.
  EXPECT_EQ(names.size(), 9u);
  EXPECT_FALSE(manager->isGameplay_Start);
}

TEST_F(MatchTest, IntroCameraLandsAfterItsDelayAndOffersTheStart) {
  Load();
  auto* cam = game::camFollower::ins();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->object().localPosition(), cam->localPositionIntroGame);
  // 1.4 s and then 0.2 s bracket the camera's delay: state is still 0 at 1.4 s and 1 at 1.6 s.
  harness.AdvanceGame(1.4);
  EXPECT_EQ(cam->state, 0);
  EXPECT_FALSE(manager->isGameplay_Intro);
  harness.AdvanceGame(0.2);
  EXPECT_EQ(cam->state, 1);
  harness.AdvanceGame(3.0);
  EXPECT_TRUE(manager->isGameplay_Intro);
  // The arena's own starter pressed start once the intro landed.
  EXPECT_TRUE(manager->isGameplay_Start);
  // The start callback is empty once the match has started, so it can't be fired a second time.
  EXPECT_FALSE(static_cast<bool>(cam->actionStartGame));
}

TEST_F(MatchTest, PlacingOrdersTheLivingByProgressAndEndPosesFollowTheRace) {
  LoadStarted();
  // Progress is z = 1 + i, with each character kept in its own lane. Character 9 is furthest at z
  // = 10 but is marked dead below, so 8 leads with top 0, 0 comes last of the nine living with top
  // 8, and 9 gets 100.
  for (int i = 0; i < 10; ++i) C(i).object().SetPosition({C(i).posStart.x, 0.05f, 1.0f + static_cast<float>(i)});
  C(9).isAlive = false;
  harness.StepPhysics(1);
  EXPECT_EQ(C(8).top, 0);
  EXPECT_EQ(C(0).top, 8);
  EXPECT_EQ(C(9).top, 100);
  EXPECT_TRUE(C(8).indicator->obj_Crown1->activeSelf());
  EXPECT_FALSE(C(7).indicator->obj_Crown1->activeSelf());

  // Only character 8 finishes before the end, which gives one case for each pose: finished wins,
  // alive but unfinished loses, dead stays dead.
  C(8).OnTriggerEnter_Finish();
  manager->EndGame();
  manager->EndGame();  // a second end changes nothing
  harness.StepPhysics(2);
  EXPECT_EQ(C(8).state_Apply, Char_State::Win);
  EXPECT_EQ(C(3).state_Apply, Char_State::Lose);
  EXPECT_EQ(C(9).state_Apply, Char_State::Death);
  EXPECT_TRUE(manager->isGameplay_End);
}

TEST_F(MatchTest, PlayerFinishingEndsTheArenaMatchAndTurnsTheCamera) {
  LoadStarted();
  // The finish is reached by position alone; the test doesn't call the finish handler itself.
  player().object().SetPosition({0.0f, 0.05f, 40.0f});
  harness.StepPhysics(3);
  EXPECT_TRUE(player().isFinish);
  EXPECT_TRUE(manager->isGameplay_End);
  EXPECT_EQ(game::camFollower::ins()->state, 4);
}

TEST_F(MatchTest, HitEffectPoolGrowsForSimultaneousHitsAndReusesHiddenOnes) {
  LoadStarted();
  manager->Create_EffectDamaged({0, 1, 5}, C(1));
  // No time passes between the two hits, so the first effect is still showing and the second needs
  // its own entry.
  manager->Create_EffectDamaged({0, 1, 6}, C(2));
  ASSERT_EQ(manager->list_EffectsDamaged.size(), 2u);
  EXPECT_NE(manager->list_EffectsDamaged[0].get(), manager->list_EffectsDamaged[1].get());
  EXPECT_EQ(manager->list_EffectsDamaged[1]->effectBlood->settings.startColor, C(2).modelChar->ColorCur());
  harness.AdvanceGame(0.8);  // both hid themselves
  manager->Create_EffectDamaged({0, 1, 7}, C(3));
  EXPECT_EQ(manager->list_EffectsDamaged.size(), 2u);
  // The third hit takes over entry 0 and moves it to the new point, while the list stays at two.
  EXPECT_EQ(manager->list_EffectsDamaged[0]->object().position(), glm::vec3(0, 1, 7));
}

// --- the player ---

TEST_F(MatchTest, HoldingRunsAlongTheLastDragAndLiftingAfterARunPushes) {
  LoadStarted();
  harness.Press(270, 300);
  // A frame of its own for the press makes the move that follows a drag from (270, 300).
  harness.Step();
  harness.DragTo(370, 300);  // to the right
  harness.StepPhysics(10);
  EXPECT_EQ(player().state_Apply, Char_State::Run);
  const glm::vec3 facing = player().tran_Rotate->forward();
  EXPECT_GT(facing.x, 0.99f);
  const float x0 = player().object().position().x;
  // Holding still keeps the old facing: the player keeps running right.
  harness.StepPhysics(20);
  EXPECT_GT(player().object().position().x, x0 + 1.0f);
  EXPECT_GT(player().tran_Rotate->forward().x, 0.99f);
  harness.Release();
  harness.StepPhysics(1);
  EXPECT_EQ(player().state_Apply, Char_State::Attack);
  // The facing survives the lifted finger.
  EXPECT_EQ(game::TouchRotateSingle::eulerRotation, glm::vec3(100.0f, 0.0f, 0.0f));
}

TEST_F(MatchTest, LiftingWhileIdleDoesNothing) {
  LoadStarted();
  harness.StepPhysics(2);
  ASSERT_EQ(player().state_Apply, Char_State::Idle);
  harness.Press(270, 300);
  // Press and release come with no step between them, so the player has had no chance to run
  // before the lift.
  harness.Release(270, 300);
  harness.StepPhysics(3);
  EXPECT_NE(player().state_Apply, Char_State::Attack);
}

TEST_F(MatchTest, SteeringByMinigame) {
  struct Case {
    Minigame minigame;
    glm::vec2 drag;
    std::function<void(const glm::vec3& facing)> check;
  };
  const Case cases[] = {
      // Downhill drag on the slope turns sideways, never backwards.
      {Minigame::SidestepSlope,
       {60, -200},
       [](const glm::vec3& f) {
         EXPECT_GE(f.z, 0.0f);
         EXPECT_GT(f.x, 0.2f);
       }},
      // Elsewhere the same drag faces backwards.
      {Minigame::None, {60, -200}, [](const glm::vec3& f) { EXPECT_LT(f.z, -0.9f); }},
      // The race ignores the drag.
      {Minigame::WackyRun, {200, 0}, [](const glm::vec3& f) { EXPECT_GT(f.z, 0.99f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(game::MinigameName(c.minigame)));
    // Without this reset, the facing left by the previous case would carry over into the next one.
    game::TouchRotateSingle::ResetFacing();
    LoadStarted([&c](game::Minigame_Manager& m) { m.minigame = c.minigame; });
    harness.Press(270, 500);
    harness.Step();
    // The drag (60, -200) is about 209 long, so followed directly it faces x = 0.29, z = -0.96.
    // That meets the z < -0.9 check for None, while the slope must keep z at 0 or above.
    harness.DragTo(270 + c.drag.x, 500 + c.drag.y);
    harness.StepPhysics(5);
    c.check(player().tran_Rotate->forward());
    harness.Release();
    harness.Step();
  }
}

TEST_F(MatchTest, HitAndRunGivesOneAttackPerPress) {
  LoadStarted([](game::Minigame_Manager& m) { m.minigame = Minigame::HitAndRun; });
  int attacks = 0;
  // Counts entries into Attack, not steps spent in it, by comparing the state before and after
  // each step. Ending the clip every step lets a second attack under the same press show up as a
  // new entry.
  auto count = [&](int steps) {
    for (int i = 0; i < steps; ++i) {
      const Char_State before = player().state_Apply;
      harness.StepPhysics(1);
      if (player().state_Apply == Char_State::Attack && before != Char_State::Attack) ++attacks;
      player().AniEvent_EndAttack();  // the clip ends at once
    }
  };
  harness.Press(270, 300);
  count(30);
  EXPECT_EQ(attacks, 1);
  harness.Release();
  count(3);
  harness.Press(270, 300);
  count(3);
  // One attack from the first press, none from the release and one from the second press.
  EXPECT_EQ(attacks, 2);
}

TEST_F(MatchTest, PlayerDeathContinuesWithAFreeReviveAfterOneAndAHalfSeconds) {
  LoadStarted();
  player().OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  harness.StepPhysics(1);
  EXPECT_EQ(player().state_Apply, Char_State::Death);
  harness.AdvanceGame(1.4);
  EXPECT_FALSE(player().isAlive);
  harness.AdvanceGame(0.2);
  EXPECT_TRUE(player().isAlive);
  EXPECT_GT(player().timeUndying, 0.0f);
}

// --- the bots ---

TEST_F(MatchTest, BotsRunAttackAndIdleInTheirRhythm) {
  LoadStarted([](game::Minigame_Manager& m) {
    // Equal ends leave nothing to chance in the durations, so the order of states can be checked
    // exactly.
    m.timeAI_Run = {0.5f, 0.5f};
    m.timeAI_Idle = {0.3f, 0.3f};
  });
  game::AIBot& b = bot(9);  // the outermost lane, clear of the pit
  std::vector<Char_State> seen;
  for (int i = 0; i < 150; ++i) {
    harness.StepPhysics(1);
    // Stores a state only when it differs from the last one, so seen holds the transitions and not
    // all 150 steps.
    if (seen.empty() || seen.back() != b.state_Apply) seen.push_back(b.state_Apply);
    if (b.state_Apply == Char_State::Attack) b.AniEvent_EndAttack();
  }
  // Idle -> Run -> Attack -> Idle -> Run ...
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(seen[0], Char_State::Idle);
  EXPECT_EQ(seen[1], Char_State::Run);
  EXPECT_EQ(seen[2], Char_State::Attack);
  EXPECT_EQ(seen[3], Char_State::Idle);
  EXPECT_EQ(seen[4], Char_State::Run);
}

TEST_F(MatchTest, BotsWalkTheNavigationMeshTowardsTheFinish) {
  // A run of 6 s outlasts the 4 s watched below.
  LoadStarted([](game::Minigame_Manager& m) { m.timeAI_Run = {6.0f, 6.0f}; });
  harness.AdvanceGame(4.0);
  game::AIBot& b = bot(2);
  // Reads as an implication: a bot in Run must have its agent enabled, while in other states the
  // agent may be off.
  EXPECT_TRUE(b.agent->enabled() || b.state_Apply != Char_State::Run);
  EXPECT_GT(b.object().position().z, 8.0f);
  EXPECT_NEAR(b.object().position().x, b.posStart.x, 1.5f);
}

TEST_F(MatchTest, WackyRunBotsKeepTheirLane) {
  LoadStarted([](game::Minigame_Manager& m) { m.minigame = Minigame::WackyRun; });
  game::AIBot& b = bot(4);
  harness.AdvanceGame(2.0);
  b.object().SetPosition(b.object().position() + glm::vec3(1.0f, 0.0f, 0.0f));  // a push sideways
  // Requests the run directly, so the check doesn't depend on where the bot is in its rhythm.
  b.state_New = Char_State::Run;
  harness.StepPhysics(2);
  // The x is back exactly on the start lane although the bot was moved 1.0 aside, and this happens
  // with the navigation agent off.
  EXPECT_FLOAT_EQ(b.object().position().x, b.posStart.x);
  EXPECT_FALSE(b.agent->enabled());
}

TEST_F(MatchTest, BotWithoutRevivesIsFrozenDeadAfterTwoAndAHalfSeconds) {
  // With no free revives the bot must stay dead; the last 2 s of the test would show a late
  // revive.
  LoadStarted([](game::Minigame_Manager& m) { m.amountAIReviveFree = 0; });
  game::AIBot& b = bot(3);
  b.OnTriggerEnter_Die(game::ColliderKillChar::Smash);
  harness.StepPhysics(1);
  EXPECT_TRUE(b.isAnimationDyning);
  harness.AdvanceGame(2.4);
  EXPECT_TRUE(b.isAnimationDyning);
  harness.AdvanceGame(0.2);
  EXPECT_FALSE(b.isAnimationDyning);
  EXPECT_FALSE(b.isAlive);
  harness.AdvanceGame(2.0);
  EXPECT_FALSE(b.isAlive);
}

}  // namespace

namespace {

TEST_F(MatchTest, IntelligenceRanksAreDistinctStepsFromTheMinimum) {
  Load();
  manager->AssignIntelligence();
  std::set<int> values;
  for (int k = 1; k < 10; ++k) {
    const int v = bot(k).pointIntelligence;
    // Steps are 60 / 10 = 6 apart: rank 1 gives 26, rank 9 gives 74 and rank 10 gives 80. The
    // bounds below admit ten values for nine bots and exclude the bare minimum of 20.
    EXPECT_EQ((v - 20) % 6, 0) << v;  // 20 + 60 * rank / 10
    EXPECT_GE(v, 26);
    EXPECT_LE(v, 80);
    values.insert(v);
  }
  EXPECT_EQ(values.size(), 9u);
}

TEST_F(MatchTest, CoinFallsAtItsSpeedAndTurnsKinematicTwoSecondsAfterItsStart) {
  Load();
  auto& o = harness.world().CreateObject("Coin");
  o.SetPosition({0, 5, 30});
  auto& body = o.AddComponent<engine::physics::Rigidbody>();
  o.AddComponent<engine::physics::SphereCollider>(0.2f);
  auto& coin = o.AddComponent<game::Coin_Behaviour>();
  // The coin gets its body by hand here, before the first step runs.
  coin.rb = &body;
  coin.spdFall = 3.0f;
  harness.StepPhysics(3);
  EXPECT_NEAR(body.velocity().y, -3.0f, 0.25f);
  // The two seconds count from this call, not from the coin's creation: the body is still dynamic
  // after 1.9 s and kinematic after 2.1 s.
  coin.Start_Kine();
  harness.AdvanceGame(1.9);
  EXPECT_FALSE(body.isKinematic());
  harness.AdvanceGame(0.2);
  EXPECT_TRUE(body.isKinematic());
}

}  // namespace
