// Reaching: a two-bone arm puts its hand on a target (within a millimetre) or points straight at
// one out of reach, bending towards its pole; an interaction reaches an object's pose, fires the
// object's events once at the impact, holds until resumed and then returns to the clip.
#include <gtest/gtest.h>

#include "engine/anim/anim_event.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/reach_solver.h"
#include "engine/core/name_hash.h"
#include "engine/core/world.h"
#include "engine/runtime/harness.h"

namespace {

using engine::anim::ReachSolver;
using engine::core::Object;

// Fixture with one arm under "Boss". The constructor builds the scene, adds the animator and then
// the solver, and keeps plain pointers to the objects along with the effector index in `arm`.
// Tests therefore start with the arm registered and one frame already run.
class ReachTest : public ::testing::Test {
 protected:
  ReachTest() : system(harness.engine()) {
    harness.LoadScene("reach", [this](engine::core::World& world) {
      Object& root = world.CreateObject("Boss");
      shoulder = &world.CreateObject("Shoulder", &root);
      // The shoulder sits at (0, 2, 0) and each bone is 1 long along x, so the hand rests at (2,
      // 2, 0) and nothing further than 2 from the shoulder can be touched.
      shoulder->SetLocalPosition({0, 2, 0});
      elbow = &world.CreateObject("Elbow", shoulder);
      elbow->SetLocalPosition({1, 0, 0});
      hand = &world.CreateObject("Hand", elbow);
      hand->SetLocalPosition({1, 0, 0});
      target = &world.CreateObject("Target");
      // A clip that holds the arm in its rest pose, as a model's idle does: every frame starts
      // the solve again from the animation's pose.
      auto controller = std::make_shared<engine::anim::AnimatorController>();
      engine::anim::Clip rest;
      rest.name = "Rest";
      rest.loop = true;
      for (const char* bone : {"Shoulder", "Elbow", "Hand"}) rest.tracks.push_back({bone, -1, {{0.0f, {}}}});
      controller->clips.push_back(rest);
      engine::anim::Layer base;
      base.name = "Base";
      engine::anim::State idle;
      idle.name = "Rest";
      idle.id = engine::core::NameHash("Rest");
      // Index into controller->clips, where "Rest" is the only entry.
      idle.clip = 0;
      base.states.push_back(idle);
      controller->layers.push_back(base);
      controller->Link();
      animator = &root.AddComponent<engine::anim::Animator>(controller);
      solver = &root.AddComponent<ReachSolver>();
      arm = solver->AddEffector("LeftHand", *shoulder, *elbow, *hand, {0, 1, 0});
    });
    // One frame runs before the test body, so first-frame hooks are already behind it.
    harness.Step();
  }

