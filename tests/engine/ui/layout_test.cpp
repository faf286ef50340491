// Layout: anchors, pivots and insets under different window sizes, the pixel canvas, moves made
// outside the layout, rotation and scale in hit tests, and canvas order.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using ui_test::UiFixture;
namespace ui = engine::ui;
namespace widgets = engine::ui::widgets;

using Layout = UiFixture;

// Bounds are in screen pixels with y upwards, so min is the bottom-left corner. Each edge may be
// off by 0.01 pixel, which leaves room for float rounding at scales such as 1000 / 1920.
void ExpectBox(const ui::RectTransform& r, glm::vec2 min, glm::vec2 max) {
  const ui::Rect b = r.ScreenBounds();
  EXPECT_NEAR(b.min.x, min.x, 0.01f);
  EXPECT_NEAR(b.min.y, min.y, 0.01f);
  EXPECT_NEAR(b.max.x, max.x, 0.01f);
  EXPECT_NEAR(b.max.y, max.y, 0.01f);
}

// One tree is built once and then laid out for two window shapes, so the second pass also shows
// that nothing from the first size sticks.
TEST_F(Layout, AnchorsAndPivotFollowTheWindowSize) {
  ui::RectTransform* corner = nullptr;
  ui::RectTransform* stretched = nullptr;
  ui::RectTransform* centred = nullptr;
  ui::RectTransform* band = nullptr;
  Build([&](ui::Canvas& c) {
    corner = &widgets::CreateRect(c.object(), "corner", {200, 100});
    corner->SetAnchor({1, 1});
    corner->SetPivot({1, 1});
    // With anchor and pivot both at the top right, the offset runs from the canvas corner to the
    // widget's own corner. The box therefore spans 20 to 220 units from the right edge and 30 to
    // 130 from the top.
    corner->SetAnchoredPosition({-20, -30});
    stretched = &widgets::CreateRect(c.object(), "stretched");
    // The insets read left, bottom, right, top, so the size is the canvas less 10 + 30 across and
    // 20 + 40 down.
    stretched->Stretch({10, 20, 30, 40});
    centred = &widgets::CreateRect(c.object(), "centred", {100, 100});
    centred->SetPivot({0, 0});
    // A band across the middle half of a 400 x 200 box at the centre, 10 units above its middle.
    auto& box = widgets::CreateRect(c.object(), "box", {400, 200});
    band = &widgets::CreateRect(box.object(), "band", {0, 50});
    // The anchors are a quarter and three quarters of the 400-unit parent, 200 apart, and a width
    // of 0 adds nothing to that. The anchors share one height, so the 50 is the whole height: 10 -
    // 25 = -15 up to 10 + 25 = 35 around the middle.
    band->SetAnchors({0.25f, 0.5f}, {0.75f, 0.5f});
    band->SetAnchoredPosition({0, 10});
  });
  struct Window {
    glm::vec2 pixels;
    float scale;       // min(w / 1080, h / 1920)
    glm::vec2 canvas;  // the canvas size in reference units
  };
  // The second window is square: 1000 / 1080 is larger than 1000 / 1920, so height decides the
  // scale and the canvas becomes 1920 units wide instead of 1080.
  const Window windows[] = {{{540, 960}, 0.5f, {1080, 1920}}, {{1000, 1000}, 1000.0f / 1920.0f, {1920, 1920}}};
  for (const Window& w : windows) {
    SCOPED_TRACE(w.pixels.x);
    ui.SetScreenSize(w.pixels);
    ui.Layout();
    const float s = w.scale;
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-6f);
    EXPECT_NEAR(canvas->rect().size().x, w.canvas.x, 0.01f);
    ExpectBox(*corner, w.pixels - glm::vec2(220, 130) * s, w.pixels - glm::vec2(20, 30) * s);
    ExpectBox(*stretched, glm::vec2(10, 20) * s, w.pixels - glm::vec2(30, 40) * s);
    EXPECT_NEAR(stretched->size().x, w.canvas.x - 40, 0.01f);
    EXPECT_NEAR(stretched->size().y, w.canvas.y - 60, 0.01f);
    ExpectBox(*centred, w.pixels / 2.0f, w.pixels / 2.0f + glm::vec2(100, 100) * s);
    ExpectBox(*band, w.pixels / 2.0f + glm::vec2(-100, -15) * s, w.pixels / 2.0f + glm::vec2(100, 35) * s);
  }
}

TEST_F(Layout, APixelCanvasMapsOneUnitToOnePixelFromTheBottomLeft) {
  ui::RectTransform* tag = nullptr;
  // The scene is loaded directly because Build makes its own canvas in the default scale mode. The
  // fixture's canvas pointer stays null here, and the test has to call Layout itself.
  h.LoadScene("ui", [&](engine::core::World& w) {
    auto& c = widgets::CreateCanvas(w, "Indicators", 5, ui::ScaleMode::ConstantPixels);
    tag = &widgets::CreateRect(c.object(), "tag", {40, 20});
    tag->SetAnchor({0, 0});
    tag->SetAnchoredPosition({100, 200});
  });
  ui.Layout();
  EXPECT_EQ(glm::vec2(tag->object().position()), glm::vec2(100, 200));
  ui.SetScreenSize({1080, 1920});
  ui.Layout();
  // The window has doubled in both directions, yet the tag stays at pixel (100, 200). A canvas
  // scaled to the reference size would have moved it.
  EXPECT_EQ(glm::vec2(tag->object().position()), glm::vec2(100, 200));
}

