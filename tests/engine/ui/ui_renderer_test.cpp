// What the widgets' draw list turns into on the 2D canvas.
#include <gtest/gtest.h>

#include "engine/render/canvas.h"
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

}  // namespace
