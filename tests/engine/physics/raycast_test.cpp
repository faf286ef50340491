/*
 * Casts rays into small scenes of boxes, balls, capsules, triggers and meshes, and checks what
 * they meet. Raycast returns the hit with its collider, point, distance and normal, or an empty
 * optional; RaycastAny gives just a yes or no and may take a hint. Expected heights follow from
 * the sizes given to the fixture's helpers. Where objects were moved, scaled or destroyed, a
 * physics step comes before the next cast.
 */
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
  // The ray starts at y = 0.6, inside both the character's capsule and the trigger, which spans y
  // from 0 to 2. Passing the character as the object to ignore and skipping triggers leaves the
  // floor at y = 0, so the distance is 0.6.
  const auto hit = physics.Raycast(c.position() + glm::vec3(0, 0.1f, 0), {0, -1, 0}, 2.0f, kAllLayers, &c);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, floor.GetComponent<BoxCollider>());
  EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit->distance, 0.6f, 1e-3f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
  // The floor has a collider but no Rigidbody, so a hit on it has no body to report.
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
  // The ray starts at the centre of the caster's own sphere. The other ball is centred at y = 1
  // with radius 0.5, so its top is met at 1.5.
  const auto hit = physics.Raycast({0, 3, 0}, {0, -1, 0}, 10.0f, kAllLayers, &me);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->collider, other.GetComponent<SphereCollider>());
  EXPECT_EQ(hit->rigidbody(), other.GetComponent<Rigidbody>());
  EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
}

TEST_F(PhysicsTest, RayHitsAMeshAndAShapeRebuiltForANewScale) {
  Object& ramp = Make("ramp", {0, 0, 0});
  // The surface climbs from y = 0 at z = -5 to y = 2 at z = 5, so it is at 1 in the middle, and at
  // 3 once y is scaled by 3. The triangles are wound with their normals pointing down, yet a ray
  // from above must still hit them.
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
  // Three casts were refused above, but one log line is expected in total.
  EXPECT_EQ(log.Count("Lỗi Physics.Raycast"), 1);
  // An infinite length is accepted, unlike the NaN origin or the negative length.
  EXPECT_TRUE(physics.Raycast({0, 1, 0}, {0, -1, 0}, INFINITY).has_value());
}

