#pragma once
// One-finger steering: the drag from where the finger went down gives the facing. Only the
// direction matters (no dead zone, no radius); the last facing stays after the finger lifts.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace game {

class TouchRotateSingle : public engine::core::Component {
 public:
  bool dragging = false;
  glm::vec3 mousePos{0.0f};
  glm::vec3 direction{0.0f};
  static glm::vec3 eulerRotation;
  static glm::vec3 eulerRotation_Forward;

  // Begins a drag at `at` (the start tap continues into steering).
  void BeginDrag(const glm::vec2& at);
  // A new match starts from no facing.
  static void ResetFacing();

 protected:
  void OnFrame() override;
};

}  // namespace game
