// Camera conversions in a headless engine: the screen size comes from the --window setting.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/runtime/harness.h"

namespace engine::render {
namespace {

// Checks how a camera maps world points to pixels with depth and back, and which camera a world
// treats as its main one. The fixture builds a scene with one camera object and a graphics system
// without a window, 200 by 400 pixels. Each test then changes the camera, its object or the shake
// and reads the projection again.
class CameraTest : public ::testing::Test {
 protected:
  CameraTest() : graphics_(h_.engine(), nullptr, 200, 400) {
    h_.LoadScene("s", [this](core::World& w) {
      cameraObject_ = &w.CreateObject("Cam");
      camera_ = &cameraObject_->AddComponent<Camera>();
    });
  }
  // Must stay declared before graphics_, which is built from this harness's engine and has to be
  // destroyed before it.
  runtime::Harness h_;
  Graphics graphics_;
  core::Object* cameraObject_ = nullptr;
  Camera* camera_ = nullptr;
};

TEST_F(CameraTest, IdentityCameraLooksAlongPlusZWithPlusXToTheRight) {
  camera_->fieldOfView = 90.0f;  // half-height of the view at distance d is d
  // The field of view spans the height, so the half-width at distance d is d * 0.5: at depth 10, x
  // = 5 lands on the right edge, pixel 200.
  const float aspect = 200.0f / 400.0f;
  struct Case {
    glm::vec3 world;
    glm::vec3 screen;
  };
  const Case cases[] = {
      {{0, 0, 10}, {100, 200, 10}},              // centre
      {{0, 10, 10}, {100, 400, 10}},             // top edge
      {{0, -5, 10}, {100, 100, 10}},             // halfway down
      {{10 * aspect, 0, 10}, {200, 200, 10}},    // right edge
      {{-5 * aspect, 2.5f, 5}, {0, 300, 5}},     // left edge, nearer
  };
  for (const Case& c : cases) {
    const glm::vec3 s = camera_->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y << "," << c.world.z;
    EXPECT_NEAR(s.y, c.screen.y, 1e-3) << c.world.x << "," << c.world.y << "," << c.world.z;
    EXPECT_NEAR(s.z, c.screen.z, 1e-4);
  }
  EXPECT_LT(camera_->WorldToScreenPoint({0, 0, -3}).z, 0.0f) << "behind the camera: negative depth";
}

TEST_F(CameraTest, PixelRaysPassThroughThePointsThatProjectThere) {
  const struct Pose {
    glm::vec3 position;
    glm::vec3 euler;
    float fov;
  } poses[] = {{{0, 0, 0}, {0, 0, 0}, 60}, {{3, 8, -12}, {30, 15, 0}, 50}, {{-5, 2, 4}, {10, 200, 5}, 75}};
  const glm::vec3 points[] = {{0, 0, 20}, {1, 2, 3}, {-4, 0.5f, 9}, {7, -1, 14}};
  for (const Pose& pose : poses) {
    cameraObject_->SetPosition(pose.position);
    cameraObject_->SetEulerAngles(pose.euler);
    camera_->fieldOfView = pose.fov;
    for (const glm::vec3& p : points) {
      const glm::vec3 s = camera_->WorldToScreenPoint(p);
      // A ray runs forward from the camera, so a point behind it could not pass the along > 0
      // check below.
      if (s.z <= camera_->nearClip) continue;
      const Ray ray = camera_->ScreenPointToRay(glm::vec2(s));
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5);
      // Distance from p to the ray's line.
      const glm::vec3 toP = p - ray.origin;
      // With a unit direction this dot product is the distance along the ray to the spot nearest
      // p; what remains of toP is the sideways miss.
      const float along = glm::dot(toP, ray.direction);
      EXPECT_GT(along, 0.0f);
      EXPECT_LT(glm::length(toP - ray.direction * along), 1e-3f * glm::length(toP));
      // And back from pixel and depth to the point.
      EXPECT_LT(glm::length(camera_->ScreenToWorldPoint(s) - p), 2e-3f * glm::length(toP));
    }
  }
}

TEST_F(CameraTest, ShakeMovesTheViewNotTheTransform) {
  graphics_.shake().Shake(0.5f, 0.5f);
  h_.Step();
  EXPECT_GT(glm::length(camera_->shakeOffset), 0.0f);
  EXPECT_EQ(cameraObject_->position(), glm::vec3(0.0f));
  const glm::vec3 shaken = camera_->WorldToScreenPoint({0, 0, 10});
  // Unshaken, a point straight ahead lands on the screen centre (100, 200) at any field of view,
  // so a shift here comes from the shake.
  EXPECT_GT(glm::length(glm::vec2(shaken) - glm::vec2(100, 200)), 0.01f);
  h_.AdvanceGame(0.6);
  EXPECT_FALSE(graphics_.shake().isShaking());
  EXPECT_EQ(camera_->shakeOffset, glm::vec3(0.0f));
}

TEST_F(CameraTest, MainCameraPrefersTheTaggedOne) {
  core::Object& other = h_.world().CreateObject("Other");
  Camera& second = other.AddComponent<Camera>();
  // With neither camera tagged, the one created first is chosen.
  EXPECT_EQ(Camera::Main(h_.world()), camera_);
  other.SetTag(Camera::kMainTag);
  EXPECT_EQ(Camera::Main(h_.world()), &second);
  // An inactive camera is passed over even when tagged, so the choice falls back to the untagged
  // one.
  other.SetActive(false);
  EXPECT_EQ(Camera::Main(h_.world()), camera_);
}

}  // namespace
}  // namespace engine::render
