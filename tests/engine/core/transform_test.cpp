// The world's conventions: left-handed axes, Euler order z-x-y in degrees, parents and children.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/world.h"

namespace {

using engine::core::EulerToQuat;
using engine::core::Object;
using engine::core::QuatToEuler;
using engine::core::World;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, AxesAndTurnsFollowTheGameConventions) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 forward;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}},    {{0, 90, 0}, {1, 0, 0}},  // yaw right turns forward towards +x
      {{0, 180, 0}, {0, 0, -1}},                           // facing back down a course that runs towards +z
      {{90, 0, 0}, {0, -1, 0}},                            // pitch down
      {{0, 0, 90}, {0, 0, 1}},                             // roll keeps forward
  };
  World w;
  Object& o = w.CreateObject();
  for (const auto& c : cases) {
    o.SetEulerAngles(c.euler);
    ExpectNear(o.forward(), c.forward);
  }
  // Order z, then x, then y: roll 90 tips up to -x, then yaw 90 carries it to +z. (Yaw first
  // would leave it at -x.)
  o.SetEulerAngles({0, 90, 90});
  ExpectNear(o.up(), glm::vec3(0, 0, 1));
}

TEST(Transform, EulerAnglesReadBackInZeroTo360) {
  const glm::vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {350, 181, 1}, {0, 331.96198f, 0}, {89, 45, 0}};
  for (const auto& e : cases) {
    const glm::vec3 back = QuatToEuler(EulerToQuat(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Same rotation either way.
    const glm::quat a = EulerToQuat(e);
    const glm::quat b = EulerToQuat(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
  ExpectNear(QuatToEuler(EulerToQuat({-10, -20, -30})), {350, 340, 330}, 1e-3f);
}

TEST(Transform, ChildrenFollowParentsAndReparentingCanKeepTheWorldPose) {
  World w;
  Object& parent = w.CreateObject("parent");
  Object& child = w.CreateObject("child", &parent);
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  child.SetLocalPosition({0, 0, 1});
  ExpectNear(child.position(), {12, 0, 0});  // one unit forward of a parent facing +x, scaled 2
  ExpectNear(child.forward(), {1, 0, 0});

  child.SetParent(nullptr, true);
  ExpectNear(child.position(), {12, 0, 0});
  ExpectNear(child.lossyScale(), {2, 2, 2});
  child.SetParent(&parent, false);  // the local pose is kept, so the world pose changes
  ExpectNear(child.localPosition(), {12, 0, 0});
  ExpectNear(child.position(), parent.TransformPoint({12, 0, 0}));

  child.SetPosition({10, 5, 0});
  ExpectNear(child.localPosition(), {0, 2.5f, 0});
  ExpectNear(parent.InverseTransformPoint(child.position()), child.localPosition());
}

TEST(Transform, TranslateLookAtAndSiblingOrder) {
  World w;
  Object& o = w.CreateObject();
  o.SetEulerAngles({0, 90, 0});
  o.Translate({0, 0, 2});  // own axes
  ExpectNear(o.position(), {2, 0, 0});
  o.Translate({0, 0, 2}, engine::core::Space::World);
  ExpectNear(o.position(), {2, 0, 2});

  o.LookAt({2, 0, -10});
  ExpectNear(o.forward(), {0, 0, -1});
  ExpectNear(o.up(), {0, 1, 0});

  Object& list = w.CreateObject("list");
  Object& a = w.CreateObject("a", &list);
  Object& b = w.CreateObject("b", &list);
  EXPECT_EQ(&list.child(0), &a);
  a.SetAsLastSibling();
  EXPECT_EQ(&list.child(0), &b);
  EXPECT_EQ(a.siblingIndex(), 1u);
  EXPECT_EQ(list.FindChild("a"), &a);
  EXPECT_EQ(w.FindObject("b"), &b);
}

}  // namespace
