#pragma once
#include "engine/physics/collider.h"

namespace engine::physics {

// A capsule along one local axis (y by default); `height` is the full length, caps included, and
// never less than the diameter.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, const glm::vec3& center = glm::vec3(0.0f), bool trigger = false);

  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  int axis() const { return axis_; }
  // 0 x, 1 y, 2 z.
  void SetAxis(int axis);
  ShapeDesc Describe() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int axis_ = 1;
};

}  // namespace engine::physics
