#pragma once
// A static triangle mesh (courses, slopes, walls). It never becomes a body's own shape: on an
// object with a Rigidbody it follows the object as a kinematic shape.
#include <cstdint>
#include <vector>

#include "engine/physics/collider.h"

namespace engine::physics {

class MeshCollider : public Collider {
 public:
  MeshCollider() = default;
  MeshCollider(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);

  // Three indices per triangle. Triangles with an index out of range are dropped (and logged).
  void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  ShapeDesc Describe() const override;

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> indices_;
};

}  // namespace engine::physics
