/*
 * Builds every listed primitive and checks its bounds, normals and triangles, then checks that
 * joining two boxes keeps the indices in range. The first test is driven by a table, so another
 * primitive needs only a row with its expected size and whether it encloses a volume.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh.h"

namespace engine::render {
namespace {

// Back-face culling relies on one winding rule: each triangle's geometric normal (right-hand
// rule) agrees with its vertex normals, and on these convex solids points away from the centre.
TEST(MeshTest, PrimitivesFaceOutwardWithUnitNormalsAndUnitSize) {
  const struct {
    const char* name;
    std::function<Mesh()> make;
    glm::vec3 size;
    bool closed;
  } cases[] = {
      {"box", [] { return primitives::Box(); }, {1, 1, 1}, true},
      {"sphere", [] { return primitives::Sphere(); }, {1, 1, 1}, true},
      {"capsule", [] { return primitives::Capsule(); }, {1, 2, 1}, true},
      {"cylinder", [] { return primitives::Cylinder(); }, {1, 2, 1}, true},
      {"cone", [] { return primitives::Cone(); }, {1, 1, 1}, true},
      {"rounded box", [] { return primitives::RoundedBox(0.2f, 3); }, {1, 1, 1}, true},
      {"plane", [] { return primitives::Plane(4); }, {1, 0, 1}, false},
  };
  for (const auto& c : cases) {
    const Mesh m = c.make();
    ASSERT_FALSE(m.indices.empty()) << c.name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
    const glm::vec3 size = m.boundsMax() - m.boundsMin();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], c.size[k], 1e-3) << c.name << " axis " << k;
    for (const Vertex& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4) << c.name;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
      ASSERT_LT(m.indices[t + 2], m.vertices.size());
      const Vertex& a = m.vertices[m.indices[t]];
      const Vertex& b = m.vertices[m.indices[t + 1]];
      const Vertex& d = m.vertices[m.indices[t + 2]];
      const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      // A triangle with almost no area has a cross product too short to give a direction, so
      // neither facing check can judge it.
      if (glm::length(face) < 1e-9f) continue;
      EXPECT_GE(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << c.name << " triangle " << t / 3;
      const glm::vec3 centroid = (a.position + b.position + d.position) / 3.0f;
      // On a convex solid around the origin the centroid itself points outward, so its dot product
      // with the face shows which way the triangle looks. An open plane has no inside and skips
      // this.
      if (c.closed) {
        EXPECT_GT(glm::dot(face, centroid), 0.0f) << c.name << " triangle " << t / 3 << " faces inward";
      }
    }
  }
}

TEST(MeshTest, AppendMovesVerticesAndKeepsIndicesValid) {
  Mesh m = primitives::Box();
  const std::size_t before = m.vertices.size();
  m.Append(primitives::Box(), glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0)));
  EXPECT_EQ(m.vertices.size(), 2 * before);
  // The box reaches 0.5 from its centre, so the copy moved by 3 ends at 3 + 0.5 = 3.5.
  EXPECT_NEAR(m.boundsMax().x, 3.5f, 1e-5);
  for (std::uint32_t i : m.indices) EXPECT_LT(i, m.vertices.size());
}

}  // namespace
}  // namespace engine::render