  // Must stay declared before `system`, whose constructor takes harness.engine(); members are
  // built in declaration order.
  engine::runtime::Harness harness;
  engine::anim::AnimationSystem system;
  Object *shoulder = nullptr, *elbow = nullptr, *hand = nullptr, *target = nullptr;
  engine::anim::Animator* animator = nullptr;
  ReachSolver* solver = nullptr;
  int arm = -1;
};

TEST_F(ReachTest, HandReachesReachableTargetsAndApproachesFarOnesAlongTheLine) {
  struct Case {
    glm::vec3 target;
    glm::vec3 pole;
    bool reachable;
  };
  // Distances from the shoulder decide `reachable`. The first target is (1, -1, 0.5) away, length
  // 1.5, and the third is about 1.96 away, so the arm is almost straight. The last two are 5 and
  // about 5.4 away, beyond the arm's 2.
  const Case cases[] = {{{1.0f, 1.0f, 0.5f}, {0, 1, 0}, true},
                        {{0.3f, 2.0f, 1.2f}, {0, 1, 0}, true},
                        {{1.2f, 0.5f, -0.4f}, {0, 0, -1}, true},
                        {{0.05f, 2.0f, 0.1f}, {1, 0, 0}, true},  // folded almost shut
                        {{5.0f, 2.0f, 0.0f}, {0, 1, 0}, false},
                        {{-2.0f, 6.0f, 3.0f}, {0, 0, 1}, false}};
  const glm::vec3 a = shoulder->position();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.target.x << ", " << c.target.y << ", " << c.target.z);
    // The solver is called directly here, with no frame in between to let the clip restore the
    // pose, so each case straightens the arm itself instead of starting from the previous result.
    shoulder->SetLocalRotation(glm::quat(1, 0, 0, 0));
    elbow->SetLocalRotation(glm::quat(1, 0, 0, 0));
    engine::anim::SolveTwoBoneReach(*shoulder, *elbow, *hand, c.target, c.pole, 1.0f);
    // The bones keep their lengths.
    EXPECT_NEAR(glm::length(elbow->position() - a), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hand->position() - elbow->position()), 1.0f, 1e-4f);
    if (c.reachable) {
      EXPECT_LT(glm::length(hand->position() - c.target), 1e-3f);
      // The elbow bends to the pole's side of the line from shoulder to target.
      const glm::vec3 u = glm::normalize(c.target - a);
      // Only the part of the pole at right angles to the line counts, otherwise the elbow's
      // progress along the line would affect the sign. In the first case u is about (0.67, -0.67,
      // 0.33), which turns the pole (0, 1, 0) into about (0.44, 0.56, 0.22).
      const glm::vec3 side = c.pole - u * glm::dot(c.pole, u);
      EXPECT_GT(glm::dot(elbow->position() - a, side), 0.0f);
    } else {
      // Straight along the line to the target, as far as the arm goes.
      const glm::vec3 u = glm::normalize(c.target - a);
      const glm::vec3 h = hand->position() - a;
      // What remains of h after removing its part along u is the hand's sideways distance from the
      // line.
      EXPECT_LT(glm::length(h - u * glm::dot(h, u)), 1e-3f);
      EXPECT_NEAR(glm::dot(h, u), 2.0f, 2e-3f);
    }
  }
}

// Shoulder and target both lie in the plane z = 0, and the pole stands straight out from the
// midpoint between them at z = 3 and then z = -3. The elbow should swing out to about z = 0.7 or
// -0.7. Bending along (0, 1, 0) instead would leave it at z = 0 and fail.
TEST_F(ReachTest, APoleTargetDecidesTheSideTheElbowBendsTo) {
  Object& pole = harness.world().CreateObject("Pole");
  solver->SetPoleTarget(arm, &pole);
  target->SetPosition({1.0f, 1.0f, 0.0f});
  solver->SetRigTarget(arm, target);
  solver->rigWeight = 1.0f;
  for (const float z : {3.0f, -3.0f}) {
    pole.SetPosition({0.5f, 1.5f, z});
    shoulder->SetLocalRotation(glm::quat(1, 0, 0, 0));
    elbow->SetLocalRotation(glm::quat(1, 0, 0, 0));
    harness.Step();
    EXPECT_LT(glm::length(hand->position() - target->position()), 1e-3f);
    // Multiplying by the pole's z makes one check serve both sides: the product is positive only
    // when the signs agree.
    EXPECT_GT(elbow->position().z * z, 0.1f) << "pole at z " << z;
  }
}

// Takes the messages an interaction object sends.
class MessageLog : public engine::core::Component, public engine::anim::AnimEventReceiver {
 public:
  std::vector<std::string> calls;
  bool ReceiveAnimationEvent(const engine::anim::AnimEvent& e) override {
    // Returning false for other names leaves them unrecorded, so `calls` can be compared exactly.
    if (e.function != "OnEndAction") return false;
    calls.emplace_back(e.function);
    return true;
  }
};