TEST_F(Layout, MovesMadeOutsideTheLayoutAreKept) {
  ui::RectTransform* coin = nullptr;
  Build([&](ui::Canvas& c) { coin = &widgets::CreateRect(c.object(), "coin", {50, 50}); });
  // Placed at a screen point (as a coin flying to the counter is), then laid out again.
  coin->object().SetPosition({100, 700, 0});
  ui.Layout();
  EXPECT_EQ(glm::vec2(coin->object().position()), glm::vec2(100, 700));
  // The anchor is the window's centre, pixel (270, 480), and one pixel is two units at this scale,
  // so the coin's offset becomes (-340, 440).
  EXPECT_EQ(coin->anchoredPosition(), glm::vec2((100 - 270) * 2, (700 - 480) * 2));
  // A local move tween (local units from the canvas's bottom-left corner) and an anchored move
  // both end where they aim.
  engine::tween::LocalMove(coin->object(), {540, 960, 0}, 0.2);
  h.AdvanceGame(0.3);
  EXPECT_EQ(glm::vec2(coin->object().position()), glm::vec2(270, 480));
  ui::MoveAnchored(*coin, {200, -100}, 0.2).SetRealTime();
  // With game time stopped, only a tween on real time can finish. It ends at 270 + 200 / 2 = 370
  // and 480 - 100 / 2 = 430.
  h.clock().SetTimeScale(0.0);
  h.AdvanceReal(0.3);
  EXPECT_EQ(glm::vec2(coin->object().position()), glm::vec2(370, 430));
}

TEST_F(Layout, RotatedAndScaledWidgetsAreHitWhereTheyAreDrawn) {
  ui::Button* bar = nullptr;
  Build([&](ui::Canvas& c) {
    // At half scale the bar is 200 x 20 pixels. Turned, it reaches 100 pixels above and below its
    // centre but only 10 to each side.
    bar = &widgets::CreateButton(c.object(), "bar", "", engine::ui::style::kGreen, {400, 40});
    bar->object().SetLocalEulerAngles({0, 0, 90});  // now tall and thin
  });
  const glm::vec2 mid(270, 480);
  EXPECT_EQ(ui.HitTest(mid + glm::vec2(0, 90)).widget, bar);  // 180 units up, inside once turned
  EXPECT_EQ(ui.HitTest(mid + glm::vec2(90, 0)).widget, nullptr);
  // Scale works along the bar's own x axis, which now points up the screen. The reach shrinks from
  // 100 to 25 pixels, so 90 above the centre misses and 20 still hits.
  bar->object().SetLocalScale({0.25f, 1.0f, 1.0f});
  ui.Layout();
  EXPECT_EQ(ui.HitTest(mid + glm::vec2(0, 90)).widget, nullptr);
  EXPECT_EQ(ui.HitTest(mid + glm::vec2(0, 20)).widget, bar);
  bar->object().SetLocalScale({0.0f, 1.0f, 1.0f});
  ui.Layout();
  EXPECT_EQ(ui.HitTest(mid).widget, nullptr);  // scaled to nothing: nowhere to hit
}

TEST_F(Layout, CanvasesDrawBySortOrderAndChildrenByTreeOrder) {
  ui::Image* a = nullptr;
  ui::Image* b = nullptr;
  ui::Image* top = nullptr;
  ui::Canvas* popups = nullptr;
  h.LoadScene("ui", [&](engine::core::World& w) {
    // The popup canvas is created first but has the higher sort order, so creation order alone
    // would give the wrong result.
    popups = &widgets::CreateCanvas(w, "Popups", 10);
    top = &widgets::CreateImage(popups->object(), "top", {1, 0, 0, 1}, {10, 10});
    auto& forms = widgets::CreateCanvas(w, "Forms", 0);
    a = &widgets::CreateImage(forms.object(), "a", {0, 1, 0, 1}, {10, 10});
    b = &widgets::CreateImage(forms.object(), "b", {0, 0, 1, 1}, {10, 10});
  });
  // Each image has its own colour, so the colours of the commands show the drawing order. The list
  // is built afresh on each call and picks up later changes.
  auto colours = [&] {
    std::vector<glm::vec4> out;
    for (const auto& c : ui.BuildDrawList().commands()) out.push_back(c.color);
    return out;
  };
  EXPECT_EQ(colours(), (std::vector<glm::vec4>{a->color(), b->color(), top->color()}));
  a->object().SetAsLastSibling();
  popups->SetSortOrder(-1);
  EXPECT_EQ(colours(), (std::vector<glm::vec4>{top->color(), b->color(), a->color()}));
}

}  // namespace
