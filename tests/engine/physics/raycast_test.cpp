#include <gtest/gtest.h>

#include "engine/physics/mesh_collider.h"
#include "engine/platform/log.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

TEST_F(PhysicsTest, GroundRayHitsTheFloorNotATriggerAboveIt) {
  Object& floor = Floor();
  Volume("checkpoint", {0, 1, 0});
  Object& c = Make("character", {0, 0.5f, 0});
  c.AddComponent<Rigidbody>().SetKinematic(true);
  c.AddComponent<CapsuleCollider>(0.5f, 2.0f, glm::vec3(0, 1, 0));
  h.StepPhysics(1);
  const auto hit = physics.Raycast(c.position() + glm::vec3(0, 0.1f, 0), {0, -1, 0}, 2.0f, kAllLayers, &c);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, floor.GetComponent<BoxCollider>());
  EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit->distance, 0.6f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
  EXPECT_EQ(hit->rigidbody(), nullptr);
  // Too short, or masked off: nothing.
  EXPECT_FALSE(physics.Raycast({0, 0.5f, 0}, {0, -1, 0}, 0.4f, kAllLayers, &c).has_value());
  EXPECT_FALSE(physics.Raycast({0, 0.5f, 0}, {0, -1, 0}, 2.0f, ~LayerBit(0), &c).has_value());
}

TEST_F(PhysicsTest, RaySkipsTheCasterButSeesOtherBodies) {
  Floor();
  Object& me = Ball("me", {0, 3, 0}, true);
  Object& other = Ball("other", {0, 1, 0}, true);
  h.StepPhysics(1);
  const auto hit = physics.Raycast({0, 3, 0}, {0, -1, 0}, 10.0f, kAllLayers, &me);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, other.GetComponent<SphereCollider>());
  EXPECT_EQ(hit->rigidbody(), other.GetComponent<Rigidbody>());
  EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
}

TEST_F(PhysicsTest, RayHitsAMeshAndAShapeRebuiltForANewScale) {
  Object& ramp = Make("ramp", {0, 0, 0});
  ramp.AddComponent<MeshCollider>(std::vector<glm::vec3>{{-5, 0, -5}, {5, 0, -5}, {5, 2, 5}, {-5, 2, 5}},
                                  std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
  auto hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, 20.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
  ramp.SetLocalScale({1, 3, 1});
  h.StepPhysics(1);
  hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, 20.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->point.y, 3.0f, 1e-3f);
}

TEST_F(PhysicsTest, RaysWithBadInputFindNothing) {
  Floor();
  engine::platform::LogCapture log;
  EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, 0, 0}, 5.0f).has_value());
  EXPECT_FALSE(physics.Raycast({0, 1, 0}, {0, -1, 0}, -5.0f).has_value());
  EXPECT_FALSE(physics.Raycast({NAN, 1, 0}, {0, -1, 0}, 5.0f).has_value());
  EXPECT_EQ(log.Count("Lỗi Physics.Raycast"), 1);
  EXPECT_TRUE(physics.Raycast({0, 1, 0}, {0, -1, 0}, INFINITY).has_value());
}

}  // namespace
}  // namespace physics_test
