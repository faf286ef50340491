// The boat race played as a person plays it: watch the own boat, and when a balloon has come up
// over it, tap after a reaction time; a bomb is left alone.
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/match/character.h"
#include "game/match/match_autoplay.h"
#include "game/minigames/hit_and_run/hit_and_run_boat.h"
#include "game/minigames/hit_and_run/hit_and_run_manager.h"
#include "game/minigames/hit_and_run/hit_and_run_map.h"

namespace game {

namespace {

using engine::input::PointerEvent;

// A person's reaction time to a balloon that has come up, seconds.
constexpr float kReactionMin = 0.2f;
constexpr float kReactionMax = 0.5f;
constexpr double kTapHold = 0.1;

enum class Seen { Nothing, Balloon, Bomb };

// What the player's own boat shows on the screen: a balloon or bomb risen over the deck and
// inside the picture counts, one still under water or off screen does not.
Seen LookAtOwnBoat(const AutoplayFinger& finger) {
  const Minigame_Manager* m = finger.manager.get();
  const auto* hr = dynamic_cast<const HitAndRun_Manager*>(m);
  if (hr == nullptr || !hr->hitAndRun_Map || finger.world == nullptr) return Seen::Nothing;
  const HitAndRun_Boat* b = hr->hitAndRun_Map->boat(0);
  if (b == nullptr) return Seen::Nothing;
  const engine::render::Camera* cam = engine::render::Camera::Main(*finger.world);
  const auto* screen = finger.world->Service<engine::render::Screen>();
  const glm::vec2 size = screen != nullptr ? screen->size() : engine::render::Screen{}.size();
  auto visible = [&](const engine::core::Handle<engine::core::Object>& o) {
    if (!o || !o->activeInHierarchy()) return false;
    if (o->position().y < b->object().position().y + 0.2f) return false;
    if (cam == nullptr) return true;
    const glm::vec3 s = cam->WorldToScreenPoint(o->position());
    return s.z > 0.0f && s.x >= 0.0f && s.x <= size.x && s.y >= 0.0f && s.y <= size.y;
  };
  if (visible(b->obj_Balloon)) return Seen::Balloon;
  if (visible(b->obj_Bomb)) return Seen::Bomb;
  return Seen::Nothing;
}

engine::time::Routine PlayBoatRace(AutoplayFinger finger) {
  engine::input::Pointer& pointer = *finger.pointer;
  const glm::vec2 at = finger.start;
  pointer.Push({PointerEvent::Kind::Up, at});
  // The reaction has its own dice, so watching does not change what the match draws.
  engine::core::Random reaction(finger.diceSeed);
  bool answered = false;
  while (!finger.over()) {
    co_await engine::time::WaitNextFrame{};
    const Seen seen = LookAtOwnBoat(finger);
    if (seen != Seen::Balloon) {
      // A new balloon is a new one only after the last has gone.
      if (seen == Seen::Nothing) answered = false;
      continue;
    }
    if (answered) continue;
    answered = true;
    co_await engine::time::WaitSeconds(reaction.Range(kReactionMin, kReactionMax));
    if (finger.over()) break;
    if (LookAtOwnBoat(finger) != Seen::Balloon) continue;
    pointer.Push({PointerEvent::Kind::Down, at});
    co_await engine::time::WaitSeconds(kTapHold);
    pointer.Push({PointerEvent::Kind::Up, at});
  }
  if (pointer.held()) pointer.Push({PointerEvent::Kind::Up, at});
}

}  // namespace

AutoplayPolicy HitAndRun_Manager::autoplayPolicy() const { return &PlayBoatRace; }

}  // namespace game
