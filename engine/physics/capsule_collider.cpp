/*
 * Keeps a capsule's radius, height and axis, and has the base class rebuild the simulated shape
 * after a change.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>

namespace engine::physics {

CapsuleCollider::CapsuleCollider(float radius, float height, const glm::vec3& center, bool trigger)
    : radius_(radius), height_(height) {
  SetCenter(center);
  SetTrigger(trigger);
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetAxis(int axis) {
  // Out-of-range axes go to the nearest valid one: 5 becomes 2, -1 becomes 0.
  axis_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

ShapeDesc CapsuleCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.radius = radius_;
  d.height = height_;
  d.axis = axis_;
  return d;
}

}  // namespace engine::physics