TEST_F(ReachTest, AnInteractionObjectsPoseIsReachedAtTheSpeedItsEventsFireAtTheImpactAndItHolds) {
  Object& obj = harness.world().CreateObject("Area");
  obj.SetPosition({1.4f, 0.6f, 0.3f});
  auto& interaction = obj.AddComponent<engine::anim::InteractionObject>();
  // The pose for this hand, and one for another hand that must not be used.
  Object& pose = harness.world().CreateObject("Pose_Left", &obj);
  // Puts the pose at (1.2, 0.7, 0.3), about 1.79 from the shoulder and within reach. The other
  // hand's pose is about 2.25 away and the object's own position just over 2, so aiming at either
  // would fail the distance check below.
  pose.SetLocalPosition({-0.2f, 0.1f, 0.0f});
  pose.SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
  pose.AddComponent<engine::anim::InteractionTarget>().effector = "LeftHand";
  Object& other = harness.world().CreateObject("Pose_Right", &obj);
  other.SetLocalPosition({0.5f, 0.5f, 0.5f});
  other.AddComponent<engine::anim::InteractionTarget>().effector = "RightHand";
  Object& controller = harness.world().CreateObject("Controller");
  auto& log = controller.AddComponent<MessageLog>();
  int heard = 0;
  int phaseAtImpact = -1;
  // An event holds callbacks, then messages as pairs of object and function name, then whether the
  // hand pauses at the impact.
  interaction.events.push_back({{[&] {
                                  ++heard;
                                  phaseAtImpact = static_cast<int>(solver->phase(arm));
                                }},
                                {{&controller, "OnEndAction"}},
                                true});

  // Progress runs from 0 to 1, so reaching takes 1 / 1.5 = 0.67 s and returning 1 / 3 = 0.33 s.
  // The advances below stop on either side of those moments: 0.6 s and 0.75 s going out, 0.2 s and
  // 0.4 s coming back.
  solver->interactionSpeed = 1.5f;
  solver->resetToDefaultsSpeed = 3.0f;
  ASSERT_TRUE(solver->StartInteraction(arm, interaction));
  harness.AdvanceGame(0.6);  // 1.5 per second: not yet there
  EXPECT_EQ(solver->phase(arm), ReachSolver::Phase::Reaching);
  EXPECT_EQ(heard, 0);
  EXPECT_GT(glm::length(hand->position() - pose.position()), 0.05f);
  harness.AdvanceGame(0.15);
  ASSERT_EQ(solver->phase(arm), ReachSolver::Phase::Holding);
  EXPECT_EQ(heard, 1);
  // The phase has to change before the callbacks run, so a listener that asks for it already sees
  // Holding.
  EXPECT_EQ(phaseAtImpact, static_cast<int>(ReachSolver::Phase::Holding));
  EXPECT_EQ(log.calls, std::vector<std::string>{"OnEndAction"});
  EXPECT_LT(glm::length(hand->position() - pose.position()), 1e-3f);
  // A quaternion and its negative are the same rotation, hence the absolute value. 0.9999 allows
  // about 1.6 degrees of difference.
  EXPECT_GT(glm::abs(glm::dot(hand->rotation(), pose.rotation())), 0.9999f) << "the hand takes the pose's turn";

  harness.AdvanceGame(2.0);  // held, nothing fires again
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(solver->IsPaused(arm));
  EXPECT_LT(glm::length(hand->position() - pose.position()), 1e-3f);

  // Busy: a second object waits unless it interrupts.
  Object& next = harness.world().CreateObject("Next");
  next.SetPosition({0.5f, 1.0f, 1.0f});
  auto& second = next.AddComponent<engine::anim::InteractionObject>();
  // The refused start is not queued either: once the hold is resumed, the arm goes back to Idle
  // instead of setting off for `second`.
  EXPECT_FALSE(solver->StartInteraction(arm, second, false));
  solver->ResumeAll();
  harness.AdvanceGame(0.2);
  EXPECT_EQ(solver->phase(arm), ReachSolver::Phase::Returning);
  harness.AdvanceGame(0.2);  // 3 per second back
  EXPECT_EQ(solver->phase(arm), ReachSolver::Phase::Idle);
  EXPECT_FLOAT_EQ(solver->weight(arm), 0.0f);
  EXPECT_EQ(heard, 1);

  // An event that does not pause lets the hand straight back.
  second.events.push_back({{[&] { ++heard; }}, {}, false});
  ASSERT_TRUE(solver->StartInteraction(arm, second));
  // The reach ends after 0.67 s, which leaves about 0.13 s for the way back.
  harness.AdvanceGame(0.8);
  EXPECT_EQ(heard, 2);
  EXPECT_NE(solver->phase(arm), ReachSolver::Phase::Holding);
}

