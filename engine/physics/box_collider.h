#pragma once
#include "engine/physics/collider.h"

namespace engine::physics {

// A box of `size` (full edge lengths) around the centre, turned with its object.
class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f), bool trigger = false);

  const glm::vec3& size() const { return size_; }
  void SetSize(const glm::vec3& size);
  ShapeDesc Describe() const override;

 private:
  glm::vec3 size_{1.0f};
};

}  // namespace engine::physics
