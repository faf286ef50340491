// The 2D pass's geometry and text layout, without drawing: what the renderer will be given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "engine/render/canvas.h"
#include "engine/render/font.h"

namespace engine::render {
namespace {

class CanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fonts_ = new Fonts();
    ASSERT_TRUE(fonts_->AddDefaults()) << "install fonts-dejavu-core (scripts/install-deps.sh)";
  }
  static void TearDownTestSuite() { delete fonts_; }
  static Fonts* fonts_;
  Canvas canvas_{fonts_};
};
Fonts* CanvasTest::fonts_ = nullptr;

TEST_F(CanvasTest, DrawsInSubmissionOrderBatchingOnlyNeighbours) {
  auto tex = Texture::Solid({1, 0, 0, 1});
  canvas_.DrawRect({0, 0, 10, 10}, {1, 1, 1, 1});
  // Its inside joins the opaque rectangle's batch; its smoothed rim blends in one of its own.
  canvas_.DrawRoundedRect({0, 0, 10, 10}, 3, {1, 1, 1, 1});
  canvas_.DrawRect({1, 1, 10, 10}, {1, 1, 1, 0.5f});
  canvas_.DrawImage({0, 0, 10, 10}, tex);
  canvas_.DrawRect({0, 0, 10, 10}, {1, 1, 1, 1});
  // A see-through plain rectangle from the origin may be a full-screen layer: a batch of its own.
  canvas_.DrawRect({0, 0, 10, 10}, {1, 1, 1, 0.5f});
  canvas_.DrawRect({1, 1, 10, 10}, {1, 1, 1, 0.5f});
  const auto& b = canvas_.batches();
  ASSERT_EQ(b.size(), 6u);
  EXPECT_TRUE(b[4].tint);
  EXPECT_EQ(b[4].count, 6u);
  EXPECT_FALSE(b[5].tint);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(b[i].tint);
  EXPECT_EQ(b[0].texture, nullptr);
  EXPECT_TRUE(b[0].opaque);
  EXPECT_EQ(b[0].count, 6u + 3u * 6u);
  EXPECT_FALSE(b[1].opaque) << "the rim and the see-through rectangle";
  EXPECT_EQ(b[1].count, 8u * 6u + 6u);
  EXPECT_EQ(b[2].texture, tex.get());
  EXPECT_EQ(b[3].texture, nullptr) << "a later plain quad still draws after the image";
  EXPECT_EQ(b[3].first, b[2].first + 6u);
  canvas_.Clear();
  EXPECT_TRUE(canvas_.vertices().empty());
}

