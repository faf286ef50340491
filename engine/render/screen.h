#pragma once
// The drawing surface's size in pixels: the window's drawable size, or the --window setting in a
// headless run, so that camera conversions and UI layout work the same with or without a window.
#include <glm/vec2.hpp>

namespace engine::render {

struct Screen {
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  int width = kDefaultWidth;
  int height = kDefaultHeight;

  glm::vec2 size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
  float aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
};

}  // namespace engine::render
