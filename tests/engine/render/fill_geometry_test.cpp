/*
 * Checks the triangle lists built for partially filled shapes in the unit square, with y pointing
 * up. A table of fills goes through FillTriangles, and each result is judged by two independent
 * helpers: one sums the area, the other asks whether sample points are covered. Neither depends on
 * winding or on how the shape is cut up, so the triangulation may change freely. A second test
 * sweeps a radial fill from nearly empty to full and requires steady growth.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/fill_geometry.h"

namespace engine::render {
namespace {

// Taking the absolute cross product lets either winding count as positive, and overlapping
// triangles are counted twice, so an overlap shows up as too much area.
float Area(const std::vector<glm::vec2>& t) {
  float a = 0.0f;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const glm::vec2 u = t[i + 1] - t[i];
    const glm::vec2 v = t[i + 2] - t[i];
    a += 0.5f * std::abs(u.x * v.y - u.y * v.x);
  }
  return a;
}

// A point is outside a triangle only when its edge tests have mixed signs. Zero counts for both
// sides, so points on an edge are covered, and samples should stay off the expected boundary.
bool Covers(const std::vector<glm::vec2>& t, glm::vec2 p) {
  auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const float d1 = side(t[i], t[i + 1], p);
    const float d2 = side(t[i + 1], t[i + 2], p);
    const float d3 = side(t[i + 2], t[i], p);
    const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
    const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

struct Case {
  const char* name;
  Fill fill;
  float area;
  std::vector<glm::vec2> inside;
  std::vector<glm::vec2> outside;
};

TEST(FillGeometryTest, FilledPartCoversWhatItShould) {
  using M = FillMethod;
  using O = FillOrigin;
  // Samples sit close to the boundary where possible: left 30% ends at x = 0.3, so 0.29 is in and
  // 0.31 is out.
  const Case cases[] = {
      {"left 30%", {M::Horizontal, O::Left, 0.3f}, 0.3f, {{0.1f, 0.5f}, {0.29f, 0.9f}}, {{0.31f, 0.5f}, {0.9f, 0.1f}}},
      {"right 30%", {M::Horizontal, O::Right, 0.3f}, 0.3f, {{0.9f, 0.5f}}, {{0.6f, 0.5f}}},
      {"bottom 75%", {M::Vertical, O::Bottom, 0.75f}, 0.75f, {{0.5f, 0.7f}}, {{0.5f, 0.8f}}},
      {"top 75%", {M::Vertical, O::Top, 0.75f}, 0.75f, {{0.5f, 0.3f}}, {{0.5f, 0.2f}}},
      // Radial from the top, clockwise: a quarter is the top-right quadrant.
      {"radial quarter", {M::Radial360, O::Top, 0.25f, true}, 0.25f, {{0.7f, 0.7f}, {0.95f, 0.55f}},
       {{0.3f, 0.7f}, {0.7f, 0.3f}}},
      {"radial quarter ccw", {M::Radial360, O::Top, 0.25f, false}, 0.25f, {{0.3f, 0.7f}}, {{0.7f, 0.7f}}},
      // Three quarters from the bottom, clockwise: everything but the bottom-right quadrant.
      {"radial three quarters", {M::Radial360, O::Bottom, 0.75f, true}, 0.75f, {{0.2f, 0.2f}, {0.2f, 0.8f}, {0.8f, 0.8f}},
       {{0.8f, 0.2f}}},
      // An eighth from the right edge, counter-clockwise: the triangle centre - (1, 0.5) - (1, 1).
      {"radial eighth", {M::Radial360, O::Right, 0.125f, false}, 0.125f, {{0.95f, 0.7f}}, {{0.7f, 0.95f}, {0.95f, 0.3f}}},
      {"full radial", {M::Radial360, O::Left, 1.0f, true}, 1.0f, {{0.01f, 0.01f}, {0.99f, 0.99f}}, {}},
      {"empty", {M::Radial360, O::Bottom, 0.0f, true}, 0.0f, {}, {{0.5f, 0.1f}}},
      {"over-full clamps", {M::Horizontal, O::Left, 3.0f}, 1.0f, {{0.99f, 0.5f}}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<glm::vec2> tris = FillTriangles(c.fill);
    EXPECT_EQ(tris.size() % 3, 0u) << c.name;
    EXPECT_NEAR(Area(tris), c.area, 1e-4) << c.name;
    for (const glm::vec2& p : c.inside) EXPECT_TRUE(Covers(tris, p)) << c.name << " misses " << p.x << "," << p.y;
    for (const glm::vec2& p : c.outside) EXPECT_FALSE(Covers(tris, p)) << c.name << " covers " << p.x << "," << p.y;
    for (const glm::vec2& p : tris) {
      EXPECT_TRUE(p.x >= -1e-5f && p.x <= 1.00001f && p.y >= -1e-5f && p.y <= 1.00001f) << c.name;
    }
  }
}

TEST(FillGeometryTest, RadialAreaGrowsWithTheAmount) {
  float last = 0.0f;
  // Starting at 1 matters, since an empty fill could not exceed the initial zero. Clockwise from
  // the bottom, the sweep passes the square's corners at i = 5, 15, 25 and 35.
  for (int i = 1; i <= 40; ++i) {
    const float a = Area(FillTriangles({FillMethod::Radial360, FillOrigin::Bottom, i / 40.0f, true}));
    EXPECT_GT(a, last);
    last = a;
  }
  EXPECT_NEAR(last, 1.0f, 1e-4);
}

}  // namespace
}  // namespace engine::render
