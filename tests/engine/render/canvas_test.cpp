// The 2D pass's geometry and text layout, without drawing: what the renderer will be given.
#include <gtest/gtest.h>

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
  canvas_.DrawRoundedRect({0, 0, 10, 10}, 3, {1, 1, 1, 1});
  canvas_.DrawImage({0, 0, 10, 10}, tex);
  canvas_.DrawRect({0, 0, 10, 10}, {1, 1, 1, 1});
  const auto& b = canvas_.batches();
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].texture, nullptr);
  EXPECT_EQ(b[0].count, 12u);
  EXPECT_EQ(b[1].texture, tex.get());
  EXPECT_EQ(b[2].texture, nullptr) << "a later plain quad still draws after the image";
  EXPECT_EQ(b[2].first, 18u);
  canvas_.Clear();
  EXPECT_TRUE(canvas_.vertices().empty());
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
    EXPECT_EQ(canvas_.batches().back().opaque, c.color.a >= 1.0f && c.radius == 0.0f) << c.what;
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
  canvas.DrawRoundedRect({0, 0, 20, 10}, 2, {1, 1, 1, 1});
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
