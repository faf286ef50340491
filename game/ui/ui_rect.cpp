/*
 * Maps between the 1080 x 1920 reference canvas and the window, and turns pointer input into
 * button clicks. Buttons are tested in canvas units, so the pointer goes through the inverse of
 * the mapping used for drawing.
 */
#include "game/ui/ui_rect.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/render/screen.h"
#include "game/ui/scene_manager.h"

namespace game {

CanvasFit CanvasFit::For(int width, int height) {
  CanvasFit fit;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // The smaller ratio keeps the whole canvas visible: a 720 x 1600 window gives scale 0.667, with
  // 160 pixels spare below and above.
  fit.scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
  fit.offset = {(w - kCanvasWidth * fit.scale) * 0.5f, (h - kCanvasHeight * fit.scale) * 0.5f};
  return fit;
}

namespace {
CanvasFit FitOf(const engine::core::World& world) {
  const auto* screen = world.Service<engine::render::Screen>();
  return screen != nullptr ? CanvasFit::For(screen->width, screen->height)
                           : CanvasFit::For(engine::render::Screen::kDefaultWidth, engine::render::Screen::kDefaultHeight);
}
}  // namespace

glm::vec2 UiButton::ScreenCenter() const {
  const UiRect* rect = object().GetComponent<UiRect>();
  return FitOf(world()).ToScreen(rect != nullptr ? rect->center : glm::vec2(kCanvasWidth, kCanvasHeight) * 0.5f);
}

void UiButton::OnFrame() {
  const auto* pointer = world().Service<engine::input::Pointer>();
  const UiRect* rect = object().GetComponent<UiRect>();
  if (pointer == nullptr || rect == nullptr) return;
  const glm::vec2 p = FitOf(world()).ToCanvas(pointer->position());
  const glm::vec2 half = rect->size * 0.5f;
  const bool inside = p.x >= rect->center.x - half.x && p.x <= rect->center.x + half.x &&
                      p.y >= rect->center.y - half.y && p.y <= rect->center.y + half.y;
  SceneManager* sm = SceneManager::ins();
  const bool blocked = sm != nullptr && sm->isInputBlocked();
  // Only a press that starts inside arms the button, so sliding onto it and releasing does
  // nothing.
  if (pointer->pressed()) armed_ = inside && !blocked;
  pressScale = armed_ && pointer->held() ? 0.92f : 1.0f;
  if (pointer->released()) {
    const bool click = armed_ && inside && !blocked;
    // Disarmed before the callback, which therefore runs with the press already over.
    armed_ = false;
    if (click && onClick) onClick();
  }
}

}  // namespace game
