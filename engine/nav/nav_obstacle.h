#pragma once
// A box that cuts a hole into the navigation mesh while it is enabled and active (a door, a
// blocker on a cell). Only its turn about y counts. Switching it, moving it or resizing it
// changes the mesh at the next physics step, and agents plan their way again.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/nav/nav_mesh.h"

namespace engine::nav {

class Navigation;

class NavObstacle : public core::Component {
 public:
  NavObstacle() = default;
  explicit NavObstacle(const glm::vec3& size, const glm::vec3& center = glm::vec3(0.0f))
      : size_(size), center_(center) {}
  ~NavObstacle() override;

  const glm::vec3& size() const { return size_; }
  void SetSize(const glm::vec3& size);
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  // Carved into the current mesh (or about to be at the next step).
  bool isCarving() const { return id_ != 0; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Navigation;
  glm::vec3 size_{1.0f};
  glm::vec3 center_{0.0f};
  Navigation* nav_ = nullptr;
  NavMesh::ObstacleId id_ = 0;
  glm::mat4 placedAt_{0.0f};
  bool reportedNoWorld_ = false;
};

}  // namespace engine::nav
