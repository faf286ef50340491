#pragma once
// The screens' own small drawing vocabulary: a rounded rectangle placed on the reference canvas
// of 1080 x 1920 pixels (origin bottom left), scaled to fit the window, and a button that reacts
// to the pointer over its rectangle unless the screen manager's blocker is up.
#include <functional>
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace game {

inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

enum class UiShape { Rect, Circle, Star, Figure, Thumbnail, Bar };

class UiRect : public engine::core::Component {
 public:
  UiRect() = default;
  UiRect(glm::vec2 c, glm::vec2 s, glm::vec4 col, UiShape sh = UiShape::Rect) : center(c), size(s), color(col), shape(sh) {}
  glm::vec2 center{540.0f, 960.0f};
  glm::vec2 size{100.0f, 100.0f};
  glm::vec4 color{1.0f};
  UiShape shape = UiShape::Rect;
  float radius = 24.0f;
  // Text size in reference pixels for a label on the same object.
  float textSize = 48.0f;
  // Bars: the filled part, 0..1.
  float fill = 1.0f;
};

// Reference canvas to window pixels, for a window of `width` x `height`: the canvas is scaled to
// the window's height and centred across.
struct CanvasFit {
  float scale = 1.0f;
  glm::vec2 offset{0.0f};
  static CanvasFit For(int width, int height);
  glm::vec2 ToScreen(glm::vec2 p) const { return offset + p * scale; }
  glm::vec2 ToCanvas(glm::vec2 p) const { return (p - offset) / scale; }
};

class UiButton : public engine::core::Component {
 public:
  UiButton() = default;
  explicit UiButton(std::function<void()> click) : onClick(std::move(click)) {}
  std::function<void()> onClick;
  // Scale while pressed, for the look's press feedback.
  float pressScale = 1.0f;

  // The button's centre in window pixels, for scripted presses.
  glm::vec2 ScreenCenter() const;

 protected:
  void OnFrame() override;

 private:
  bool armed_ = false;
};

}  // namespace game
