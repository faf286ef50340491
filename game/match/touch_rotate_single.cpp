/*
 * Turns a one-finger drag into the shared static facing that steers the player. In each frame of a
 * started match it measures the finger from where the drag began.
 */
#include "game/match/touch_rotate_single.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "game/match/minigame_manager.h"

namespace game {

glm::vec3 TouchRotateSingle::eulerRotation{0.0f};
glm::vec3 TouchRotateSingle::eulerRotation_Forward{0.0f};

void TouchRotateSingle::ResetFacing() {
  eulerRotation = glm::vec3(0.0f);
  eulerRotation_Forward = glm::vec3(0.0f);
}

void TouchRotateSingle::BeginDrag(const glm::vec2& at) {
  dragging = true;
  mousePos = {at.x, at.y, 0.0f};
}

void TouchRotateSingle::OnFrame() {
  Minigame_Manager* m = Minigame_Manager::Current();
  if (m == nullptr || !m->isGameplay_Start) return;
  const auto* pointer = world().Service<engine::input::Pointer>();
  if (pointer == nullptr) return;
  const glm::vec2 p = pointer->position();
  if (pointer->pressed()) BeginDrag(p);
  if (pointer->held()) {
    if (dragging) {
      direction = glm::vec3(p.x, p.y, 0.0f) - mousePos;
      // Screen y becomes world z: a drag of (3, -4) faces (3, 0, -4), or (3, 0, 4) in the
      // forward-only copy.
      eulerRotation = {direction.x, 0.0f, direction.y};
      eulerRotation_Forward = {direction.x, 0.0f, std::fabs(direction.y)};
    } else {
      // The finger is down without a drag, for example since before the match started, so
      // measuring begins here.
      BeginDrag(p);
    }
  }
  if (pointer->released()) dragging = false;
}

}  // namespace game
