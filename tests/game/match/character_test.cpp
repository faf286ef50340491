// Characters through the real loop: the state table, hits and their recovery, knock-back,
// lethal volumes and immunity, the blink routine, the respawn table, the finish rules and the
// attack volume.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/platform/log.h"
#include "game/match/colliders.h"
#include "game/match/indicator.h"
#include "tests/game/match/arena_fixture.h"

namespace {

using game::Char_State;
using game::ColliderKillChar;
using game::Minigame;
using match_test::ArenaTest;

// Puts characters of the test arena into chosen situations and checks how they answer. A test
// loads the arena first, because the manager and the characters reached through it do not exist
// before that. It then either calls a character's trigger method directly or places a real volume
// in the world, and steps the physics or the game clock. A hit or a death is first a request in
// state_New and becomes state_Apply on a later step, so the number of steps before a check
// matters. Timers such as the recovery, the immunity and the bots' revival are checked shortly
// before or after the moment they run out.
class CharacterTest : public ArenaTest {
 protected:
  // A lethal volume of `kind` around `c`, switched on now.
  void KillVolumeAt(game::Character& c, ColliderKillChar kind) {
    auto& o = harness.world().CreateObject("Hazard");
    // The centre is half a unit above the character's origin, so the 1.5-unit box reaches from
    // 0.25 below that origin to 1.25 above it.
    o.SetPosition(c.object().position() + glm::vec3(0.0f, 0.5f, 0.0f));
    o.AddComponent<engine::physics::BoxCollider>(glm::vec3(1.5f), glm::vec3(0.0f), true);
    // The kind is set before the caller's next physics step, which is when the volume meets the
    // character.
    o.AddComponent<game::Collider_KillChar>().colliderKillChar = kind;
  }
  // Bots left alone: far apart and not driven (the match has not started).
  game::AIBot& Lone(int i) { return bot(i); }
};

// One entry of the state walk: the state to request and the face ids the model must hold
// afterwards. A null param marks a state that is checked by what it leaves switched off.
struct FaceRow {
  Char_State state;
  int brown, eye, lid, mouth;
  const char* param;  // the animation parameter the entry switches on (bool, or F_Speed)
};

// Writes state_New and calls ReloadAnimation() by hand instead of stepping the loop, so each check
// sees exactly one state being entered.
TEST_F(CharacterTest, StateTableEntriesSetFaceAndParameters) {
  Load();
  game::AIBot& b = Lone(1);
  // A real hit records its hitter here. The Damaged row is entered without a hit, so the attacker
  // is filled in beforehand.
  b.charAttacker = &C(2);
  // The rows run in order on the same bot, and no state follows itself, because a request for the
  // applied state would be ignored and the row would check old values.
  const FaceRow rows[] = {
      {Char_State::Win, 4, 0, 0, 2, "B_Win"},   {Char_State::Lose, 0, 0, 2, 0, "B_Lose"},
      {Char_State::Idle, 0, 0, -1, 7, nullptr}, {Char_State::Damaged, 2, 1, -1, 1, "B_Damaged"},
      {Char_State::Idle, 0, 0, -1, 7, nullptr}, {Char_State::Run, 0, 0, -1, 7, "F_Speed"},
  };
  auto& anim = *b.modelChar->animator;
  for (const FaceRow& row : rows) {
    b.state_New = row.state;
    b.ReloadAnimation();
    SCOPED_TRACE(static_cast<int>(row.state));
    EXPECT_EQ(b.state_Apply, row.state);
    EXPECT_EQ(b.modelChar->idBrown, row.brown);
    EXPECT_EQ(b.modelChar->idEye, row.eye);
    EXPECT_EQ(b.modelChar->idLid, row.lid);
    EXPECT_EQ(b.modelChar->idMounth, row.mouth);
    // Run is the one row whose parameter is a number, so it is read with GetFloat and not as a
    // bool.
    if (row.state == Char_State::Run) {
      EXPECT_FLOAT_EQ(anim.GetFloat("F_Speed"), 1.0f);
    } else if (row.state == Char_State::Idle) {
      // Idle has no parameter name, so it must be handled before the last branch, which would pass
      // the null to GetBool. Coming after Damaged, its second row also shows that the bot is not
      // left marked as hurt.
      EXPECT_FLOAT_EQ(anim.GetFloat("F_Speed"), 0.0f);
      EXPECT_FALSE(anim.GetBool("B_Drown"));
      EXPECT_FALSE(b.isDamaged);
    } else {
      EXPECT_TRUE(anim.GetBool(row.param));
    }
  }
  // Requesting the applied state again applies nothing.
  b.modelChar->idBrown = 9;
  // state_New still holds Run from the last row. Had its entry run again, the 9 would have been
  // replaced by Run's brown id, 0.
  b.ReloadAnimation();
  EXPECT_EQ(b.modelChar->idBrown, 9);

  engine::platform::LogCapture log;
  // None differs from the applied Run, so it is not dropped as a repeat; it has no entry of its
  // own and ends in the logged error.
  b.state_New = Char_State::None;
  b.ReloadAnimation();
  EXPECT_TRUE(log.Contains("Lỗi ReloadAnimation() Player:None"));
}

// Uses charAttacker as the witness: an accepted hit stores its hitter there, while a refused one
// leaves the earlier hitter in place.
TEST_F(CharacterTest, AHitIsAcceptedOnceWithinTheRecoveryOfPlayerAndBot) {
  LoadStarted();
  struct Case {
    game::Character* victim;
    double recovery;
  };
  // The player and a bot recover at different speeds, so the same timeline is run once for each
  // with its own length.
  for (const Case& c : {Case{&C(0), 0.65}, Case{&C(1), 0.8}}) {
    game::Character& v = *c.victim;
    game::Character& attacker = C(5);
    v.OnTriggerEnter_Damaged(attacker);
    // The hit is a request until a physics step applies it, so the Damaged state can be asserted
    // after this step and not before.
    harness.StepPhysics(1);
    ASSERT_EQ(v.state_Apply, Char_State::Damaged);
    EXPECT_TRUE(v.isDamaged);
    // A second hitter inside the recovery changes nothing.
    v.OnTriggerEnter_Damaged(C(6));
    EXPECT_EQ(v.charAttacker.get(), &attacker);
    // Stops a tenth short of the recovery: 0.55 s for the player and 0.70 s for the bot. The 0.15
    // s added further down brings them to 0.70 and 0.85 s, just past their 0.65 and 0.8 s.
    harness.AdvanceGame(c.recovery - 0.1);
    EXPECT_TRUE(v.isDamaged);
    v.OnTriggerEnter_Damaged(C(6));
    EXPECT_EQ(v.charAttacker.get(), &attacker);
    harness.AdvanceGame(0.15);
    EXPECT_FALSE(v.isDamaged);
    v.OnTriggerEnter_Damaged(C(6));
    // The same hitter that was refused twice is now accepted, so it was the recovery that kept it
    // out and not who it was.
    EXPECT_EQ(v.charAttacker.get(), &C(6));
  }
  // Never oneself, never the dead.
  game::Character& self = C(3);
  self.OnTriggerEnter_Damaged(self);
  // No step has run since the call, so the request in state_New is the place where an accepted hit
  // would show.
  EXPECT_NE(self.state_New, Char_State::Damaged);
  // The flag is cleared by hand, which tests the refusal without going through a death.
  C(4).isAlive = false;
  C(4).OnTriggerEnter_Damaged(C(3));
  EXPECT_NE(C(4).state_New, Char_State::Damaged);
}

TEST_F(CharacterTest, KnockBackPushesAwayFromTheAttackerForTheFirstTenthOfASecond) {
  LoadStarted();
  game::Character& v = C(1);
  game::Character& a = C(2);
  // A known push speed gives the velocity check below something to be measured against.
  v.speedBack = 5.0f;
  v.OnTriggerEnter_Damaged(a);
  // The entry step starts the knock-back; the next steps push.
  harness.StepPhysics(2);
  EXPECT_TRUE(v.isVelocityDamaged);
  // The unit vector points from the attacker to the victim, so the dot product is the part of the
  // victim's speed that leads away from the attacker. The limit of 2 lies well under the 5 set
  // above: the check is about direction and a real push, not the exact speed.
  const glm::vec3 away = glm::normalize(v.object().position() - a.object().position());
  EXPECT_GT(glm::dot(v.myRigidbody->velocity(), away), 2.0f);
  // 0.12 s is past the push but far inside the bot's 0.8 s recovery, so the two flags must now
  // differ.
  harness.AdvanceGame(0.12);
  EXPECT_FALSE(v.isVelocityDamaged);
  EXPECT_TRUE(v.isDamaged);
}

// Each kind of volume gets a bot of its own, freshly reborn and still immune, so one case's death
// cannot affect the next.
TEST_F(CharacterTest, DuringBlinkingOnlyWaterAndBombsKill) {
  struct Case {
    ColliderKillChar kind;
    bool kills;
  };
  const Case cases[] = {{ColliderKillChar::HorizontalSlice, false},
                        {ColliderKillChar::VerticalSlice, false},
                        {ColliderKillChar::Smash, false},
                        {ColliderKillChar::Water, true},
                        {ColliderKillChar::Bomb, true}};
  LoadStarted([](game::Minigame_Manager& m) { m.amountAIReviveFree = 0; });
  int i = 1;
  for (const Case& c : cases) {
    game::Character& ch = C(i++);
    // Reborn() is called directly on a bot marked dead, which starts its immunity at once without
    // waiting for the bots' own revival.
    ch.isAlive = false;
    ch.Reborn();
    // Without this precondition a slice would kill for want of immunity and the case would say
    // nothing about blinking.
    ASSERT_GT(ch.timeUndying, 0.0f);
    // i has already moved on to the next bot here: bot 1 is placed with i = 2 at x = -6 and bot 5
    // with i = 6 at x = 6. The 3-unit spacing keeps the 1.5-unit volumes, which stay in the world,
    // away from the later bots.
    ch.object().SetPosition({static_cast<float>(i) * 3.0f - 12.0f, 0.05f, 30.0f});
    harness.StepPhysics(1);
    KillVolumeAt(ch, c.kind);
    harness.StepPhysics(2);
    EXPECT_EQ(!ch.isAlive, c.kills) << static_cast<int>(c.kind);
  }
  // Without immunity (-1, as never revived) a slice kills.
  game::Character& fresh = C(7);
  ASSERT_LT(fresh.timeUndying, 0.0f);
  KillVolumeAt(fresh, ColliderKillChar::HorizontalSlice);
  harness.StepPhysics(2);
  EXPECT_FALSE(fresh.isAlive);
  EXPECT_EQ(fresh.colliderKillChar, ColliderKillChar::HorizontalSlice);
}

TEST_F(CharacterTest, BlinkCountsFollowTheImmunity) {
  struct Case {
    Minigame minigame;
    float undying;
    int blinks;
  };
  for (const Case& c : {Case{Minigame::None, 1.25f, 6}, Case{Minigame::WackyRun, 1.5f, 7}}) {
    // The minigame is set before the controller's set-up runs, and each case loads a new arena.
    Load([&c](game::Minigame_Manager& m) { m.minigame = c.minigame; });
    game::Character& ch = C(1);
    ch.isAlive = false;
    ch.Reborn();
    EXPECT_FLOAT_EQ(ch.timeUndying, c.undying);
    // 2.5 s is longer than both immunities, so the blinking has ended when its count is read.
    harness.AdvanceGame(2.5);
    EXPECT_EQ(ch.blinkCount(), c.blinks);
    EXPECT_LT(ch.timeUndying, 0.0f);
    // The countdown must stop soon after it passes zero. One that ran on with the game clock would
    // stand near -1.25 or -1.0 by now.
    EXPECT_GT(ch.timeUndying, -0.25f);
    // Whether the count was even or odd, the model must be left visible.
    EXPECT_TRUE(ch.modelChar->obj_Animation->activeSelf());
  }
}

TEST_F(CharacterTest, RespawnPositionsByMinigame) {
  // check receives the starting place, the place just before the rebirth and the place after it,
  // since the minigames build the new position from different ones of these.
  struct Case {
    Minigame minigame;
    bool passedCheckpoint;
    std::function<void(const glm::vec3& start, const glm::vec3& before, const glm::vec3& at)> check;
    float undying;
  };
  const glm::vec3 checkpoint{0.0f, 0.0f, 20.0f};  // the arena's checkpoint 0
  // In the lambdas s is the start, b the place before and p the place after. A passed checkpoint
  // in WackyRun replaces just the depth: the start's x is kept, the height is 10 and z becomes 20.
  const Case cases[] = {
      {Minigame::WackyRun, true, [&](auto s, auto, auto p) { EXPECT_EQ(p, glm::vec3(s.x, 10.0f, checkpoint.z)); },
       1.5f},
      {Minigame::WackyRun, false, [](auto s, auto, auto p) { EXPECT_EQ(p, glm::vec3(s.x, 10.0f, s.z)); }, 1.5f},
      {Minigame::SnakeBlock, false,
       [](auto s, auto, auto p) {
         // This position is drawn at random, so its range is checked instead of a fixed value:
         // offsets from the start run from -20 to 19 on both ground axes, and the x offset must be
         // a whole number.
         EXPECT_FLOAT_EQ(p.y, 10.0f);
         EXPECT_GE(p.x - s.x, -20.0f);
         EXPECT_LE(p.x - s.x, 19.0f);
         EXPECT_GE(p.z - s.z, -20.0f);
         EXPECT_LE(p.z - s.z, 19.0f);
         EXPECT_FLOAT_EQ(p.x - s.x, std::round(p.x - s.x));
       },
       1.25f},
      {Minigame::HitAndRun, false, [](auto, auto b, auto p) { EXPECT_EQ(p, b); }, -1.0f},
      {Minigame::SidestepSlope, false, [](auto, auto b, auto p) { EXPECT_EQ(p, b + glm::vec3(0, 15, 0)); }, 1.25f},
      {Minigame::SkewerScurry, false, [](auto s, auto, auto p) { EXPECT_EQ(p, glm::vec3(s.x, 5.0f, s.z)); }, 1.25f},
      {Minigame::Slither, false, [](auto s, auto, auto p) { EXPECT_EQ(p, glm::vec3(s.x, 10.0f, s.z)); }, 1.25f},
      {Minigame::None, false, [](auto, auto, auto p) { EXPECT_EQ(p, glm::vec3(0.0f)); }, 1.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(game::MinigameName(c.minigame)));
    Load([&c](game::Minigame_Manager& m) { m.minigame = c.minigame; });
    game::Character& ch = C(3);
    ch.idCheckpoint = c.passedCheckpoint ? 0 : -1;
    // Moves the bot off its start, so a rebirth at the start and one on the spot give different
    // positions.
    ch.object().SetPosition(ch.posStart + glm::vec3(0.5f, 0.0f, 7.0f));
    const glm::vec3 before = ch.object().position();
    ch.isAlive = false;
    ch.Reborn();
    c.check(ch.posStart, before, ch.object().position());
    // HitAndRun's -1 is the value of a character that was never revived: it comes back without
    // immunity.
    EXPECT_FLOAT_EQ(ch.timeUndying, c.undying);
    EXPECT_EQ(ch.colliderKillChar, ColliderKillChar::None);
  }
}

// Follows one crushed and one drowned bot from death to revival, where both must end in the same
// living state.
TEST_F(CharacterTest, DeathAndReviveSwapModelsExceptForADrowning) {
  LoadStarted([](game::Minigame_Manager& m) { m.amountAIReviveFree = 5; });
  game::AIBot& sliced = bot(1);
  sliced.OnTriggerEnter_Die(ColliderKillChar::Smash);
  harness.StepPhysics(1);
  EXPECT_EQ(sliced.state_Apply, Char_State::Death);
  EXPECT_FALSE(sliced.modelChar->obj_Animation->activeSelf());
  EXPECT_TRUE(sliced.modelChar->obj_Death->activeSelf());
  // A kinematic body is not moved by forces or gravity, so the dead character stays where it fell.
  EXPECT_TRUE(sliced.myRigidbody->isKinematic());
  EXPECT_FALSE(sliced.indicator->object().activeSelf());
  // A later lethal volume does not change how the death is presented.
  sliced.OnTriggerEnter_Die(ColliderKillChar::Water);
  EXPECT_EQ(sliced.colliderKillChar, ColliderKillChar::Smash);

  game::AIBot& drowned = bot(2);
  drowned.OnTriggerEnter_Die(ColliderKillChar::Water);
  harness.StepPhysics(1);
  // The drowning is played by the animator, so the animated model has to stay on.
  EXPECT_TRUE(drowned.modelChar->obj_Animation->activeSelf());
  EXPECT_TRUE(drowned.modelChar->animator->GetBool("B_Drown"));

  // Bots revive after 2 s with one revive fewer.
  harness.AdvanceGame(2.1);
  for (game::AIBot* b : {&sliced, &drowned}) {
    EXPECT_TRUE(b->isAlive);
    // Five free revives less one. The second lethal volume that touched the crushed bot while it
    // was dead did not cost it another.
    EXPECT_EQ(b->amountRevive, 4);
    EXPECT_FALSE(b->modelChar->obj_Death->activeSelf());
    EXPECT_FALSE(b->modelChar->animator->GetBool("B_Drown"));
    EXPECT_TRUE(b->indicator->object().activeSelf());
  }
}

TEST_F(CharacterTest, FinishRules) {
  LoadStarted();
  game::Character& first = C(4);
  game::Character& second = C(2);
  game::Character& dead = C(3);
  dead.isAlive = false;
  dead.OnTriggerEnter_Finish();
  EXPECT_FALSE(dead.isFinish);
  // A dead character on the line must not count as the first finisher either.
  EXPECT_FALSE(manager->hasCharFinishLine);
  // Through the real finish line.
  first.object().SetPosition({first.posStart.x, 0.05f, 40.0f});
  harness.StepPhysics(2);
  second.OnTriggerEnter_Finish();
  // Finishing again must neither add a second entry nor move the first one, so the list stays at
  // two names in order of arrival.
  first.OnTriggerEnter_Finish();
  ASSERT_EQ(manager->listCharsWon.size(), 2u);
  EXPECT_EQ(manager->listCharsWon[0].get(), &first);
  EXPECT_EQ(manager->listCharsWon[1].get(), &second);
  EXPECT_TRUE(manager->hasCharFinishLine);
}

// Calls the animation's event by hand, so the volume's short life can be timed without playing an
// attack.
TEST_F(CharacterTest, AttackVolumeHurtsOnceAndSwitchesItselfOff) {
  Load([](game::Minigame_Manager& m) { m.minigame = Minigame::None; });
  manager->StartGame();
  game::Character& attacker = C(1);
  game::Character& victim = C(2);
  // Face the victim, one step away.
  victim.object().SetPosition(attacker.object().position() + glm::vec3(0.0f, 0.0f, 0.7f));
  harness.StepPhysics(1);
  attacker.AniEvent_ApplyDamage();
  EXPECT_TRUE(attacker.modelChar->obj_AttackVolume->activeSelf());
  harness.StepPhysics(2);
  // Depending on the step in which the volumes met, the hit may still be a request or already be
  // applied; both count.
  EXPECT_EQ(victim.state_New == Char_State::Damaged || victim.state_Apply == Char_State::Damaged, true);
  EXPECT_EQ(victim.charAttacker.get(), &attacker);
  harness.AdvanceGame(0.15);
  EXPECT_FALSE(attacker.modelChar->obj_AttackVolume->activeSelf());

  // The race's lunge hurts nobody.
  manager->minigame = Minigame::WackyRun;
  // The minigame is read at the moment of the event, so changing it in a running match is enough
  // to keep the volume off.
  attacker.AniEvent_ApplyDamage();
  EXPECT_FALSE(attacker.modelChar->obj_AttackVolume->activeSelf());
}

TEST_F(CharacterTest, GroundTestCastsDownTwoUnits) {
  Load();
  game::Character& c = C(1);
  EXPECT_TRUE(c.IsGrounded());
  c.object().SetPosition(c.object().position() + glm::vec3(0.0f, 1.8f, 0.0f));
  harness.StepPhysics(1);
  // Sets the height outright, because the character may have dropped during the step before. At
  // 2.5 the floor is out of reach.
  c.object().SetPosition({c.object().position().x, 2.5f, c.object().position().z});
  EXPECT_FALSE(c.IsGrounded());
  // From the same height the slope's minigame still finds the floor, so its reach must be longer.
  manager->minigame = Minigame::SidestepSlope;
  EXPECT_TRUE(c.IsGrounded());
}

}  // namespace

