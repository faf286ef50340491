/*
 * Strips an attack area down to the striking hand's pose when it is created, and switches its
 * warning marking and impact dust, skipping whichever handles are empty.
 */
#include "game/minigames/cutting_board/cutting_board_map.h"

#include "engine/core/world.h"

namespace game {

void OnTheCuttingBoard_AttackArea::OnCreate() {
  // isLeft must already be set here, since it picks the pose destroyed.
  engine::core::Handle<engine::anim::InteractionTarget>& other = isLeft ? interactTarget_Right : interactTarget_Left;
  if (engine::anim::InteractionTarget* t = other.get()) world().DestroyNow(t->object());
  other.reset();
}

void OnTheCuttingBoard_AttackArea::Danger(bool isDanger) {
  if (engine::core::Object* alert = DangerAlert.get()) alert->SetActive(isDanger);
}

void OnTheCuttingBoard_AttackArea::Effect() {
  if (engine::render::ParticleSystem* dust = smokeGroundImpact.get()) dust->Restart();
}

}  // namespace game
