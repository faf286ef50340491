#pragma once
// Triangle meshes with normals and texture coordinates, and the primitives levels and characters
// are built from. Every primitive is centred on the origin with unit size (the plane is 1 x 1 on
// x-z), so an object's scale gives its size. Shared primitives are cached: meshes are immutable
// once shared, materials are per renderer.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/gpu_resource.h"

namespace engine::render {

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

class Mesh {
 public:
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside

  std::size_t triangleCount() const { return indices.size() / 3; }
  glm::vec3 boundsMin() const { return boundsMin_; }
  glm::vec3 boundsMax() const { return boundsMax_; }
  // Call after editing vertices or indices: recomputes the bounds and asks for a new upload.
  void Changed();
  std::uint64_t version() const { return version_; }

  // Appends another mesh moved by `offset`.
  void Append(const Mesh& other, const glm::mat4& transform = glm::mat4(1.0f));

  GpuSlot gpu;

 private:
  glm::vec3 boundsMin_{0.0f};
  glm::vec3 boundsMax_{0.0f};
  std::uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<const Mesh>;

namespace primitives {

// Unit cube, 24 vertices so each face has its own normal.
Mesh Box();
// Diameter 1.
Mesh Sphere(int segments = 16, int rings = 10);
// Along y: diameter 1, total height 2 (the round ends included), like a standing character.
Mesh Capsule(int segments = 16, int ringsPerCap = 4);
// Along y: diameter 1, height 2, with caps.
Mesh Cylinder(int segments = 16);
// Base of diameter 1 at y = -0.5, tip at y = +0.5.
Mesh Cone(int segments = 16);
// 1 x 1 on x-z facing +y; `tiles` repeats the texture that many times across it.
Mesh Plane(int subdivisions = 1, float tiles = 1.0f);
// A unit cube whose edges are rounded with `radius` (in the same unit; at most 0.5).
Mesh RoundedBox(float radius = 0.15f, int cornerSegments = 3);

// Cached shared copies of the defaults above.
MeshPtr SharedBox();
MeshPtr SharedSphere();
MeshPtr SharedCapsule();
MeshPtr SharedCylinder();
MeshPtr SharedCone();
MeshPtr SharedPlane();
MeshPtr SharedRoundedBox();
// A flat disc of diameter 1 on x-z facing +y, for blob shadows.
MeshPtr SharedDisc();
// Coarser copies for the small parts of characters (eyes, hands, feet) and crowds: on a software
// rasteriser every triangle costs on the thread that draws.
MeshPtr SharedLowSphere();
MeshPtr SharedLowCapsule();

}  // namespace primitives

}  // namespace engine::render
