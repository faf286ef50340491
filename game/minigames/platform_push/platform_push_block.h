#pragma once
// One square block of a crumbling floor. It stands, then flickers in the warning colour once it
// is chosen, then sinks away; it never comes back during a match. While it stands its top is
// floor for the bots' navigation mesh; once it has fallen its obstacle cuts it out.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/render/mesh_renderer.h"
#include "engine/time/routine.h"

namespace game {

class PlatformPush_Block : public engine::core::Component {
 public:
  int id = 0;
  // Chosen to fall and warned; stays true after the fall.
  bool isFlicker = false;
  bool isFell = false;
  // The part that sinks, with the block's solid volume and its look.
  engine::core::Handle<engine::core::Object> tran_MeshBlock;
  engine::core::Handle<engine::render::MeshRenderer> meshRenderer_Block;
  engine::core::Handle<engine::nav::NavObstacle> navObstacle;

  // Warning colour on, off and on again, a third of `durationFlicker` each; ends in the warning.
  void StartEffectFlicker(const glm::vec4& colorFallBlock, float durationFlicker);
  // Drops `depth` straight down over `duration` seconds and leaves the bots' floor at once.
  void Fall(float depth, float duration);

 private:
  engine::time::Routine EffectFlicker(glm::vec4 colorFallBlock, float durationFlicker);
  engine::time::RoutineHandle flicker_;
};

}  // namespace game