namespace {

TEST_F(CharacterTest, VolumesForAttacksAndTheCamera) {
  LoadStarted();
  game::Character& a = C(9);
  // A spot of its own, so that the bomb meets no other character.
  a.object().SetPosition({5.0f, 0.05f, 30.0f});
  harness.StepPhysics(1);
  // A bomb reacts to the attack volume: the attacker dies, then the bomb's action runs.
  auto& bomb = harness.world().CreateObject("Bomb");
  bomb.SetPosition(a.modelChar->obj_AttackVolume->position());
  bomb.AddComponent<engine::physics::BoxCollider>(glm::vec3(0.6f), glm::vec3(0.0f), true);
  auto& kill = bomb.AddComponent<game::Collider_KillChar>();
  kill.colliderKillChar = ColliderKillChar::Bomb;
  // This flag makes the bomb answer to an attack volume, and the character who swung it is the one
  // who dies.
  kill.isGetComponent_Collider_AttackChar = true;
  int actions = 0;
  kill.action = [&actions] { ++actions; };
  harness.StepPhysics(1);
  EXPECT_TRUE(a.isAlive);  // the body alone does not set it off
  a.AniEvent_ApplyDamage();
  harness.StepPhysics(2);
  EXPECT_FALSE(a.isAlive);
  EXPECT_EQ(a.colliderKillChar, ColliderKillChar::Bomb);
  // The volumes had two steps to meet, yet the action ran a single time.
  EXPECT_EQ(actions, 1);

  // A camera volume answers the living player only.
  auto& cam = harness.world().CreateObject("CameraVolume");
  cam.SetPosition(C(1).object().position() + glm::vec3(0, 0.5f, 0));
  cam.AddComponent<engine::physics::BoxCollider>(glm::vec3(1.0f), glm::vec3(0.0f), true);
  // The volume stands round a living bot first, which must leave the camera's state alone.
  cam.AddComponent<game::Collider_ChangeCamera>().idStateCamera = 3;
  harness.StepPhysics(2);
  EXPECT_NE(game::camFollower::ins()->state, 3);
  // Uses the volume's position, lowered by the half unit it was raised, because the bot it was
  // placed round may have moved on.
  player().object().SetPosition(cam.position() - glm::vec3(0, 0.5f, 0));
  harness.StepPhysics(2);
  EXPECT_EQ(game::camFollower::ins()->state, 3);
}

}  // namespace