// An opaque plain shape with rounded corners is cut into an inside drawn without blending and a
// rim that keeps the smoothed corner cut; the pieces cover the shape once, and the inside lies
// where the cut leaves every pixel whole. Shapes too small to cut, see-through or textured ones
// stay one blended quad.
TEST_F(CanvasTest, ARoundedOpaqueShapeIsCutIntoAWholeInsideAndASmoothedRim) {
  struct Case {
    const char* what;
    Rect rect;
    float radius;
    float alpha;
    bool textured;
    bool cut;
  };
  const Case cases[] = {
      {"a panel", {10, 20, 480, 690}, 24, 1, false, true},
      {"a pill", {0, 0, 300, 80}, 40, 1, false, true},
      {"a radius under a pixel", {0, 0, 50, 30}, 0.4f, 1, false, true},
      {"too small to cut", {0, 0, 1.5f, 1.5f}, 0.7f, 1, false, false},
      {"see-through", {0, 0, 200, 100}, 24, 0.9f, false, false},
      {"textured", {0, 0, 200, 100}, 24, 1, true, false},
  };
  // The corner cut of the 2D fragment shader: the alpha it gives a point.
  auto alpha = [](const Vertex2D& v, float radius) {
    const glm::vec2 q = glm::abs(glm::vec2(v.shape)) - glm::vec2(v.shape.z, v.shape.w);
    const float dist = glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    return std::clamp(0.5f - dist, 0.0f, 1.0f);
  };
  for (const Case& c : cases) {
    canvas_.Clear();
    ImageStyle style;
    style.color = {0.2f, 0.4f, 0.6f, c.alpha};
    style.cornerRadius = c.radius;
    canvas_.DrawImage(c.rect, c.textured ? Texture::Solid({1, 1, 1, 1}) : nullptr, style);
    const auto& v = canvas_.vertices();
    float area = 0.0f;
    bool inside = true, whole = true, smoothed = true;
    int opaqueVertices = 0;
    for (const Batch2D& b : canvas_.batches()) {
      for (std::uint32_t i = b.first; i < b.first + b.count; i += 6) {
        const glm::vec2 lo = glm::min(v[i].position, v[i + 2].position), hi = glm::max(v[i].position, v[i + 2].position);
        area += (hi.x - lo.x) * (hi.y - lo.y);
        inside = inside && lo.x >= c.rect.x && lo.y >= c.rect.y && hi.x <= c.rect.x + c.rect.width &&
                 hi.y <= c.rect.y + c.rect.height;
        for (std::uint32_t k = i; k < i + 6; ++k) {
          // A piece is convex and so is the cut's distance: whole at the corners, whole inside.
          if (b.opaque) whole = whole && alpha(v[k], c.radius) == 1.0f && v[k].params.x == 0.0f;
          if (!b.opaque) smoothed = smoothed && v[k].params.x == std::min(c.radius, 0.5f * c.rect.height);
        }
        if (b.opaque) opaqueVertices += 6;
      }
    }
    EXPECT_NEAR(area, c.rect.width * c.rect.height, 1e-2f * c.rect.width) << c.what;
    EXPECT_TRUE(inside) << c.what;
    EXPECT_EQ(opaqueVertices > 0, c.cut) << c.what;
    EXPECT_EQ(canvas_.batches().size(), c.cut ? 2u : 1u) << c.what;
    EXPECT_TRUE(whole) << c.what;
    EXPECT_TRUE(smoothed) << c.what;
  }
}

// Only a plain opaque rectangle over the whole screen hides what was drawn before it; only
// batches of plain opaque rectangles are drawn without blending.
TEST_F(CanvasTest, AnOpaqueFullScreenRectangleHidesWhatCameBefore) {
  const glm::vec2 screen{540, 960};
  struct Case {
    const char* what;
    Rect rect;
    glm::vec4 color;
    float radius;
    bool clipped;
    bool hides;
  };
  const Case cases[] = {
      {"opaque, the whole screen", {0, 0, 540, 960}, {0, 0, 0, 1}, 0, false, true},
      {"larger than the screen", {-10, -10, 600, 1000}, {1, 1, 1, 1}, 0, false, true},
      {"see-through", {0, 0, 540, 960}, {0, 0, 0, 0.35f}, 0, false, false},
      {"short of the top", {0, 0, 540, 950}, {0, 0, 0, 1}, 0, false, false},
      {"rounded", {0, 0, 540, 960}, {0, 0, 0, 1}, 8, false, false},
      {"clipped", {0, 0, 540, 960}, {0, 0, 0, 1}, 0, true, false},
  };
  for (const Case& c : cases) {
    canvas_.Clear();
    canvas_.DrawImage({10, 10, 50, 50}, Texture::Solid({1, 0, 0, 1}));
    const auto before = static_cast<std::uint32_t>(canvas_.vertices().size());
    if (c.clipped) canvas_.PushClip({0, 0, 540, 960});
    canvas_.DrawRoundedRect(c.rect, c.radius, c.color);
    if (c.clipped) canvas_.PopClip();
    canvas_.DrawRect({0, 0, 20, 20}, {0, 1, 0, 1});
    EXPECT_EQ(canvas_.FirstVisibleVertex(screen), c.hides ? before : 0u) << c.what;
    // The shape's batch: plain opaque rectangles, and the inside of a rounded one, draw unblended.
    const auto shape = std::find_if(canvas_.batches().begin(), canvas_.batches().end(),
                                    [&](const Batch2D& b) { return b.first + b.count > before; });
    ASSERT_NE(shape, canvas_.batches().end()) << c.what;
    EXPECT_EQ(shape->opaque, c.color.a >= 1.0f) << c.what;
    EXPECT_EQ(std::prev(canvas_.batches().end())->opaque, true) << c.what << ": the last rectangle";
  }
}

