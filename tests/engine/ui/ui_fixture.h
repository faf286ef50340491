#pragma once
// A headless engine with the UI and tween systems, a 540 x 960 window (half the reference size)
// and helpers to touch widgets where they are on screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/runtime/harness.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"

namespace ui_test {

namespace ui = engine::ui;
namespace widgets = engine::ui::widgets;

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() : ui(h.engine()), tweens(h.engine()) { ui.SetScreenSize({540.0f, 960.0f}); }

  // Builds a scene with one canvas (sort order 0) and lays it out.
  void Build(const std::function<void(ui::Canvas&)>& build) {
    h.LoadScene("ui", [&](engine::core::World& w) {
      canvas = &widgets::CreateCanvas(w, "Canvas", 0);
      build(*canvas);
    });
    ui.Layout();
  }

  static glm::vec2 Center(const engine::core::Component& c) {
    return c.object().GetComponent<ui::RectTransform>()->ScreenBounds().center();
  }

  void Tap(const glm::vec2& p) {
    h.Press(p.x, p.y);
    h.Step();
    h.Release();
    h.Step();
  }

  // Press, move in a few frames, release.
  void Drag(const glm::vec2& from, const glm::vec2& to, int frames = 5) {
    h.Press(from.x, from.y);
    h.Step();
    for (int i = 1; i <= frames; ++i) {
      const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
      h.DragTo(p.x, p.y);
      h.Step();
    }
    h.Release();
    h.Step();
  }

  engine::runtime::Harness h;
  ui::UiSystem ui;
  engine::tween::TweenSystem tweens;
  ui::Canvas* canvas = nullptr;
  std::vector<std::string> journal;
};

}  // namespace ui_test
