// The follow camera against the level: a solid between it and whom it follows pulls it in front,
// and it goes back to its pose once the way is clear.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/harness.h"
#include "engine/systems/engine_systems.h"
#include "game/match/cam_follower.h"

namespace {

using engine::core::Object;

TEST(CamFollowerWalls, ASolidBetweenCameraAndTargetPullsTheCameraInFrontOfItUntilItGoes) {
  struct Case {
    const char* what;
    glm::vec3 pose;         // the camera's local pose round the target
    glm::vec3 solidAt, solidSize;
    int axis;               // the axis along which the solid stands between them
  };
  // The target stands at the origin; its chest, where the camera looks from, is a unit higher.
  for (const Case& c : {Case{"a wall behind the player", {0.0f, 1.0f, -8.0f}, {0.0f, 1.0f, -4.0f}, {10.0f, 10.0f, 0.5f}, 2},
                        Case{"the floor over a falling player", {0.0f, 7.5f, -7.5f}, {0.0f, 3.0f, -3.0f}, {20.0f, 1.0f, 20.0f}, 1}}) {
    SCOPED_TRACE(c.what);
    engine::runtime::Harness harness(3);
    engine::systems::EngineSystems systems{harness.engine(), engine::systems::BareMatch()};
    game::camFollower* cam = nullptr;
    Object* solid = nullptr;
    harness.LoadScene("walls", [&](engine::core::World& w) {
      Object& target = w.CreateObject("Target");
      Object& rig = w.CreateObject("Rig", &target);
      rig.SetLocalPosition(c.pose);
      cam = &rig.AddComponent<game::camFollower>();
      solid = &w.CreateObject("Solid");
      solid->SetPosition(c.solidAt);
      solid->AddComponent<engine::physics::BoxCollider>(c.solidSize);
    });
    harness.Step(2);
    const glm::vec3 chest{0.0f, game::camFollower::kTargetHeight, 0.0f};
    const glm::vec3 at = cam->object().position();
    const float face = c.solidAt[c.axis] - 0.5f * c.solidSize[c.axis] * (c.pose[c.axis] < chest[c.axis] ? -1.0f : 1.0f);
    // On the target's side of the solid, clear of its face (the margin runs along the slanted
    // line of sight, so across the face it is a little less), on the line to the pose.
    const float side = c.pose[c.axis] < chest[c.axis] ? 1.0f : -1.0f;
    EXPECT_GT((at[c.axis] - face) * side, 0.5f * game::camFollower::kWallMargin) << at[c.axis];
    EXPECT_GT((at[c.axis] - chest[c.axis]) * -side, 0.0f) << "the camera went past its target";
    const glm::vec3 toPose = glm::normalize(c.pose - chest), toCam = glm::normalize(at - chest);
    EXPECT_GT(glm::dot(toPose, toCam), 0.999f);

    // The way clear again, the camera stands where its pose puts it.
    solid->world().Destroy(*solid);
    harness.Step(2);
    EXPECT_LT(glm::distance(cam->object().localPosition(), c.pose), 1e-4f);
  }
}

}  // namespace