TEST_F(CanvasTest, OpacityMultipliesAndClipsNest) {
  canvas_.PushOpacity(0.5f);
  canvas_.PushOpacity(0.5f);
  canvas_.DrawRect({0, 0, 4, 4}, {1, 1, 1, 0.8f});
  canvas_.PopOpacity();
  canvas_.PopOpacity();
  EXPECT_NEAR(canvas_.vertices().front().color.a, 0.2f, 1e-6);
  canvas_.PushClip({0, 0, 100, 100});
  canvas_.PushClip({50, -20, 100, 60});
  canvas_.DrawRect({0, 0, 4, 4}, {1, 1, 1, 1});
  const Batch2D& last = canvas_.batches().back();
  ASSERT_TRUE(last.clipped);
  EXPECT_EQ(last.clip.x, 50.0f);
  EXPECT_EQ(last.clip.y, 0.0f);
  EXPECT_EQ(last.clip.width, 50.0f);
  EXPECT_EQ(last.clip.height, 40.0f);
  // Fully transparent drawing adds nothing.
  const std::size_t n = canvas_.vertices().size();
  canvas_.DrawRect({0, 0, 4, 4}, {1, 1, 1, 0});
  EXPECT_EQ(canvas_.vertices().size(), n);
}

TEST_F(CanvasTest, FilledImageKeepsTexturePlacement) {
  ImageStyle style;
  style.fill = {FillMethod::Horizontal, FillOrigin::Left, 0.5f};
  canvas_.DrawImage({100, 200, 40, 20}, Texture::Solid({1, 1, 1, 1}), style);
  float maxX = 0;
  float maxU = 0;
  for (const Vertex2D& v : canvas_.vertices()) {
    maxX = std::max(maxX, v.position.x);
    maxU = std::max(maxU, v.uv.x);
  }
  EXPECT_NEAR(maxX, 120.0f, 1e-4);
  EXPECT_NEAR(maxU, 0.5f, 1e-5);
}

TEST_F(CanvasTest, TextMeasuresAlignsAndWraps) {
  TextStyle style;
  style.size = 40;
  const glm::vec2 one = canvas_.MeasureText("Play", style);
  const glm::vec2 two = canvas_.MeasureText("Play Play", style);
  EXPECT_GT(one.x, 40.0f);
  EXPECT_GT(two.x, 2 * one.x);
  style.size = 20;
  EXPECT_NEAR(canvas_.MeasureText("Play", style).x, one.x / 2, 0.5f) << "sizes scale one glyph set";
  style.size = 40;

  style.align = HAlign::Right;
  style.valign = VAlign::Top;
  const Rect used = canvas_.DrawText("Play", Rect{0, 0, 300, 100}, style);
  EXPECT_NEAR(used.x + used.width, 300.0f, 1e-3);
  EXPECT_NEAR(used.y + used.height, 100.0f, 1e-3);
  float minX = 1e9f;
  for (const Vertex2D& v : canvas_.vertices()) minX = std::min(minX, v.position.x);
  EXPECT_GT(minX, used.x - 12.0f) << "glyph quads (with their distance-field margin) sit in the box";

  style.wrap = true;
  const glm::vec2 wrapped = canvas_.MeasureText("Play Play Play", style, one.x * 1.5f);
  EXPECT_LE(wrapped.x, one.x * 1.5f);
  EXPECT_GT(wrapped.y, 2.5f * one.y) << "three lines";
}

