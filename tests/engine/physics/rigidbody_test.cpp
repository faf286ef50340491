/*
 * Checks rigid bodies by building a small scene, running a counted number of physics steps and
 * comparing positions and velocities with figures worked out by hand. A step lasts 0.02 s, so 50
 * steps make one second and a speed of 5 is a move of 0.1 a step. Components change a body either
 * through its Rigidbody or by writing the object's transform, and the tests pin down how the two
 * mix. Tolerances are loose where contacts settle and tight where plain arithmetic decides.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/log.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Overwrites the body's velocity in its physics step hook. The object needs a Rigidbody before the
// first step, because the pointer is used unchecked.
class SetsVelocity : public Component {
 public:
  explicit SetsVelocity(glm::vec3 v) : v(v) {}
  glm::vec3 v;
  void OnPhysicsStep() override { object().GetComponent<Rigidbody>()->SetVelocity(v); }
};

TEST_F(PhysicsTest, BodyFallsOntoBoxAndRests) {
  Floor();
  Object& box = Make("box", {0, 6, 0});
  auto& body = box.AddComponent<Rigidbody>();
  box.AddComponent<BoxCollider>(glm::vec3(1.0f));
  // Starts above any height the box can reach, so the first step replaces it. Sampling after each
  // step catches a dip that the final resting height would hide.
  float lowest = 100.0f;
  for (int i = 0; i < 150; ++i) {
    h.StepPhysics(1);
    lowest = std::min(lowest, box.position().y);
  }
  // Half the height of a box of size 1 whose underside lies on the floor at y = 0.
  EXPECT_NEAR(box.position().y, 0.5f, 0.03f);
  EXPECT_GT(lowest, 0.3f) << "it sank into the floor on the way down";
  EXPECT_NEAR(glm::length(body.velocity()), 0.0f, 0.05f);
  EXPECT_NEAR(box.position().x, 0.0f, 1e-3f);
}

TEST_F(PhysicsTest, VelocitySetEveryStepMovesTheExpectedDistance) {
  Object& o = Make("body", {0, 10, 0});
  o.AddComponent<Rigidbody>().SetUseGravity(false);
  o.AddComponent<SphereCollider>(0.5f);
  o.AddComponent<SetsVelocity>(glm::vec3(3, 0, -1.5f));
  h.StepPhysics(50);  // one second
  // 3 units a second for one second; z works the same way with -1.5. Gravity is off, so y must not
  // drift at all.
  EXPECT_NEAR(o.position().x, 3.0f, 1e-3f);
  EXPECT_NEAR(o.position().z, -1.5f, 1e-3f);
  EXPECT_NEAR(o.position().y, 10.0f, 1e-4f);
}

TEST_F(PhysicsTest, CharacterMovedByTransformWritesSlidesOnTheFloorUpright) {
  Floor();
  Object& c = Make("character", {0, 0.05f, 0});
  auto& body = c.AddComponent<Rigidbody>();
  body.SetFreezeRotation(true);
  // The centre is 1 above the object's origin and the capsule is 2 high, so its lowest point is
  // the origin itself. Standing on the floor therefore reads as y = 0.
  c.AddComponent<CapsuleCollider>(0.5f, 2.0f, glm::vec3(0, 1, 0));
  c.AddComponent<Mover>(glm::vec3(0.1f, 0, 0));  // 5 units a second
  h.StepPhysics(100);
  // 100 steps of 0.1 each. A body held back by friction, or stopped by the floor, would fall short
  // of 10.
  EXPECT_NEAR(c.position().x, 10.0f, 0.05f);
  EXPECT_NEAR(c.position().y, 0.0f, 0.05f);
  // The dot product is the cosine of the tilt, 1 when upright.
  EXPECT_NEAR(glm::dot(c.up(), glm::vec3(0, 1, 0)), 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, TeleportedDynamicBodyKeepsItsVelocity) {
  Object& o = Make("body", {0, 0, 0});
  auto& body = o.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  o.AddComponent<SphereCollider>(0.5f);
  body.SetVelocity({2, 0, 0});
  h.StepPhysics(5);
  // The five steps before this carried the body to x = 0.2; the write puts x back to 0, so the
  // next step starts from there.
  o.SetPosition({0, 50, 0});
  h.StepPhysics(1);
  EXPECT_NEAR(o.position().y, 50.0f, 1e-4f);
  // One step at the old velocity: 2 x 0.02 = 0.04. Had the jump of 50 been taken for motion, y and
  // the velocity would be far off.
  EXPECT_NEAR(o.position().x, 0.04f, 1e-4f);
  EXPECT_NEAR(body.velocity().x, 2.0f, 1e-4f);
}

TEST_F(PhysicsTest, KinematicSwitchStopsAndResumesFalling) {
  Object& o = Make("body", {0, 20, 0});
  auto& body = o.AddComponent<Rigidbody>();
  o.AddComponent<SphereCollider>(0.5f);
  h.StepPhysics(10);
  // The height at the moment of the switch, the mark for both halves of the test: no change while
  // kinematic, lower again afterwards.
  const float y = o.position().y;
  EXPECT_LT(y, 20.0f);
  body.SetKinematic(true);
  h.StepPhysics(20);
  EXPECT_FLOAT_EQ(o.position().y, y);
  // The speed gained in the first fall is dropped, not stored, so the body starts again from rest.
  EXPECT_EQ(body.velocity(), glm::vec3(0.0f));
  body.SetKinematic(false);
  h.StepPhysics(10);
  EXPECT_LT(o.position().y, y - 0.1f);
}

TEST_F(PhysicsTest, KinematicBodyMovedByTheGameHasTheVelocityOfTheMoveButATeleportHasNone) {
  Object& o = Make("pusher", {0, 0, 0});
  auto& body = o.AddComponent<Rigidbody>();
  body.SetKinematic(true);
  o.AddComponent<BoxCollider>();
  auto& mover = o.AddComponent<Mover>(glm::vec3(0.1f, 0, 0));
  h.StepPhysics(3);
  // The velocity comes from the distance moved in the step: 0.1 / 0.02 = 5, although nothing
  // called SetVelocity.
  EXPECT_NEAR(body.velocity().x, 5.0f, 1e-3f);
  // The mover must stand still first, or its own 0.1 would add a speed of 5 to the step that is
  // meant to show the teleport alone.
  mover.delta = glm::vec3(0.0f);
  o.SetPosition({50, 0, 0});
  h.StepPhysics(1);
  // The jump from 0.3 to 50 read as motion would be nearly 2500 units a second, and would fling
  // whatever the body touched.
  EXPECT_NEAR(glm::length(body.velocity()), 0.0f, 1e-4f);
}

// One row for each force mode; the push and the mass are the same in all of them, so the mode
// alone decides the speed.
struct ForceCase {
  const char* name;
  ForceMode mode;
  float expectedSpeed;  // after one step, for a push of 10 on a body of mass 2
};
// GoogleTest finds this by argument lookup and prints the name in place of the struct's raw bytes.
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByTheirRule) {
  Object& o = Make("body", {0, 0, 0});
  auto& body = o.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  body.SetMass(2.0f);
  o.AddComponent<SphereCollider>(0.5f);
  body.AddForce({10, 0, 0}, GetParam().mode);
  h.StepPhysics(1);
  EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-4f);
  h.StepPhysics(1);  // a force lasts one step only
  EXPECT_NEAR(body.velocity().x, GetParam().expectedSpeed, 1e-4f);
}

// With push 10, mass 2 and a step of 0.02 s: Force gives 10 / 2 x 0.02 = 0.1, Acceleration leaves
// out the mass for 0.2, Impulse leaves out the time for 5, VelocityChange leaves out both for 10.
// The row names become test names, so they must be unique and hold no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Physics, ForceModes,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.1f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.2f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, PushOffCentreSpinsUnlessRotationIsFrozen) {
  for (bool frozen : {false, true}) {
    // Both bodies share one world, 20 units apart so that they cannot touch.
    Object& o = Make(frozen ? "frozen" : "free", {frozen ? 10.0f : -10.0f, 0, 0});
    auto& body = o.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetFreezeRotation(frozen);
    o.AddComponent<BoxCollider>(glm::vec3(1.0f));
    // The push along z acts half a unit along x from the centre, so its turning effect is about
    // the y axis: (0.5, 0, 0) x (0, 0, 5) = (0, -2.5, 0). The centre still gets the full 5, frozen
    // or not.
    body.AddForceAtPosition({0, 0, 5}, o.position() + glm::vec3(0.5f, 0, 0), ForceMode::VelocityChange);
    h.StepPhysics(10);
    EXPECT_NEAR(body.velocity().z, 5.0f, 1e-3f) << (frozen ? "frozen" : "free");
    if (frozen) {
      EXPECT_EQ(body.angularVelocity(), glm::vec3(0.0f));
      EXPECT_NEAR(glm::dot(o.forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
    } else {
      // Only the size is checked, since the sign depends on the side that was pushed.
      EXPECT_GT(std::abs(body.angularVelocity().y), 1.0f);
      EXPECT_LT(glm::dot(o.forward(), glm::vec3(0, 0, 1)), 0.99f);
    }
  }
}

TEST_F(PhysicsTest, RigidbodyAddedLaterTakesTheColliderAndRemovedLeavesItStill) {
  Floor();
  Object& o = Make("crate", {0, 5, 0});
  o.AddComponent<BoxCollider>(glm::vec3(1.0f));
  h.StepPhysics(10);
  EXPECT_FLOAT_EQ(o.position().y, 5.0f);  // a collider alone is still
  auto& body = o.AddComponent<Rigidbody>();
  h.StepPhysics(100);
  EXPECT_NEAR(o.position().y, 0.5f, 0.03f);
  body.SetEnabled(false);
  // Still again, and solid: a ball dropped on it rests on top.
  Object& ball = Make("ball", {0, 4, 0});
  ball.AddComponent<Rigidbody>();
  ball.AddComponent<SphereCollider>(0.5f);
  h.StepPhysics(100);
  // The crate's top is at 1 and the ball's radius is 0.5. A crate that had lost its collider with
  // the body would let the ball down to 0.5.
  EXPECT_NEAR(ball.position().y, 1.5f, 0.05f);
  EXPECT_NEAR(o.position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, BadValuesAreRefusedAndLogged) {
  engine::platform::LogCapture log;
  Object& o = Make("body", {0, 0, 0});
  auto& body = o.AddComponent<Rigidbody>();
  body.SetMass(-1.0f);
  body.SetMass(NAN);
  EXPECT_FLOAT_EQ(body.mass(), 1.0f);
  body.SetVelocity({NAN, 0, 0});
  EXPECT_TRUE(std::isfinite(body.velocity().x));
  Object& bad = Make("bad size", {0, 0, 0});
  bad.AddComponent<BoxCollider>(glm::vec3(NAN, 1, 1));
  h.StepPhysics(2);
  // Two masses, one velocity and one box size. The count is exact, so a refusal repeated in each
  // of the two steps would fail here.
  EXPECT_EQ(log.Count("Lỗi "), 4);
  EXPECT_TRUE(log.Contains("bad size"));
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Drag is per second: each 0.02 s step keeps 1 / (1 + drag x 0.02) of the speed, for drags above
// 1 too (Bullet's own damping would stop such a body dead in one step).
TEST_F(PhysicsTest, DragIsPerSecondAtAnyStrength) {
  struct Case {
    float drag;
    float keptAfterOneSecond;
  };
  // The second figure is the per-step factor to the power of 50: for drag 1, (1 / 1.02)^50 =
  // 0.3715; for drag 5, (1 / 1.1)^50 = 0.00852.
  const Case cases[] = {{0.0f, 1.0f}, {1.0f, 0.3715f}, {2.36f, 0.0995f}, {5.0f, 0.00852f}};
  for (const auto& c : cases) {
    Object& o = Make("coasting", {0, 0, 0});
    auto& body = o.AddComponent<Rigidbody>();
    body.SetUseGravity(false);
    body.SetDrag(c.drag);
    o.AddComponent<SphereCollider>(0.5f);
    body.SetVelocity({10, 0, 0});
    h.StepPhysics(50);
    EXPECT_NEAR(body.velocity().x, 10.0f * c.keptAfterOneSecond, 0.02f) << "drag " << c.drag;
    // The cases start at the same point and run along the same line, so the body goes at once and
    // leaves the next one nothing to touch.
    h.world().DestroyNow(o);
  }
}

}  // namespace
}  // namespace physics_test
