#include "engine/ui/autoplay.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

glm::vec2 ButtonScreenCenter(const engine::ui::Button& button) {
  if (auto* ui = engine::ui::UiSystem::Of(button.world())) ui->Layout();
  const auto* rect = button.object().GetComponent<engine::ui::RectTransform>();
  return rect != nullptr ? rect->ScreenBounds().center() : glm::vec2(0.0f);
}

engine::time::Routine TapButton(engine::core::Handle<engine::ui::Button> button) {
  engine::ui::Button* b = button.get();
  if (b == nullptr) co_return;
  auto* pointer = b->world().Service<engine::input::Pointer>();
  if (pointer == nullptr) co_return;
  const glm::vec2 at = ButtonScreenCenter(*b);
  pointer->Push({engine::input::PointerEvent::Kind::Down, at});
  co_await engine::time::WaitNextFrame{};
  pointer->Push({engine::input::PointerEvent::Kind::Up, at});
  co_await engine::time::WaitNextFrame{};
}

}  // namespace engine::ui
