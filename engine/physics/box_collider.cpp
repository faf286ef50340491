/*
 * Holds a box's edge lengths and describes them unscaled; each size change has the base class
 * rebuild the shape if simulated.
 */
#include "engine/physics/box_collider.h"

namespace engine::physics {

BoxCollider::BoxCollider(const glm::vec3& size, const glm::vec3& center, bool trigger) : size_(size) {
  SetCenter(center);
  SetTrigger(trigger);
}

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = size;
  ShapeChanged();
}

ShapeDesc BoxCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.size = size_;
  return d;
}

}  // namespace engine::physics