// The text shader as the driver runs it (bilinear field, smoothing from the screen derivatives
// of a 2 x 2 block of pixels, fill and outline edges), at a point of a glyph's padded field in
// texel units; `step`: texels a screen pixel.
float TextAlphaAt(const Fonts& fonts, const Fonts::Glyph& g, glm::vec2 p, float step, float outlineField) {
  const auto& px = fonts.atlas()->pixels();
  const int n = Fonts::kAtlasSize;
  const glm::vec2 origin(g.u0 * n, g.v0 * n);
  auto texel = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= n || y >= n) return 0.0f;
    return px[(static_cast<std::size_t>(y) * n + x) * 4 + 3] / 255.0f;
  };
  auto field = [&](glm::vec2 q) {
    const glm::vec2 f = origin + q - 0.5f;
    const glm::vec2 i = glm::floor(f);
    const glm::vec2 t = f - i;
    const int x = static_cast<int>(i.x), y = static_cast<int>(i.y);
    const float top = texel(x, y) * (1 - t.x) + texel(x + 1, y) * t.x;
    const float bottom = texel(x, y + 1) * (1 - t.x) + texel(x + 1, y + 1) * t.x;
    return top * (1 - t.y) + bottom * t.y;
  };
  // The block's derivatives may come from any of the pixel pairs it lies in.
  float dx = 0, dy = 0;
  for (const glm::vec2 o : {glm::vec2(0, 0), glm::vec2(-step, 0), glm::vec2(0, -step), glm::vec2(-step, -step)}) {
    dx = std::max(dx, std::abs(field(p + o + glm::vec2(step, 0)) - field(p + o)));
    dy = std::max(dy, std::abs(field(p + o + glm::vec2(0, step)) - field(p + o)));
  }
  const float d = field(p);
  const float w = std::max((dx + dy) * 0.75f, 0.001f);
  auto smooth = [](float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
  };
  const float fill = smooth(0.5f - w, 0.5f + w, d);
  if (outlineField <= 0.0f) return fill;
  const float edge = smooth(0.5f - outlineField - w, 0.5f - outlineField + w, d);
  return edge + (1.0f - edge) * fill;
}

// A glyph's quad is cut down to the part of its distance field the shader can show: everywhere
// the cut leaves out, the shader would have drawn nothing at all, whatever the size, outline or
// shrinking transform; and the quads drawn are the cut ones, their texture coordinates cut alike.
TEST_F(CanvasTest, GlyphQuadsLeaveOutOnlyFieldThatDrawsNothing) {
  struct Case {
    float size;
    float outline;
    float shrink;  // a transform's scale
    bool cut;
  };
  // Shrunk a lot with an outline, the whole field can show.
  const Case cases[] = {{14, 0, 1, true},    {36, 0, 1, true},       {96, 0, 1, true},      {36, 3, 1, true},
                        {60, 6, 1, true},    {36, 0, 0.4f, true},    {36, 3, 0.4f, false}};
  const std::string_view text = "Ag@W%j\u89e3";
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << " outline " << c.outline << " shrink " << c.shrink);
    const float scale = c.size / Fonts::kBaseSize;
    const float outlineField = std::min(c.outline * (128.0f / Fonts::kPadding) / 255.0f / scale, 0.45f);
    const float reach = Fonts::FieldReach(outlineField, scale * c.shrink);
    const float inset = Fonts::kPadding - reach;
    EXPECT_EQ(inset > 0.0f, c.cut);
    const float step = 1.0f / (scale * c.shrink);
    int drawnOutside = 0;
    for (char32_t cp : Fonts::DecodeUtf8(text)) {
      const Fonts::Glyph& g = fonts_->GetGlyph(cp);
      ASSERT_TRUE(g.visible);
      const float w = g.x1 - g.x0, h = g.y1 - g.y0;
      for (const float offset : {0.13f, 0.61f}) {
        for (float y = offset * step; y < h; y += step) {
          for (float x = offset * step; x < w; x += step) {
            if (x >= inset && x <= w - inset && y >= inset && y <= h - inset) continue;
            if (TextAlphaAt(*fonts_, g, {x, y}, step, outlineField) > 0.0f) ++drawnOutside;
          }
        }
      }
    }
    EXPECT_EQ(drawnOutside, 0) << "points left out would have shown";

    canvas_.Clear();
    TextStyle style;
    style.size = c.size;
    style.outlineWidth = c.outline;
    canvas_.PushTransform(glm::mat3(glm::vec3(c.shrink, 0, 0), glm::vec3(0, c.shrink, 0), glm::vec3(0, 0, 1)));
    canvas_.DrawText("W", glm::vec2(100, 100), style);
    canvas_.PopTransform();
    const Fonts::Glyph& g = fonts_->GetGlyph(U'W');
    ASSERT_EQ(canvas_.vertices().size(), 6u);
    const Vertex2D* v = canvas_.vertices().data();
    EXPECT_NEAR(v[1].position.x - v[0].position.x, (g.x1 - g.x0 - 2 * inset) * scale * c.shrink, 1e-3f);
    EXPECT_NEAR((v[1].uv.x - v[0].uv.x) * Fonts::kAtlasSize, g.x1 - g.x0 - 2 * inset, 1e-3f);
    EXPECT_NEAR((v[0].uv.y - v[2].uv.y) * Fonts::kAtlasSize, g.y1 - g.y0 - 2 * inset, 1e-3f);
  }
}

