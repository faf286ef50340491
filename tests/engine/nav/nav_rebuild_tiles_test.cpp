#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "engine/nav/nav_mesh.h"

namespace {

using engine::nav::NavGeometry;
using engine::nav::NavMesh;
using engine::nav::NavMeshSettings;

NavGeometry Row(int blocks, std::initializer_list<int> without) {
  NavGeometry g;
  for (int i = 0; i < blocks; ++i) {
    if (std::find(without.begin(), without.end(), i) == without.end())
      g.AddBox({4.0f * static_cast<float>(i), -0.5f, 0.0f}, {4, 1, 4});
  }
  return g;
}

// A row of blocks loses one: only the tiles round it are built again, with the hole where it
// stood, and a block that comes back closes it again; the rest of the mesh is untouched.
TEST(NavMeshTiles, RebuildingTheTilesOfOneBlockFollowsTheGeometry) {
  NavMeshSettings s;
  s.agentRadius = 0.35f;
  s.agentHeight = 1.2f;
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(Row(12, {}), s));
  const glm::vec3 half(0.3f, 1.0f, 0.3f);
  std::vector<glm::vec3> corners;
  ASSERT_TRUE(mesh.NearestPoint({20, 0, 0}, half).has_value());

  // The geometry handed over lacks both ends too: outside the box nothing may be built again.
  ASSERT_TRUE(mesh.RebuildTiles(Row(12, {0, 5, 11}), {18, -1, -2}, {22, 0, 2}));
  EXPECT_FALSE(mesh.NearestPoint({20, 0, 0}, half).has_value());
  EXPECT_TRUE(mesh.NearestPoint({0, 0, 0}, half).has_value()) << "a tile outside the box was rebuilt";
  EXPECT_TRUE(mesh.NearestPoint({44, 0, 0}, half).has_value()) << "a tile outside the box was rebuilt";
  EXPECT_TRUE(mesh.NearestPoint({12, 0, 0}, half).has_value());
  EXPECT_TRUE(mesh.NearestPoint({40, 0, 0}, half).has_value());
  ASSERT_TRUE(mesh.FindPath({0, 0, 0}, {40, 0, 0}, half, corners));
  EXPECT_LT(corners.back().x, 20.0f) << "no way across the hole";

  ASSERT_TRUE(mesh.RebuildTiles(Row(12, {}), {18, -1, -2}, {22, 0, 2}));
  ASSERT_TRUE(mesh.FindPath({0, 0, 0}, {40, 0, 0}, half, corners));
  EXPECT_NEAR(corners.back().x, 40.0f, 0.5f);

  NavMesh none;
  EXPECT_FALSE(none.RebuildTiles(Row(2, {}), {0, 0, 0}, {1, 1, 1}));
}

}  // namespace
