#include "engine/render/fill_geometry.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/glm.hpp>

namespace engine::render {

namespace {

void PushRect(std::vector<glm::vec2>& out, glm::vec2 a, glm::vec2 b) {
  out.insert(out.end(), {a, {b.x, a.y}, b, a, b, {a.x, b.y}});
}

// Where a ray from the centre of the unit square at `angle` (radians, 0 = +x, counter-clockwise)
// leaves the square.
glm::vec2 Boundary(float angle) {
  const glm::vec2 d{std::cos(angle), std::sin(angle)};
  const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return glm::vec2(0.5f) + d * t;
}

}  // namespace

std::vector<glm::vec2> FillTriangles(const Fill& fill) {
  std::vector<glm::vec2> out;
  const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return out;
  switch (fill.method) {
    case FillMethod::Horizontal:
      if (fill.origin == FillOrigin::Right) {
        PushRect(out, {1.0f - amount, 0.0f}, {1.0f, 1.0f});
      } else {
        PushRect(out, {0.0f, 0.0f}, {amount, 1.0f});
      }
      return out;
    case FillMethod::Vertical:
      if (fill.origin == FillOrigin::Top) {
        PushRect(out, {0.0f, 1.0f - amount}, {1.0f, 1.0f});
      } else {
        PushRect(out, {0.0f, 0.0f}, {1.0f, amount});
      }
      return out;
    case FillMethod::Radial360:
      break;
  }
  // A fan around the centre from the origin direction, swept by amount x 360 degrees. The
  // square's corners inside the sweep become fan points so the edge stays straight.
  const float pi = glm::pi<float>();
  float start = -0.5f * pi;  // bottom
  if (fill.origin == FillOrigin::Right) start = 0.0f;
  if (fill.origin == FillOrigin::Top) start = 0.5f * pi;
  if (fill.origin == FillOrigin::Left) start = pi;
  const float sign = fill.clockwise ? -1.0f : 1.0f;
  const float sweep = amount * 2.0f * pi;
  std::vector<float> steps{0.0f};
  for (int k = 0; k < 4; ++k) {
    const float corner = 0.25f * pi + 0.5f * pi * static_cast<float>(k);
    // Distance from start to the corner, measured in the sweep's direction, in [0, 2 pi).
    float d = sign * (corner - start);
    d = std::fmod(d, 2.0f * pi);
    if (d < 0.0f) d += 2.0f * pi;
    if (d > 1e-5f && d < sweep - 1e-5f) steps.push_back(d);
  }
  steps.push_back(sweep);
  std::sort(steps.begin(), steps.end());
  const glm::vec2 center(0.5f);
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    out.push_back(center);
    out.push_back(Boundary(start + sign * steps[i]));
    out.push_back(Boundary(start + sign * steps[i + 1]));
  }
  return out;
}

}  // namespace engine::render
