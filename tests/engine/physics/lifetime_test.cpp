// Bullet objects follow the components' lives: scene loads, destroys, and the physics world
// going away first. Under the sanitizer build these also prove nothing leaks or dangles.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/mesh_collider.h"
#include "engine/platform/log.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

void BuildArena(engine::core::World& w) {
  Object& floor = w.CreateObject("floor");
  floor.AddComponent<BoxCollider>(glm::vec3(20, 1, 20));
  for (int i = 0; i < 5; ++i) {
    Object& b = w.CreateObject("ball");
    b.SetPosition({static_cast<float>(i), 3, 0});
    b.AddComponent<Rigidbody>();
    b.AddComponent<SphereCollider>(0.4f);
    Object& volume = w.CreateObject("volume", &b);
    volume.AddComponent<SphereCollider>(1.0f, glm::vec3(0.0f), true);
  }
  Object& mesh = w.CreateObject("mesh");
  mesh.AddComponent<MeshCollider>(std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
                                  std::vector<std::uint32_t>{0, 1, 2});
}

TEST_F(PhysicsTest, SceneLoadsTakeEveryBodyAndColliderOut) {
  h.LoadScene("arena", BuildArena);
  h.StepPhysics(30);
  EXPECT_EQ(physics.bodyCount(), 5u);
  EXPECT_EQ(physics.colliderCount(), 12u);
  EXPECT_GT(physics.triggerPairCount(), 0u);
  ASSERT_TRUE(physics.RaycastAny({0, 10, 0}, {0, -1, 0}, 20.0f)) << "the floor is hit before the load";
  h.LoadScene("empty", [](engine::core::World&) {});
  EXPECT_EQ(physics.bodyCount(), 0u);
  EXPECT_EQ(physics.colliderCount(), 0u);
  EXPECT_EQ(physics.triggerPairCount(), 0u);
  // Nothing of the old scene is left in Bullet either: rays down through the floor and each ball
  // hit nothing (and a step runs over an empty world).
  for (float x : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}) EXPECT_FALSE(physics.RaycastAny({x, 10, 0}, {0, -1, 0}, 20.0f)) << x;
  h.StepPhysics(2);
  h.LoadScene("arena", BuildArena);
  h.StepPhysics(5);
  EXPECT_EQ(physics.colliderCount(), 12u);
}

TEST_F(PhysicsTest, DestroyedObjectsLeaveAtTheEndOfTheFrame) {
  BuildArena(world());
  h.StepPhysics(5);
  world().Destroy(*world().FindObject("ball"));
  EXPECT_EQ(physics.bodyCount(), 5u);
  h.Step(1);
  EXPECT_EQ(physics.bodyCount(), 4u);
  EXPECT_EQ(physics.colliderCount(), 10u);
}

TEST(PhysicsLifetime, WorldDestroyedWithBodiesInIt) {
  engine::runtime::Harness h;
  auto physics = std::make_unique<PhysicsWorld>(h.engine());
  BuildArena(h.world());
  h.StepPhysics(10);
  Object* ball = h.world().FindObject("ball");
  physics.reset();
  EXPECT_EQ(h.world().Service<PhysicsWorld>(), nullptr);
  const glm::vec3 before = ball->position();
  h.StepPhysics(10);  // nothing simulates any more, nothing breaks
  EXPECT_EQ(ball->position(), before);
  EXPECT_FALSE(ball->GetComponent<Rigidbody>()->isSimulated());
  ball->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
  h.world().Destroy(*ball);
  h.Step(1);
  // A new world takes in what is still enabled.
  PhysicsWorld again(h.engine());
  EXPECT_EQ(again.bodyCount(), 4u);
  EXPECT_EQ(again.colliderCount(), 10u);
}

TEST(PhysicsLifetime, CollidersInAWorldWithoutPhysicsLogOnceAndStayInert) {
  engine::platform::LogCapture log;
  engine::runtime::Harness h;
  Object& o = h.world().CreateObject("lonely");
  auto& box = o.AddComponent<BoxCollider>();
  box.SetEnabled(false);
  box.SetEnabled(true);
  EXPECT_EQ(log.Count("Lỗi Physics:"), 1);
  EXPECT_FALSE(box.isSimulated());
}

TEST_F(PhysicsTest, DebugLinesOnlyWhileSwitchedOn) {
  Floor();
  Volume("zone", {0, 2, 0});
  auto& lines = h.engine().debugLines();
  h.Step(1);
  EXPECT_TRUE(lines.lines().empty());
  lines.SetEnabled(true);
  h.Step(1);
  EXPECT_EQ(lines.lines().size(), 24u);  // two boxes, twelve edges each
}

}  // namespace
}  // namespace physics_test
