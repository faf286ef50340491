#pragma once
#include "engine/physics/collider.h"

namespace engine::physics {

// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, const glm::vec3& center = glm::vec3(0.0f), bool trigger = false);

  float radius() const { return radius_; }
  void SetRadius(float radius);
  ShapeDesc Describe() const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace engine::physics
