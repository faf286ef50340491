/*
 * Drives a match through pointer events, starting with the finger already down. A policy supplied
 * by the manager takes over completely; otherwise the routine drags 120 pixels up, or along the
 * manager's heading, holds for 2.5 seconds, lifts, presses at the start point again and repeats
 * until the match ends or the manager is gone.
 */
#include "game/match/match_autoplay.h"

#include <glm/glm.hpp>
#include <optional>

#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/platform/log.h"
#include "game/match/minigame_manager.h"

namespace game {

using engine::input::PointerEvent;

engine::time::Routine PlayMatch(AutoplayFinger finger) {
  engine::input::Pointer* pointer = finger.pointer;
  if (pointer == nullptr) co_return;
  const engine::core::Handle<Minigame_Manager> manager = finger.manager;
  if (manager) {
    if (AutoplayPolicy own = manager->autoplayPolicy()) {
      co_await own(finger);
      co_return;
    }
  }
  const glm::vec2 start = finger.start;
  const glm::vec2 up = start + glm::vec2(0.0f, 120.0f);
  pointer->Push({PointerEvent::Kind::Move, up});
  // A minigame that asks to be steered gets its heading as the drag, renewed as the run goes.
  auto heading = [&manager]() -> std::optional<glm::vec2> {
    if (!manager) return std::nullopt;
    std::optional<glm::vec2> h = manager->AutoplayHeading();
    // The negated comparison also rejects a NaN length, and normalize never sees a zero vector.
    if (!h || !(glm::length(*h) > 1e-3f)) return std::nullopt;
    return glm::normalize(*h);
  };
  glm::vec2 held = up;
  if (auto h = heading()) {
    held = start + *h * 120.0f;
    pointer->Push({PointerEvent::Kind::Move, held});
  }
  // Runs of 2.5 s with a push in between, until the match is over.
  while (manager && !manager->isGameplay_End) {
    if (heading()) {
      // Ten waits of 0.25 s match the 2.5 s of the unsteered hold, with the drag renewed after
      // each.
      for (int i = 0; i < 10 && manager && !manager->isGameplay_End; ++i) {
        co_await engine::time::WaitSeconds(0.25);
        if (auto h = heading()) {
          held = start + *h * 120.0f;
          pointer->Push({PointerEvent::Kind::Move, held});
        }
      }
    } else {
      co_await engine::time::WaitSeconds(2.5);
    }
    if (!manager || manager->isGameplay_End) break;
    pointer->Push({PointerEvent::Kind::Up, held});
    co_await engine::time::WaitSeconds(0.3);
    pointer->Push({PointerEvent::Kind::Down, start});
    co_await engine::time::WaitNextFrame{};
    held = up;
    if (auto h = heading()) held = start + *h * 120.0f;
    pointer->Push({PointerEvent::Kind::Move, held});
  }
  // Both ways out of the loop leave the finger down, so this one lift balances the last press.
  pointer->Push({PointerEvent::Kind::Up, held});
}

}  // namespace game
