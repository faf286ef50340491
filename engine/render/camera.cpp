/*
 * Converts between world space and screen pixels for a left-handed perspective view. Both
 * directions build on the same view and projection matrices, and those start from viewPosition(),
 * so a shake offset moves drawing and picking together. Enabled cameras sit in the world's render
 * registry, where Main() looks them up.
 */
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_registry.h"
#include "engine/render/screen.h"

namespace engine::render {

glm::vec3 Camera::viewPosition() const { return object().position() + shakeOffset; }

glm::mat4 Camera::ViewMatrix() const {
  const glm::vec3 eye = viewPosition();
  return glm::lookAtLH(eye, eye + object().forward(), object().up());
}

glm::mat4 Camera::ProjectionMatrix() const {
  const glm::vec2 size = pixelSize();
  // A screen of zero height would divide by zero, so the aspect falls back to 1.
  const float aspect = size.y > 0.0f ? size.x / size.y : 1.0f;
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::vec2 Camera::pixelSize() const {
  if (const Screen* s = world().Service<Screen>()) return s->size();
  return Screen{}.size();
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& p) const {
  const glm::vec4 clip = ProjectionMatrix() * ViewMatrix() * glm::vec4(p, 1.0f);
  // Depth is measured along forward from the shaken eye, not taken from the clip z, so
  // ScreenToWorldPoint can take the result back as its z.
  const float depth = glm::dot(p - viewPosition(), object().forward());
  // A point in the camera's plane has no projection; report the centre rather than infinity.
  const float w = std::abs(clip.w) < 1e-7f ? 1e-7f : clip.w;
  const glm::vec2 ndc = glm::vec2(clip) / w;
  const glm::vec2 size = pixelSize();
  return {(ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y, depth};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const Ray ray = ScreenPointToRay(glm::vec2(screen));
  // The ray starts on the near plane; walk until the distance along forward is z.
  const glm::vec3 fwd = object().forward();
  // Rays away from the centre are slanted, so a unit step gains less than one unit of depth. With
  // along 0.8, start depth 0.3 and z 8.3, the walk is 8 / 0.8 = 10 units.
  const float along = glm::dot(ray.direction, fwd);
  const float startDepth = glm::dot(ray.origin - viewPosition(), fwd);
  if (std::abs(along) < 1e-7f) return ray.origin;
  return ray.GetPoint((screen.z - startDepth) / along);
}

Ray Camera::ScreenPointToRay(const glm::vec2& pixel) const {
  const glm::vec2 size = pixelSize();
  const glm::vec2 ndc = {size.x > 0 ? pixel.x / size.x * 2.0f - 1.0f : 0.0f,
                         size.y > 0 ? pixel.y / size.y * 2.0f - 1.0f : 0.0f};
  const glm::mat4 inv = glm::inverse(ProjectionMatrix() * ViewMatrix());
  // The projection maps depth to -1..1, so these two z values are the near and far planes.
  glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
  glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
  nearPoint /= nearPoint.w;
  farPoint /= farPoint.w;
  Ray ray;
  ray.origin = glm::vec3(nearPoint);
  ray.direction = glm::normalize(glm::vec3(farPoint - nearPoint));
  return ray;
}

Camera* Camera::Main(const core::World& world) {
  RenderRegistry* reg = RenderRegistry::Of(world);
  if (reg == nullptr || reg->cameras.empty()) return nullptr;
  for (Camera* c : reg->cameras) {
    if (c->object().tag() == kMainTag) return c;
  }
  return reg->cameras.front();
}

void Camera::OnEnable() {
  if (RenderRegistry* reg = RenderRegistry::Of(world())) RenderRegistry::Add(reg->cameras, this);
}

void Camera::OnDisable() {
  if (RenderRegistry* reg = RenderRegistry::Of(world())) RenderRegistry::Remove(reg->cameras, this);
}

}  // namespace engine::render
