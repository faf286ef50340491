#pragma once
// The shape of a partly filled image (loading bars, skin progress, radial timers), as triangles
// in the image's unit square: (0, 0) bottom left, (1, 1) top right. The 2D pass maps them onto
// the image's rectangle and texture.
#include <glm/vec2.hpp>
#include <vector>

namespace engine::render {

enum class FillMethod { Horizontal, Vertical, Radial360 };

// Where the fill starts: Horizontal Left/Right, Vertical Bottom/Top, Radial360 from the
// bottom, right, top or left edge's midpoint direction.
enum class FillOrigin { Bottom, Right, Top, Left };

struct Fill {
  FillMethod method = FillMethod::Horizontal;
  FillOrigin origin = FillOrigin::Left;
  float amount = 1.0f;  // 0..1
  bool clockwise = true;  // radial only
};

// Triangles (three points each) covering the filled part; empty for amount 0.
std::vector<glm::vec2> FillTriangles(const Fill& fill);

}  // namespace engine::render
