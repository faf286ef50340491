/*
 * Describes a sphere by its radius alone: centre and trigger flag go to the base class, and a new
 * radius is announced through ShapeChanged.
 */
#include "engine/physics/sphere_collider.h"

namespace engine::physics {

SphereCollider::SphereCollider(float radius, const glm::vec3& center, bool trigger) : radius_(radius) {
  SetCenter(center);
  SetTrigger(trigger);
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

ShapeDesc SphereCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.radius = radius_;
  return d;
}

}  // namespace engine::physics
