/*
 * Checks which ground ends up walkable in the navigation mesh, built either from components in the
 * scene or from geometry handed straight to Build. Component sources take effect at a physics
 * step, so those tests step after a change before they probe for floor, while Build reports its
 * result at once. NearestPoint with a small reach is the probe: a value means there is mesh close
 * to that spot.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/log.h"
#include "nav_fixture.h"

namespace nav_test {
namespace {

TEST_F(NavTest, MeshFollowsTheEnabledSourcesAndTheScene) {
  EXPECT_FALSE(nav.isBuilt());
  h.LoadScene("arena", [](engine::core::World& w) {
    Object& floor = w.CreateObject("floor");
    floor.SetPosition({0, -0.5f, 0});
    floor.AddComponent<NavMeshSource>(glm::vec3(10, 1, 10));
    Object& block = w.CreateObject("block");
    block.SetPosition({0, 0.5f, 0});
    block.AddComponent<NavMeshSource>(glm::vec3(2, 1, 2), glm::vec3(0.0f), false);
  });
  EXPECT_FALSE(nav.isBuilt()) << "built at the first step, not inside the load";
  h.StepPhysics(1);
  ASSERT_TRUE(nav.isBuilt());
  // The block covers x and z from -1 to 1, so a reach of 0.2 from its centre cannot get to the
  // floor round it, while (3, 0, 3) lies well clear.
  EXPECT_TRUE(nav.NearestPoint({3, 0, 3}, 0.2f).has_value());
  EXPECT_FALSE(nav.NearestPoint({0, 0, 0}, 0.2f).has_value()) << "the blocking box has no floor";
  // Switching a source off rebuilds without it.
  world().FindObject("block")->SetActive(false);
  h.StepPhysics(1);
  EXPECT_TRUE(nav.NearestPoint({0, 0, 0}, 0.2f).has_value());
  h.LoadScene("empty", [](engine::core::World&) {});
  h.StepPhysics(1);
  EXPECT_FALSE(nav.isBuilt());
}

TEST_F(NavTest, NearestPointAndPathsOnAnExplicitGeometry) {
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {20, 1, 20});
  // The wall spans x from -6 to 6 on a floor that reaches 10 each way, so a path from z = -4 to z
  // = 4 has to bend round one end; hence the minimum of three corners below.
  g.AddBox({0, 1.5f, 0}, {12, 3, 1}, false);
  // A ramp up to a platform: a turned walkable box and a flat one.
  g.AddBox({0, 1.0f, 8.5f}, {4, 1, 3});
  ASSERT_TRUE(nav.Build(g));
  const auto p = nav.NearestPoint({2, 0.5f, -3}, 1.0f);
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->x, 2.0f, 1e-3f);
  EXPECT_NEAR(p->y, 0.0f, 0.15f);
  // The floor is 5 below this point, beyond the reach of 1.
  EXPECT_FALSE(nav.NearestPoint({2, 5, -3}, 1.0f).has_value());
  const auto top = nav.NearestPoint({0, 2, 8.5f}, 1.0f);
  ASSERT_TRUE(top.has_value());
  EXPECT_NEAR(top->y, 1.5f, 0.15f);
  std::vector<glm::vec3> corners;
  ASSERT_TRUE(nav.FindPath({0, 0, -4}, {0, 0, 4}, corners));
  ASSERT_GE(corners.size(), 3u) << "round the wall";
  EXPECT_NEAR(glm::distance(corners.back(), glm::vec3(0, 0, 4)), 0.0f, 0.1f);
  // The geometry given to Build stays through later rebuilds.
  Floor({4, 4}).SetPosition({30, -0.5f, 0});
  h.StepPhysics(1);
  EXPECT_TRUE(nav.NearestPoint({0, 0, -4}, 0.2f).has_value());
  EXPECT_TRUE(nav.NearestPoint({30, 0, 0}, 0.2f).has_value());
}

TEST_F(NavTest, SlopesSteeperThanTheLimitAreNotWalkable) {
  NavGeometry g;
  for (float angle : {20.0f, 60.0f}) {
    // The slabs lie apart, x from -7 to -3 and from 3 to 7, so a probe over one cannot be answered
    // by the other.
    const float x = angle < 45.0f ? -5.0f : 5.0f;
    g.AddBox({x, 0, 0}, {4, 0.2f, 4}, true, glm::angleAxis(glm::radians(angle), glm::vec3(1, 0, 0)));
  }
  ASSERT_TRUE(nav.Build(g));
  EXPECT_TRUE(nav.NearestPoint({-5, 0, 0}, 0.5f).has_value());
  EXPECT_FALSE(nav.NearestPoint({5, 0, 0}, 0.5f).has_value());
}

TEST_F(NavTest, BadGeometryCostsOnlyItself) {
  engine::platform::LogCapture log;
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {10, 1, 10});
  g.AddBox({NAN, 0, 0}, {1, 1, 1});
  NavTriangles t;
  t.vertices = {{20, 0, 0}, {24, 0, 0}, {20, 0, 4}};
  t.indices = {0, 1, 2, 0, 1, 7};  // the second triangle points past the vertices
  g.meshes.push_back(t);
  ASSERT_TRUE(nav.Build(g));
  // Two bad pieces, the NaN box and the triangle naming vertex 7 of three, share a single log
  // line.
  EXPECT_EQ(log.Count("Lỗi NavMesh.Build:"), 1);
  EXPECT_TRUE(nav.NearestPoint({0, 0, 0}, 0.2f).has_value());
  EXPECT_TRUE(nav.NearestPoint({21, 0, 1}, 0.2f).has_value());
  // An area far too large for its cells is refused, and the mesh before stays.
  NavGeometry huge;
  huge.AddBox({0, 0, 0}, {1e6f, 1, 1e6f});
  EXPECT_FALSE(nav.Build(huge));
  EXPECT_TRUE(nav.NearestPoint({0, 0, 0}, 0.2f).has_value());
}

TEST_F(NavTest, DebugLinesDrawTheMeshOnlyWhileSwitchedOn) {
  Floor({6, 6});
  auto& lines = h.engine().debugLines();
  h.Step(2);
  EXPECT_TRUE(lines.lines().empty());
  lines.SetEnabled(true);
  h.Step(1);
  // Asserted first, because the loop below would pass over an empty list without checking
  // anything.
  ASSERT_FALSE(lines.lines().empty());
  for (const auto& l : lines.lines()) {
    EXPECT_LE(std::abs(l.from.x), 3.0f);
    EXPECT_NEAR(l.from.y, 0.05f, 0.2f);
  }
}

}  // namespace
}  // namespace nav_test
