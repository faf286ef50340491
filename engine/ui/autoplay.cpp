/*
 * Lets code press UI buttons as a pointer would: a button is found by its label, its centre on
 * screen is worked out, and a down and an up event are pushed to the world's Pointer on separate
 * frames.
 */
#include "engine/ui/autoplay.h"

#include <cctype>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

glm::vec2 ButtonScreenCenter(const engine::ui::Button& button) {
  // Layout runs first so the bounds read below reflect the current state of the UI.
  if (auto* ui = engine::ui::UiSystem::Of(button.world())) ui->Layout();
  const auto* rect = button.object().GetComponent<engine::ui::RectTransform>();
  return rect != nullptr ? rect->ScreenBounds().center() : glm::vec2(0.0f);
}

const engine::ui::Button* FindButtonByLabel(const engine::core::World& world, std::string_view label) {
  auto same = [label](const std::string& text) {
    if (text.size() != label.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // The cast matters: std::tolower is undefined for negative char values, which bytes above
      // 127 can be.
      if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(label[i]))) {
        return false;
      }
    }
    return true;
  };
  const engine::ui::Button* found = nullptr;
  std::vector<engine::ui::Button*> buttons;
  std::vector<engine::ui::Text*> texts;
  for (std::size_t r = 0; r < world.rootCount(); ++r) {
    buttons.clear();
    world.root(r).GetComponentsInChildren(buttons);
    for (const engine::ui::Button* b : buttons) {
      texts.clear();
      b->object().GetComponentsInChildren(texts);
      for (const engine::ui::Text* t : texts) {
        // The search goes on after a match, so among equal labels the last one visited is
        // returned.
        if (same(t->text())) found = b;
      }
    }
  }
  return found;
}

engine::time::Routine TapButton(engine::core::Handle<engine::ui::Button> button) {
  engine::ui::Button* b = button.get();
  if (b == nullptr) co_return;
  auto* pointer = b->world().Service<engine::input::Pointer>();
  if (pointer == nullptr) co_return;
  // Taken once, so press and release land on the same point even if the button moves in between.
  const glm::vec2 at = ButtonScreenCenter(*b);
  pointer->Push({engine::input::PointerEvent::Kind::Down, at});
  co_await engine::time::WaitNextFrame{};
  pointer->Push({engine::input::PointerEvent::Kind::Up, at});
  co_await engine::time::WaitNextFrame{};
}

}  // namespace engine::ui
