// The follow camera against the level: a solid between it and whom it follows pulls it in front,
// and it goes back to its pose once the way is clear; the win shot goes round solids too.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/harness.h"
#include "engine/systems/engine_systems.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"

namespace {

using engine::core::Object;

TEST(CamFollowerWalls, ASolidBetweenCameraAndTargetPullsTheCameraInFrontOfItUntilItGoes) {
  struct Case {
    const char* what;
    glm::vec3 pose;  // the camera's local pose round the target
    glm::vec3 solidAt, solidSize;
    int axis;  // the axis along which the solid stands between them
  };
  // The target stands at the origin; its chest, where the camera looks from, is a unit higher.
  for (const Case& c :
       {Case{"a wall behind the player", {0.0f, 1.0f, -8.0f}, {0.0f, 1.0f, -4.0f}, {10.0f, 10.0f, 0.5f}, 2},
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

namespace {

// A character that only stands there.
class Standing : public game::Character {
 public:
  void Main() override {}
  void ReloadAnimation() override {}
  float RecoveryTime() const override { return 0.0f; }
};

// The win shot comes round the winner from behind, never through it and never looking away,
// to the authored bearing when nothing stands in the way, else to the nearest clear one; and
// the winner turns to face where the camera ends.
TEST(CamFollowerWin, TheShotComesRoundToAClearBearingAndTheWinnerFacesIt) {
  for (const bool crate : {false, true}) {
    SCOPED_TRACE(crate ? "a crate in front of the winner" : "nothing in the way");
    engine::runtime::Harness harness(3);
    engine::systems::EngineSystems systems{harness.engine(), engine::systems::BareMatch()};
    game::camFollower* cam = nullptr;
    Object* turn = nullptr;
    harness.LoadScene("win", [&](engine::core::World& w) {
      Object& winner = w.CreateObject("Winner");
      game::Character& c = winner.AddComponent<Standing>();
      turn = &w.CreateObject("Turn", &winner);
      c.tran_Rotate = turn;
      Object& rig = w.CreateObject("Rig", &winner);
      rig.SetLocalPosition({0.0f, 7.5f, -7.5f});
      rig.SetEulerAngles({38.0f, 0.0f, 0.0f});
      cam = &rig.AddComponent<game::camFollower>();
      cam->localPositionWinGame = {0.0f, 3.0f, 5.0f};
      cam->angleWinGame = {18.0f, 180.0f, 0.0f};
      if (crate)
        w.CreateObject("Crate")
            .AddComponent<engine::physics::BoxCollider>(glm::vec3(1.2f, 4.0f, 0.6f))
            .object()
            .SetPosition({0.0f, 0.0f, 1.2f});
    });
    harness.Step(2);
    cam->state = 4;
    const glm::vec3 pivot{0.0f, game::camFollower::kTargetHeight, 0.0f};
    int frames = 0;
    for (; cam->state == 4 && frames < 2000; ++frames) {
      harness.Step();
      const glm::vec3 at = cam->object().position();
      ASSERT_GT(glm::distance(at, pivot), 4.0f) << "frame " << frames;
      const float off = glm::degrees(std::acos(glm::dot(cam->object().forward(), glm::normalize(pivot - at))));
      ASSERT_LT(off, 10.0f) << "frame " << frames;
    }
    EXPECT_EQ(cam->state, 0);
    const glm::vec3 end = cam->object().localPosition();
    EXPECT_NEAR(glm::length(end - pivot), glm::length(glm::vec3(0.0f, 3.0f, 5.0f) - pivot), 1e-2f);
    if (crate) {
      EXPECT_GT(std::abs(end.x), 1.0f) << "the shot kept the bearing behind the crate";
    } else {
      EXPECT_LT(glm::distance(end, glm::vec3(0.0f, 3.0f, 5.0f)), 1e-2f);
    }
    // Facing the camera's last place.
    const glm::vec3 facing = turn->forward();
    EXPECT_GT(glm::dot(glm::normalize(glm::vec2(facing.x, facing.z)), glm::normalize(glm::vec2(end.x, end.z))),
              0.9999f);
  }
}

}  // namespace
