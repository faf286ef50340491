// Reaching: a two-bone arm puts its hand on a target, and an interaction reaches, fires its
// impact once, holds until resumed and then returns to the clip.
#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "engine/anim/reach_solver.h"
#include "engine/core/world.h"
#include "engine/runtime/harness.h"

namespace {

using engine::anim::ReachSolver;
using engine::core::Object;

class ReachTest : public ::testing::Test {
 protected:
  ReachTest() : system(harness.engine()) {
    harness.LoadScene("reach", [this](engine::core::World& world) {
      Object& root = world.CreateObject("Boss");
      shoulder = &world.CreateObject("Shoulder", &root);
      shoulder->SetLocalPosition({0, 2, 0});
      elbow = &world.CreateObject("Elbow", shoulder);
      elbow->SetLocalPosition({1, 0, 0});
      hand = &world.CreateObject("Hand", elbow);
      hand->SetLocalPosition({1, 0, 0});
      target = &world.CreateObject("Target");
      solver = &root.AddComponent<ReachSolver>();
      arm = solver->AddEffector("LeftHand", *shoulder, *elbow, *hand, {0, 1, 0});
    });
    harness.Step();
  }

  engine::runtime::Harness harness;
  engine::anim::AnimationSystem system;
  Object *shoulder = nullptr, *elbow = nullptr, *hand = nullptr, *target = nullptr;
  ReachSolver* solver = nullptr;
  int arm = -1;
};

TEST_F(ReachTest, HandReachesReachableTargetsAndPointsAtFarOnes) {
  struct Case {
    glm::vec3 target;
    bool reachable;
  };
  const Case cases[] = {{{1.0f, 1.0f, 0.5f}, true}, {{0.3f, 2.0f, 1.2f}, true}, {{5.0f, 2.0f, 0.0f}, false}};
  for (const Case& c : cases) {
    shoulder->SetLocalRotation(glm::quat(1, 0, 0, 0));
    elbow->SetLocalRotation(glm::quat(1, 0, 0, 0));
    engine::anim::SolveTwoBoneReach(*shoulder, *elbow, *hand, c.target, {0, 1, 0}, 1.0f);
    // The bones keep their lengths.
    EXPECT_NEAR(glm::length(elbow->position() - shoulder->position()), 1.0f, 1e-3f);
    EXPECT_NEAR(glm::length(hand->position() - elbow->position()), 1.0f, 1e-3f);
    if (c.reachable) {
      EXPECT_NEAR(glm::length(hand->position() - c.target), 0.0f, 1e-3f);
    } else {
      const glm::vec3 toTarget = glm::normalize(c.target - shoulder->position());
      EXPECT_NEAR(glm::dot(glm::normalize(hand->position() - shoulder->position()), toTarget), 1.0f, 1e-3f);
    }
  }
}

TEST_F(ReachTest, InteractionFiresItsImpactOnceHoldsAndReturnsWhenResumed) {
  target->SetPosition({1.2f, 0.8f, 0.0f});
  int impacts = 0;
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
  EXPECT_GT(glm::length(hand->position() - target->position()), 0.5f);
  solver->rigWeight = 1.0f;
  harness.Step();
  EXPECT_NEAR(glm::length(hand->position() - target->position()), 0.0f, 3e-3f);
}

}  // namespace