// The ground check's quick form answers as the full one does over rays that hit several
// colliders, only a trigger, only the caster, a masked layer, a mesh, or nothing.
TEST_F(PhysicsTest, RaycastAnyAgreesWithRaycastOnWhetherAnythingIsHit) {
  Floor();
  Object& step = Make("step", {2, 0.25f, 0});
  // Only the step is on layer 3; it fills y from 0 to 0.5, and the stacked box above it fills 0.75
  // to 1.25. The gap lets a ray start between the two.
  step.AddComponent<BoxCollider>(glm::vec3(1, 0.5f, 1)).SetLayer(3);
  Object& stacked = Make("stacked", {2, 1.0f, 0});
  stacked.AddComponent<BoxCollider>(glm::vec3(1, 0.5f, 1));
  Volume("checkpoint", {-3, 1, 0});
  Object& ramp = Make("ramp", {6, 0, 0});
  ramp.AddComponent<MeshCollider>(std::vector<glm::vec3>{{-1, 1, -1}, {1, 1, -1}, {1, 2, 1}, {-1, 2, 1}},
                                  std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3});
  Object& me = Ball("me", {2, 3, 0}, true);
  h.StepPhysics(1);
  struct Ray {
    glm::vec3 from, dir;
    float length;
    LayerMask mask;
    const Object* ignore;
  };
  // The lengths are chosen around the surfaces: over the ramp, whose height at z = 0 is 1.5, a ray
  // from y = 5 with length 4 ends at y = 1 and hits, while length 3 ends at y = 2 and misses.
  const Ray rays[] = {
      {{2, 3, 0}, {0, -1, 0}, 10.0f, kAllLayers, &me},           // the stacked box, the step and the floor
      {{2, 3, 0}, {0, -1, 0}, 10.0f, kAllLayers, nullptr},       // the caster first
      {{2, 3, 0}, {0, -1, 0}, 0.2f, kAllLayers, &me},            // stops short of everything
      {{2, 0.4f, 0}, {0, -1, 0}, 0.5f, LayerBit(3), nullptr},    // inside the step, only its layer
      {{2, 0.6f, 0}, {0, -1, 0}, 0.3f, ~LayerBit(3), &me},       // the step's layer masked off
      {{-3, 1.5f, 0}, {0, -1, 0}, 0.8f, kAllLayers, nullptr},    // only the trigger within reach
      {{-3, 1.5f, 0}, {0, -1, 0}, 5.0f, kAllLayers, nullptr},    // through the trigger to the floor
      {{6, 5, 0}, {0, -1, 0}, 4.0f, kAllLayers, nullptr},        // the mesh
      {{6, 5, 0}, {0, -1, 0}, 3.0f, kAllLayers, nullptr},        // above the mesh
      {{-30, 5, 0}, {0, -1, 0}, 20.0f, kAllLayers, nullptr},     // beside the floor
      {{-30, 0.5f, 0}, {1, 0, 0}, 100.0f, kAllLayers, nullptr},  // sideways through everything
      {{0, 1, 0}, {0, 0, 0}, 5.0f, kAllLayers, nullptr},         // no direction
  };
  // A hint, right, wrong or gone, changes no answer.
  Object& gone = Make("gone", {2, -3, 0});
  // The handle is taken while the collider is alive, so after the destroy and the step it stands
  // for a hint whose target has gone, unlike the nullptr one that never had a target.
  engine::core::Handle<Collider> goneHint(&gone.AddComponent<BoxCollider>(glm::vec3(1.0f)));
  h.StepPhysics(1);
  world().Destroy(gone);
  h.StepPhysics(1);
  std::vector<engine::core::Handle<Collider>> hints{nullptr, goneHint};
  for (std::size_t i = 0; i < world().rootCount(); ++i) {
    std::vector<Collider*> colliders;
    world().root(i).GetComponentsInChildren(colliders);
    hints.insert(hints.end(), colliders.begin(), colliders.end());
  }
  // Two hints made by hand plus the six colliders still in the scene; fewer would mean the walk
  // over the roots missed some.
  ASSERT_GE(hints.size(), 8u);
  for (const Ray& r : rays) {
    SCOPED_TRACE(testing::Message() << "from " << r.from.x << "," << r.from.y << " length " << r.length);
    const bool hit = physics.Raycast(r.from, r.dir, r.length, r.mask, r.ignore).has_value();
    EXPECT_EQ(physics.RaycastAny(r.from, r.dir, r.length, r.mask, r.ignore), hit);
    for (const auto& start : hints) {
      // RaycastAny writes the collider it met back through the pointer, so each call gets its own
      // copy and the list stays the same for the next ray.
      auto hint = start;
      SCOPED_TRACE(testing::Message() << "hint " << (hint ? hint->object().name() : "none"));
      EXPECT_EQ(physics.RaycastAny(r.from, r.dir, r.length, r.mask, r.ignore, &hint), hit);
      // What it met is a good first guess for the same ray.
      if (hit) {
        ASSERT_TRUE(hint);
        EXPECT_TRUE(physics.RaycastAny(r.from, r.dir, r.length, r.mask, r.ignore, &hint));
      }
    }
  }
  // Fixed answers for two of the rays, since the loop compares the two forms with each other and
  // would not notice both being wrong alike.
  EXPECT_TRUE(physics.RaycastAny({2, 3, 0}, {0, -1, 0}, 10.0f, kAllLayers, &me));
  EXPECT_FALSE(physics.RaycastAny({-3, 1.5f, 0}, {0, -1, 0}, 0.8f));
  // The capture starts here, so the count covers just the NaN cast that follows.
  engine::platform::LogCapture log;
  EXPECT_FALSE(physics.RaycastAny({NAN, 1, 0}, {0, -1, 0}, 5.0f));
  EXPECT_EQ(log.Count("Lỗi Physics.Raycast"), 1);
}

}  // namespace
}  // namespace physics_test
