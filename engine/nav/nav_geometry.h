#pragma once
// What a navigation mesh is built from, in world space: boxes (solid, so that a wall taller than
// an agent is never hollow underneath) and triangle surfaces. Walkable pieces give floor where
// their top is flat enough; blocking pieces only take floor away.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine::nav {

struct NavBox {
  glm::vec3 center{0.0f};
  glm::vec3 halfExtents{0.5f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool walkable = true;
};

// Either winding counts as facing up: a surface marked walkable is meant to be walked on.
struct NavTriangles {
  std::vector<glm::vec3> vertices;
  std::vector<std::uint32_t> indices;
  bool walkable = true;
};

struct NavGeometry {
  std::vector<NavBox> boxes;
  std::vector<NavTriangles> meshes;

  void AddBox(const glm::vec3& center, const glm::vec3& size, bool walkable = true,
              const glm::quat& rotation = glm::quat(1, 0, 0, 0)) {
    boxes.push_back({center, size * 0.5f, rotation, walkable});
  }
  bool empty() const { return boxes.empty() && meshes.empty(); }
};

// Build settings. Sizes in world units, the slope in degrees.
struct NavMeshSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float maxStep = 0.4f;
  float maxSlope = 45.0f;
  float cellSize = 0.0f;    // 0: half the agent radius
  float cellHeight = 0.0f;  // 0: half the cell size
  int tileSize = 48;        // cells along a tile's side
  int maxObstacles = 512;
};

}  // namespace engine::nav
