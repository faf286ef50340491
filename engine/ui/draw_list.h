#pragma once
// What the user interface asks the 2D pass to draw in a frame: a flat list of commands in
// painting order (first is bottom-most), all in screen pixels with the origin at the bottom left.
// Widgets only ever fill this list; one place (ui_renderer.cpp) hands it to the renderer's 2D
// canvas, so every piece of UI logic runs and is tested without a graphics context.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine::render {
class Texture;
}

namespace engine::ui {

using TexturePtr = std::shared_ptr<const render::Texture>;

// A picture or a part of one.
struct Sprite {
  TexturePtr texture;
  glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1 with v from the image's top row
  explicit operator bool() const { return texture != nullptr; }
};

enum class FillMethod : std::uint8_t { None, Horizontal, Vertical, Radial };
// Where a fill starts: Horizontal left/right, Vertical bottom/top; Radial from the middle of
// that edge, going clockwise unless `fillClockwise` is false.
enum class FillOrigin : std::uint8_t { Left, Right, Bottom, Top };
enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Bottom, Middle, Top };

struct DrawCommand {
  enum class Kind : std::uint8_t { Quad, Text, Model };
  Kind kind = Kind::Quad;

  // The rectangle as its bottom-left corner and its two edges (rotation and scale included).
  glm::vec2 origin{0.0f};
  glm::vec2 edgeX{0.0f};
  glm::vec2 edgeY{0.0f};
  // Colour with the opacity of every enclosing canvas group already multiplied in.
  glm::vec4 color{1.0f};

  // Quad.
  Sprite sprite;
  float cornerRadius = 0.0f;  // pixels
  FillMethod fill = FillMethod::None;
  FillOrigin fillOrigin = FillOrigin::Left;
  bool fillClockwise = true;
  float fillAmount = 1.0f;

  // Text: valid until the list is rebuilt.
  std::string_view text;
  float fontSize = 0.0f;  // pixels
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool wrap = false;
  bool shrinkToFit = false;
  float outlineWidth = 0.0f;  // pixels
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};

  // Model: the 3D figure drawn here in the 2D order, inside the command's box.
  core::Handle<core::Object> model;
  // Model: drawn in `color` alone, unlit, instead of in its own materials.
  bool silhouette = false;

  // Drawing outside this screen box is cut off (a scroll view's viewport).
  bool clipped = false;
  glm::vec2 clipMin{0.0f};
  glm::vec2 clipMax{0.0f};

  glm::vec2 size() const { return {glm::length(edgeX), glm::length(edgeY)}; }
  glm::vec2 center() const { return origin + 0.5f * (edgeX + edgeY); }
};

class DrawList {
 public:
  void Clear() { commands_.clear(); }
  DrawCommand& Add() { return commands_.emplace_back(); }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  std::size_t size() const { return commands_.size(); }

 private:
  std::vector<DrawCommand> commands_;
};

}  // namespace engine::ui
