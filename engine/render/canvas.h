#pragma once
// The 2D pass: what the user interface draws over the 3D scene. Plain calls in pixels with the
// origin at the bottom left (the same space as the pointer); each call is turned into triangles
// at once and kept for this frame; the renderer draws them after the 3D scene in the order they
// were submitted and then clears the list. Widgets live elsewhere; this knows rectangles, images
// and text only.
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/render/fill_geometry.h"
#include "engine/render/texture.h"

namespace engine::render {

class Fonts;

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(const glm::vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Bottom, Middle, Top };

struct TextStyle {
  float size = 36.0f;  // em size in pixels
  glm::vec4 color{1.0f};
  HAlign align = HAlign::Center;
  VAlign valign = VAlign::Middle;
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  float outlineWidth = 0.0f;  // pixels; 0 for none
  // Break lines at spaces (anywhere in CJK runs) to fit the box's width.
  bool wrap = false;
  float lineSpacing = 1.0f;
};

struct ImageStyle {
  glm::vec4 color{1.0f};
  float cornerRadius = 0.0f;  // pixels
  Fill fill;                  // amount 1: the whole image
  // The part of the texture shown: u0, v0, u1, v1 with v from the image's top row.
  glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
};

struct Vertex2D {
  glm::vec2 position;
  glm::vec2 uv;
  glm::vec4 color;
  // Rounded corners: position relative to the rectangle's centre, and half the size less the
  // radius; the fragment shader cuts the corners from them.
  glm::vec4 shape;
  // x: corner radius, y: 1 for distance-field text, z: outline width in field units.
  glm::vec4 params;
  glm::vec4 outline;
};

struct Batch2D {
  const Texture* texture = nullptr;  // null: plain colour
  bool opaque = false;               // only plain colour at full opacity with square corners: no blending
  bool text = false;                 // distance-field glyphs from the font atlas
  bool rounded = false;              // some shape in it has its corners cut
  bool clipped = false;
  // One see-through plain rectangle from the origin, square to the screen and unclipped, in a
  // batch of its own: when it covers the whole screen (a popup's dimmed backdrop) the renderer
  // folds it into the colours of everything under it instead of blending it over every pixel.
  bool tint = false;
  Rect clip;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

// The meshes under `root`, drawn from the main camera over everything the 2D pass drew before
// `atVertex` and under everything after it, inside `viewport`: a popup's 3D figure above the
// popups beneath it. The main 3D pass leaves them out.
struct Model2D {
  std::uint32_t atVertex = 0;
  core::Handle<core::Object> root;
  Rect viewport;
  // When opaque at all: every mesh in this one colour, unlit (a silhouette).
  glm::vec4 flat{0.0f};
};

class Canvas {
 public:
  explicit Canvas(Fonts* fonts = nullptr) : fonts_(fonts) {}

  void DrawRect(const Rect& rect, const glm::vec4& color);
  void DrawRoundedRect(const Rect& rect, float radius, const glm::vec4& color);
  void DrawImage(const Rect& rect, const TexturePtr& texture, const ImageStyle& style = {});
  // Text aligned inside `box` (a box of zero size aligns around a point). Returns the box the
  // lines take.
  Rect DrawText(std::string_view utf8, const Rect& box, const TextStyle& style);
  Rect DrawText(std::string_view utf8, const glm::vec2& anchor, const TextStyle& style) {
    return DrawText(utf8, Rect{anchor.x, anchor.y, 0.0f, 0.0f}, style);
  }
  // Width and height the text would take (maxWidth applies when the style wraps).
  glm::vec2 MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth = 0.0f);

  // Draws the meshes under `root` here in the 2D order (see Model2D), cut to `viewport` and to
  // any clip pushed; in its own materials, or all in `flat` when that is not fully transparent.
  void DrawModel(core::Handle<core::Object> root, const Rect& viewport, const glm::vec4& flat = glm::vec4(0.0f));
  const std::vector<Model2D>& models() const { return models_; }

  // Multiplies the opacity of everything drawn until the matching pop (canvas-group alpha).
  void PushOpacity(float alpha);
  void PopOpacity();
  // Places everything drawn until the matching pop through `transform` (pixels to pixels), on
  // top of any transform already pushed: turned, scaled or mirrored widgets. Rounded corners and
  // fills are worked out before it, so they turn with the shape. Clips stay in screen pixels.
  void PushTransform(const glm::mat3& transform);
  void PopTransform();
  // Limits drawing to a rectangle (scroll views) until the matching pop; nested clips meet.
  void PushClip(const Rect& rect);
  void PopClip();

  // Headless runs switch collecting off: the calls return at once (measuring still works).
  void SetCollecting(bool on) { collecting_ = on; }
  bool collecting() const { return collecting_; }

  const std::vector<Vertex2D>& vertices() const { return vertices_; }
  const std::vector<Batch2D>& batches() const { return batches_; }
  // Where the last opaque rectangle that covers all of `size` (from the origin) starts among the
  // vertices: nothing drawn before it can show. 0 when there is none.
  std::uint32_t FirstVisibleVertex(const glm::vec2& size) const;
  void Clear();

 private:
  struct Line {
    std::vector<std::pair<char32_t, float>> glyphs;  // code point, pen x in base pixels
    float width = 0.0f;                              // base pixels
  };
  std::vector<Line> Layout(std::string_view utf8, const TextStyle& style, float maxWidth, bool raster);
  void Begin(const Texture* texture, bool opaque, bool rounded, bool text = false, bool tint = false);
  // An opaque plain shape with rounded corners (no texture, no fill).
  void DrawRoundedPlain(const Rect& rect, float radius, const glm::vec4& color);
  void PushQuad(const glm::vec2& a, const glm::vec2& b, const glm::vec2& uvA, const glm::vec2& uvB,
                const Vertex2D& proto);
  float opacity() const { return opacity_.empty() ? 1.0f : opacity_.back(); }
  glm::vec2 Place(const glm::vec2& p) const {
    return transforms_.empty() ? p : glm::vec2(transforms_.back() * glm::vec3(p, 1.0f));
  }

  Fonts* fonts_;
  bool collecting_ = true;
  std::vector<Vertex2D> vertices_;
  std::vector<Batch2D> batches_;
  // Opaque, untransformed, unclipped rectangles: their first vertex and their box.
  std::vector<std::pair<std::uint32_t, Rect>> covers_;
  std::vector<TexturePtr> keepAlive_;
  std::vector<float> opacity_;
  std::vector<glm::mat3> transforms_;
  std::vector<Rect> clips_;
  std::vector<Model2D> models_;
  // The next shape opens a batch of its own: the batch before a model ends where it starts.
  bool breakBatch_ = false;
};

}  // namespace engine::render
