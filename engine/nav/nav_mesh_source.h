#pragma once
// Marks geometry of its object for the navigation mesh: a box (default) or a triangle surface
// in the object's local space, walkable (floors, ramps) or blocking (walls). Enabling, disabling
// or changing one rebuilds the mesh at the next physics step.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/nav/nav_geometry.h"

namespace engine::nav {

class Navigation;

class NavMeshSource : public core::Component {
 public:
  NavMeshSource() = default;
  explicit NavMeshSource(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f), bool walkable = true)
      : size_(size), center_(center), walkable_(walkable) {}
  ~NavMeshSource() override;

  void SetBox(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f));
  void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  bool walkable() const { return walkable_; }
  void SetWalkable(bool walkable);

  // Its geometry in world space.
  void AppendTo(NavGeometry& geometry) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Navigation;
  void Changed();

  glm::vec3 size_{1.0f};
  glm::vec3 center_{0.0f};
  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> indices_;
  bool isMesh_ = false;
  bool walkable_ = true;
  Navigation* nav_ = nullptr;
  bool reportedNoWorld_ = false;
};

}  // namespace engine::nav