// At 2 per second a reach takes 0.5 s. The first is cut off at 0.3 s, and the next 0.5 s would
// have covered its impact too, so the single entry in `hits` shows that its event was dropped.
TEST_F(ReachTest, StartingAnotherInteractionInterruptsTheOneInProgress) {
  Object& first = harness.world().CreateObject("First");
  first.SetPosition({1.2f, 0.8f, 0.0f});
  auto& a = first.AddComponent<engine::anim::InteractionObject>();
  Object& second = harness.world().CreateObject("Second");
  second.SetPosition({0.4f, 1.0f, 1.2f});
  auto& b = second.AddComponent<engine::anim::InteractionObject>();
  std::vector<std::string> hits;
  a.events.push_back({{[&] { hits.emplace_back("first"); }}, {}, true});
  b.events.push_back({{[&] { hits.emplace_back("second"); }}, {}, true});
  solver->interactionSpeed = 2.0f;
  solver->StartInteraction(arm, a);
  harness.AdvanceGame(0.3);
  solver->StartInteraction(arm, b);
  harness.AdvanceGame(0.5);
  EXPECT_EQ(hits, std::vector<std::string>{"second"});
  // This object has no InteractionTarget children, so the hand goes to the object's own position.
  EXPECT_LT(glm::length(hand->position() - second.position()), 1e-3f);
}

TEST_F(ReachTest, InteractionFiresItsImpactOnceHoldsAndReturnsWhenResumed) {
  target->SetPosition({1.2f, 0.8f, 0.0f});
  int impacts = 0;
  // This overload takes a plain object, with the reach speed, the return speed and the impact
  // callback passed in. Reaching lasts 1 / 2 = 0.5 s and returning 1 / 4 = 0.25 s, and the hand
  // holds in between without any event asking for it.
  solver->StartInteraction(arm, *target, 2.0f, 4.0f, [&] { ++impacts; });
  harness.AdvanceGame(0.25);
  EXPECT_EQ(solver->phase(arm), ReachSolver::Phase::Reaching);
  EXPECT_EQ(impacts, 0);
  harness.AdvanceGame(0.4);
  EXPECT_EQ(solver->phase(arm), ReachSolver::Phase::Holding);
  EXPECT_NEAR(glm::length(hand->position() - target->position()), 0.0f, 3e-3f);
  harness.AdvanceGame(1.0);  // held in place, impact not repeated
  EXPECT_EQ(impacts, 1);
  EXPECT_NEAR(glm::length(hand->position() - target->position()), 0.0f, 3e-3f);

  solver->ResumeAll();
  harness.AdvanceGame(0.3);
  EXPECT_EQ(solver->phase(arm), ReachSolver::Phase::Idle);
  EXPECT_FLOAT_EQ(solver->weight(arm), 0.0f);
}

TEST_F(ReachTest, RigWeightBlendsTowardsTheRigTarget) {
  target->SetPosition({1.0f, 1.0f, 0.0f});
  solver->SetRigTarget(arm, target);
  solver->rigWeight = 0.0f;
  harness.Step();
  // At weight 0 the hand stays in the clip's pose at (2, 2, 0), about 1.41 from the target.
  EXPECT_GT(glm::length(hand->position() - target->position()), 0.5f);
  solver->rigWeight = 0.5f;
  harness.Step();
  const float halfway = glm::length(hand->position() - target->position());
  // Only shows that half weight stops short of the target; the exact path of the blend is left
  // open.
  EXPECT_GT(halfway, 0.05f);
  solver->rigWeight = 1.0f;
  harness.Step();
  EXPECT_LT(glm::length(hand->position() - target->position()), 1e-3f);
}

}  // namespace
