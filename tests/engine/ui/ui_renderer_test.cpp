// What the widgets' draw list turns into on the 2D canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_renderer.h"

namespace {

TEST(UiRenderer, TurnedAndMirroredQuadsLandOnTheirOwnCorners) {
  struct Case {
    glm::vec2 origin, edgeX, edgeY;
  };
  const float s = std::sqrt(0.5f);
  const Case cases[] = {
      {{10, 10}, {40, 0}, {0, 20}},                     // screen-aligned
      {{50, 50}, {0, 40}, {-20, 0}},                    // a quarter turn
      {{50, 50}, {40 * s, 40 * s}, {-20 * s, 20 * s}},  // 45 degrees
      {{90, 10}, {-40, 0}, {0, 20}},                    // mirrored
  };
  for (const auto& c : cases) {
    engine::ui::DrawList list;
    auto& cmd = list.Add();
    cmd.origin = c.origin;
    cmd.edgeX = c.edgeX;
    cmd.edgeY = c.edgeY;
    cmd.color = {1, 1, 1, 1};
    engine::render::Canvas canvas;
    engine::ui::Submit(list, canvas);
    const auto& v = canvas.vertices();
    ASSERT_EQ(v.size(), 6u);
    // Quad order: bottom left, bottom right, top right of the command's own frame.
    const glm::vec2 expected[3] = {c.origin, c.origin + c.edgeX, c.origin + c.edgeX + c.edgeY};
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(v[i].position.x, expected[i].x, 1e-3f);
      EXPECT_NEAR(v[i].position.y, expected[i].y, 1e-3f);
    }
  }
}

// Where the glyphs of one text command land, less the distance-field margin each glyph quad
// carries at `pixelSize` (an upper bound: a shrunk text carries less).
struct Ink {
  glm::vec2 min{1e9f}, max{-1e9f};
  int lines = 0;
};
Ink InkOf(const engine::render::Canvas& canvas, float pixelSize) {
  Ink ink;
  const float pad = engine::render::Fonts::kPadding * pixelSize / engine::render::Fonts::kBaseSize;
  std::vector<float> baselines;
  for (const auto& v : canvas.vertices()) {
    ink.min = glm::min(ink.min, v.position + pad);
    ink.max = glm::max(ink.max, v.position - pad);
    if (std::none_of(baselines.begin(), baselines.end(), [&](float b) { return std::abs(b - v.shape.y) < pixelSize * 0.4f; }))
      baselines.push_back(v.shape.y);
  }
  ink.lines = static_cast<int>(baselines.size());
  return ink;
}

TEST(UiRenderer, TextShrinksOrWrapsToStayInsideItsBoxAndShortTextKeepsItsSize) {
  static std::unique_ptr<engine::render::Fonts> fonts = [] {
    auto f = std::make_unique<engine::render::Fonts>();
    EXPECT_TRUE(f->AddDefaults()) << "install fonts-dejavu-core (scripts/install-deps.sh)";
    return f;
  }();
  struct Case {
    const char* text;
    glm::vec2 box;
    bool wrap, fit;
    bool inside;  // the ink stays inside the box
    int lines;
  };
  const char* longLine = "Drag to run, let go to push. Red tiles are about to drop!";
  const Case cases[] = {
      {"GO", {400, 80}, false, true, true, 1},           // fits: drawn as asked
      {longLine, {400, 80}, false, true, true, 1},       // shrunk onto one line
      {longLine, {400, 160}, true, true, true, 2},       // wrapped, then shrunk until the lines fit
      {longLine, {400, 80}, false, false, false, 1},     // switched off: spills out
      {"解锁装备卸下装备解锁装备", {200, 80}, false, true, true, 1},
  };
  for (const Case& c : cases) {
    engine::ui::DrawList list;
    auto& cmd = list.Add();
    cmd.kind = engine::ui::DrawCommand::Kind::Text;
    cmd.origin = {100, 100};
    cmd.edgeX = {c.box.x, 0};
    cmd.edgeY = {0, c.box.y};
    cmd.text = c.text;
    cmd.fontSize = 48;
    cmd.wrap = c.wrap;
    cmd.shrinkToFit = c.fit;
    engine::render::Canvas canvas(fonts.get());
    engine::ui::Submit(list, canvas);
    const Ink ink = InkOf(canvas, cmd.fontSize);
    const bool inside = ink.min.x >= 100 && ink.max.x <= 100 + c.box.x && ink.min.y >= 100 && ink.max.y <= 100 + c.box.y;
    EXPECT_EQ(inside, c.inside) << c.text << " " << ink.min.x << ".." << ink.max.x << " x " << ink.min.y << ".."
                                << ink.max.y;
    if (c.lines > 1) {
      EXPECT_GE(ink.lines, c.lines) << c.text;
    }
    if (std::string_view(c.text) == "GO") {
      // Not shrunk: as tall as the same text drawn without fitting.
      engine::render::Canvas plain(fonts.get());
      cmd.shrinkToFit = false;
      engine::ui::Submit(list, plain);
      EXPECT_EQ(InkOf(plain, 48).max.y - InkOf(plain, 48).min.y, ink.max.y - ink.min.y);
    }
  }
}

}  // namespace
