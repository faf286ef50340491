/*
 * Plays a floor block's warning and its drop as timed tweens that carry on after the call, while
 * the fallen state changes at once.
 */
#include "game/minigames/platform_push/platform_push_block.h"

#include "engine/tween/material_tweens.h"
#include "engine/tween/tweens.h"

namespace game {

void PlatformPush_Block::StartEffectFlicker(const glm::vec4& colorFallBlock, float durationFlicker) {
  if (flicker_) engine::time::StopRoutine(*this, flicker_);
  flicker_ = engine::time::StartRoutine(*this, EffectFlicker(colorFallBlock, durationFlicker), "Block.EffectFlicker");
}

engine::time::Routine PlatformPush_Block::EffectFlicker(glm::vec4 colorFallBlock, float durationFlicker) {
  if (!meshRenderer_Block) co_return;
  const glm::vec4 own = meshRenderer_Block->material.color;
  const double third = durationFlicker / 3.0;
  const glm::vec4 steps[] = {colorFallBlock, own, colorFallBlock};
  for (const glm::vec4& to : steps) {
    if (meshRenderer_Block) engine::tween::MaterialColor(*meshRenderer_Block, to, third);
    // MaterialColor only starts the blend; without this wait all three would start together. A 1.5
    // s flicker gives each 0.5 s.
    co_await engine::time::WaitSeconds(third);
  }
}

void PlatformPush_Block::Fall(float depth, float duration) {
  // Set before the mesh check, so a block without a mesh still counts as fallen.
  isFell = true;
  if (navObstacle) navObstacle->SetEnabled(true);
  if (!tran_MeshBlock) return;
  const float y = tran_MeshBlock->localPosition().y - depth;
  engine::tween::LocalMoveAxis(*tran_MeshBlock, engine::tween::Axis::Y, y, duration);
}

}  // namespace game
