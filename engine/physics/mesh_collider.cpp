/*
 * Owns a mesh collider's triangles and filters them on entry, so the stored indices form whole
 * triples within the vertex list. Describe lends pointers to these vectors, so a description must
 * not outlive the collider.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/platform/log.h"

namespace engine::physics {

namespace log = engine::platform::log;

MeshCollider::MeshCollider(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  SetMesh(std::move(vertices), std::move(indices));
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  // Counts index entries, not triangles: with 4 vertices, 0 1 2 0 2 7 3 loses the trailing 3 and
  // the triple holding 7, so dropped ends at 4.
  std::size_t dropped = indices.size() % 3;
  indices.resize(indices.size() - dropped);
  std::vector<std::uint32_t> kept;
  kept.reserve(indices.size());
  for (std::size_t i = 0; i < indices.size(); i += 3) {
    if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() || indices[i + 2] >= vertices.size()) {
      dropped += 3;
      continue;
    }
    kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  if (dropped > 0) {
    log::Failure("MeshCollider.SetMesh",
                 fmt::format("{} index entries out of range or incomplete were dropped", dropped));
  }
  vertices_ = std::move(vertices);
  indices_ = std::move(kept);
  ShapeChanged();
}

ShapeDesc MeshCollider::Describe() const {
  ShapeDesc d;
  d.kind = ShapeKind::Mesh;
  d.vertices = &vertices_;
  d.indices = &indices_;
  return d;
}

}  // namespace engine::physics
