/*
 * Turns one tap into a press and a release on the pointer service, one frame apart.
 */
#include "game/ui/autoplay.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"

namespace game {

engine::time::Routine TapButton(engine::core::Handle<UiButton> button) {
  UiButton* b = button.get();
  if (b == nullptr) co_return;
  auto* pointer = b->world().Service<engine::input::Pointer>();
  if (pointer == nullptr) co_return;
  // Taken before the first wait, as the button is not touched again and may be gone by the
  // release.
  const glm::vec2 at = b->ScreenCenter();
  pointer->Push({engine::input::PointerEvent::Kind::Down, at});
  co_await engine::time::WaitNextFrame{};
  pointer->Push({engine::input::PointerEvent::Kind::Up, at});
  co_await engine::time::WaitNextFrame{};
}

}  // namespace game