TEST_F(CanvasTest, CjkLabelsComeFromTheFallbackFont) {
  for (char32_t cp : Fonts::DecodeUtf8("解锁装备卸下")) {
    const Fonts::Glyph& g = fonts_->GetGlyph(cp);
    EXPECT_GT(g.font, 0) << "not in the main font";
    EXPECT_NE(g.index, 0) << "found in a fallback";
    EXPECT_TRUE(g.visible);
  }
  const Fonts::Glyph& latin = fonts_->GetGlyph(U'A');
  EXPECT_EQ(latin.font, 0);
}

TEST(Utf8Test, DecodesAndReplacesBrokenSequences) {
  EXPECT_EQ(Fonts::DecodeUtf8("Lỗi"), (std::vector<char32_t>{U'L', U'ỗ', U'i'}));
  EXPECT_EQ(Fonts::DecodeUtf8("装"), (std::vector<char32_t>{U'装'}));
  EXPECT_EQ(Fonts::DecodeUtf8("\xE8\xA3"), (std::vector<char32_t>{0xFFFD, 0xFFFD}));  // cut short
  EXPECT_EQ(Fonts::DecodeUtf8("\xC0\xAF"), (std::vector<char32_t>{0xFFFD}));          // overlong
  EXPECT_EQ(Fonts::DecodeUtf8("a\xFF"
                              "b"),
            (std::vector<char32_t>{U'a', 0xFFFD, U'b'}));
}

}  // namespace
}  // namespace engine::render

namespace engine::render {
namespace {

// A turned widget: the quad lands on its turned corners, while the rounded-corner shape stays in
// the quad's own frame, so the corners turn with it.
TEST(CanvasTransform, PlacesQuadsAndFillsThroughTheTransformStack) {
  Canvas canvas;
  const glm::mat3 quarterTurnAt100(glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0), glm::vec3(100, 100, 1));
  canvas.PushTransform(quarterTurnAt100);
  // See-through, so the shape stays one quad (an opaque one is cut into pieces).
  canvas.DrawRoundedRect({0, 0, 20, 10}, 2, {1, 1, 1, 0.5f});
  ImageStyle half;
  half.fill.amount = 0.5f;
  canvas.DrawImage({0, 0, 20, 10}, nullptr, half);
  canvas.PopTransform();
  canvas.DrawRect({0, 0, 20, 10}, {1, 1, 1, 1});

  const auto& v = canvas.vertices();
  ASSERT_GE(v.size(), 6u);
  // Corners (0,0) (20,0) (20,10) of the first quad, turned a quarter about (100,100).
  EXPECT_EQ(v[0].position, glm::vec2(100, 100));
  EXPECT_EQ(v[1].position, glm::vec2(100, 120));
  EXPECT_EQ(v[2].position, glm::vec2(90, 120));
  EXPECT_EQ(glm::vec2(v[1].shape), glm::vec2(10, -5));  // still relative to the unturned centre
  for (std::size_t i = 6; i + 6 < v.size(); ++i) {
    EXPECT_GE(v[i].position.y, 100.0f - 1e-4f);  // the fill went through the transform too
    EXPECT_LE(v[i].position.x, 100.0f + 1e-4f);
  }
  // After the pop, drawing is back in screen pixels.
  EXPECT_EQ(v[v.size() - 6].position, glm::vec2(0, 0));
}

}  // namespace
}  // namespace engine::render
