#pragma once
// The autoplay policy of a match: it plays with the pointer as a person would. Once the screen
// has pressed the start area, it drags up (towards the finish) and holds; every few seconds it lifts
// the finger for a push and presses again, and it lets go when the match ends. A minigame with
// other controls gives its own policy here. It never changes the rules.
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/time/routine.h"
#include "game/match/minigame_manager.h"

namespace engine::core {
class World;
}
namespace engine::input {
class Pointer;
}

namespace game {

// What a minigame's own autoplay routine plays with: the finger, the world it looks at (its
// camera projects what a person would see), where the start press landed, and the running
// controller (empty once it is gone). The routine lifts the finger before it returns.
struct AutoplayFinger {
  engine::input::Pointer* pointer = nullptr;
  engine::core::World* world = nullptr;
  glm::vec2 start{0.0f};
  engine::core::Handle<Minigame_Manager> manager;
  // Seeds the policy's own dice (reaction times, choices). A policy never draws from the game's
  // shared source: a replay plays the recorded finger without the policy, so every draw the
  // policy took would shift what the match draws after it and the replay would part from it.
  std::uint64_t diceSeed = 1;

  bool over() const { return !manager || manager->isGameplay_End; }
};

// The match's play from right after the start press (the finger still down there): the
// minigame's own policy when it has one, else the shared hold-and-steer play.
engine::time::Routine PlayMatch(AutoplayFinger finger);

}  // namespace game
