#include <gtest/gtest.h>

#include "engine/nav/nav_mesh.h"

namespace {

using engine::nav::NavGeometry;
using engine::nav::NavMesh;
using engine::nav::NavMeshSettings;

// Blockers switched on and off every step, on the floor and beyond its last tile, hand their
// slots of the small obstacle pool back each time: after many more switches than the pool
// holds, a blocker on the floor still finds room and still carves.
TEST(NavObstaclePool, SwitchedBlockersGiveTheirSlotsBackWhereverTheyStand) {
  NavMeshSettings s;
  s.agentRadius = 0.35f;
  s.agentHeight = 1.2f;
  s.maxObstacles = 16;
  NavGeometry floor;
  floor.AddBox({0.0f, -0.5f, 0.0f}, {12.0f, 1.0f, 12.0f});
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(floor, s));
  const glm::vec3 half(0.3f, 1.0f, 0.3f);

  struct Case {
    const char* where;
    glm::vec3 at;
  };
  const Case cases[] = {{"on the floor", {2.0f, 0.5f, 2.0f}}, {"beyond every tile", {80.0f, 0.5f, -60.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    for (int i = 0; i < 100; ++i) {
      const NavMesh::ObstacleId id = mesh.AddBoxObstacle(c.at, {0.5f, 0.5f, 0.5f}, 0.0f);
      ASSERT_NE(id, 0u) << "no room after " << i << " switches";
      mesh.UpdateObstacles();
      mesh.RemoveObstacle(id);
      mesh.UpdateObstacles();
    }
    EXPECT_EQ(mesh.obstacleSlotsInUse(), 0);
  }

  ASSERT_TRUE(mesh.NearestPoint({-3.0f, 0.0f, -3.0f}, half).has_value());
  const NavMesh::ObstacleId id = mesh.AddBoxObstacle({-3.0f, 0.5f, -3.0f}, {0.5f, 0.5f, 0.5f}, 0.0f);
  ASSERT_NE(id, 0u);
  mesh.UpdateObstacles();
  EXPECT_FALSE(mesh.NearestPoint({-3.0f, 0.0f, -3.0f}, half).has_value());
  EXPECT_GE(mesh.obstacleSlotsInUse(), 1);
}

}  // namespace
