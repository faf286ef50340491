/*
 * Keeps one decaying shake and writes it into the main camera's view offset on each Apply, which
 * must keep running after the shake ends so that the offset is cleared.
 */
#include "engine/render/camera_shake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace engine::render {

void CameraShake::Shake(float strength, float duration) {
  if (strength <= 0.0f || duration <= 0.0f) return;
  // Strength left is judged by a linear fade: 0.4 with half its time gone counts as 0.2, so a new
  // 0.3 takes over.
  const float current = isShaking() ? strength_ * remaining_ / duration_ : 0.0f;
  if (current > strength) return;
  strength_ = strength;
  duration_ = duration;
  remaining_ = duration;
}

void CameraShake::Stop() { remaining_ = 0.0f; }

void CameraShake::Apply(core::World& world, float dt) {
  Camera* cam = Camera::Main(world);
  if (cam == nullptr) return;
  if (!isShaking()) {
    cam->shakeOffset = glm::vec3(0.0f);
    return;
  }
  remaining_ = std::max(0.0f, remaining_ - dt);
  phase_ += dt;
  const float fade = duration_ > 0.0f ? remaining_ / duration_ : 0.0f;
  // A few incommensurate sines plus a little jitter: reads as a rattle, not a wobble.
  const glm::vec3 wave{std::sin(phase_ * 61.0f), std::sin(phase_ * 53.0f + 1.3f), std::sin(phase_ * 47.0f + 2.1f)};
  const glm::vec3 jitter{random_.Range(-0.3f, 0.3f), random_.Range(-0.3f, 0.3f), random_.Range(-0.3f, 0.3f)};
  // Squaring the fade makes the tail soft: at half time a quarter of the strength is left.
  const glm::vec3 local = (wave + jitter) * strength_ * fade * fade;
  cam->shakeOffset = cam->object().rotation() * glm::vec3(local.x, local.y, local.z * 0.3f);
}

}  // namespace engine::render
