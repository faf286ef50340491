#include "game/match/match_autoplay.h"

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
  const glm::vec2 up = start + glm::vec2(0.0f, 120.0f);
  pointer->Push({PointerEvent::Kind::Move, up});
  // Runs of 2.5 s with a push in between, until the match is over.
  while (self && self->minigameManager && !self->minigameManager->isGameplay_End) {
    co_await engine::time::WaitSeconds(2.5);
    if (!self || !self->minigameManager || self->minigameManager->isGameplay_End) break;
    pointer->Push({PointerEvent::Kind::Up, up});
    co_await engine::time::WaitSeconds(0.3);
    pointer->Push({PointerEvent::Kind::Down, start});
    co_await engine::time::WaitNextFrame{};
    pointer->Push({PointerEvent::Kind::Move, up});
  }
  pointer->Push({PointerEvent::Kind::Up, up});
}

}  // namespace game
