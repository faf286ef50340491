#include "game/match/match_autoplay.h"

#include <glm/glm.hpp>
#include <optional>

#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "game/match/minigame_manager.h"
#include "game/ui/autoplay.h"
#include "game/ui/form_gameplay.h"

namespace game {

using engine::input::PointerEvent;

engine::time::Routine PlayMatch(Form_Gameplay& form) {
  engine::core::Handle<Form_Gameplay> self(&form);
  auto* pointer = form.world().Service<engine::input::Pointer>();
  if (pointer == nullptr) co_return;
  // Polled frame by frame: a predicate object with a non-trivial destructor inside the awaited
  // expression is destroyed twice by some compilers' coroutine code.
  while (self && !(self->obj_BtnStartGame && self->obj_BtnStartGame->activeInHierarchy())) {
    co_await engine::time::WaitNextFrame{};
  }
  if (!self || !self->btn_StartGame) co_return;
  const glm::vec2 start = ButtonScreenCenter(*self->btn_StartGame);
  engine::platform::log::Info("Autoplay: start pressed in the match");
  pointer->Push({PointerEvent::Kind::Down, start});
  co_await engine::time::WaitNextFrame{};
  if (self && self->minigameManager) {
    if (AutoplayPolicy own = self->minigameManager->autoplayPolicy()) {
      AutoplayFinger finger;
      finger.pointer = pointer;
      finger.world = &self->world();
      finger.start = start;
      finger.manager = self->minigameManager;
      co_await own(finger);
      co_return;
    }
  }
  const glm::vec2 up = start + glm::vec2(0.0f, 120.0f);
  pointer->Push({PointerEvent::Kind::Move, up});
  // A minigame that asks to be steered gets its heading as the drag, renewed as the run goes.
  auto heading = [&self]() -> std::optional<glm::vec2> {
    if (!self || !self->minigameManager) return std::nullopt;
    std::optional<glm::vec2> h = self->minigameManager->AutoplayHeading();
    if (!h || !(glm::length(*h) > 1e-3f)) return std::nullopt;
    return glm::normalize(*h);
  };
  glm::vec2 held = up;
  if (auto h = heading()) {
    held = start + *h * 120.0f;
    pointer->Push({PointerEvent::Kind::Move, held});
  }
  // Runs of 2.5 s with a push in between, until the match is over.
  while (self && self->minigameManager && !self->minigameManager->isGameplay_End) {
    if (heading()) {
      for (int i = 0; i < 10 && self && self->minigameManager && !self->minigameManager->isGameplay_End; ++i) {
        co_await engine::time::WaitSeconds(0.25);
        if (auto h = heading()) {
          held = start + *h * 120.0f;
          pointer->Push({PointerEvent::Kind::Move, held});
        }
      }
    } else {
      co_await engine::time::WaitSeconds(2.5);
    }
    if (!self || !self->minigameManager || self->minigameManager->isGameplay_End) break;
    pointer->Push({PointerEvent::Kind::Up, held});
    co_await engine::time::WaitSeconds(0.3);
    pointer->Push({PointerEvent::Kind::Down, start});
    co_await engine::time::WaitNextFrame{};
    held = up;
    if (auto h = heading()) held = start + *h * 120.0f;
    pointer->Push({PointerEvent::Kind::Move, held});
  }
  pointer->Push({PointerEvent::Kind::Up, held});
}

}  // namespace game
