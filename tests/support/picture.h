#pragma once
// Pixels read back from a drawn frame, for the tests that look at what was drawn.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace testing_support {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows from the top, as they are read back

  // The colour at (x, y) in pixels, y from the bottom as the game counts pixels; a point outside
  // the picture reads its nearest edge.
  glm::vec3 At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::size_t i = (static_cast<std::size_t>(height - 1 - y) * width + x) * 4;
    return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
  }
  glm::vec3 At(glm::vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
  // The colour at (fx, fy) given as fractions of the picture from its bottom left.
  glm::vec3 AtFraction(float fx, float fy) const {
    return At(static_cast<int>(fx * static_cast<float>(width)), static_cast<int>(fy * static_cast<float>(height)));
  }
  // How many pixels of the box from `min` (inclusive) to `max` (exclusive) satisfy `pred`.
  int Count(glm::vec2 min, glm::vec2 max, const std::function<bool(glm::vec3)>& pred) const {
    int n = 0;
    for (int y = static_cast<int>(min.y); y < static_cast<int>(max.y); ++y) {
      for (int x = static_cast<int>(min.x); x < static_cast<int>(max.x); ++x) n += pred(At(x, y)) ? 1 : 0;
    }
    return n;
  }
};

}  // namespace testing_support
