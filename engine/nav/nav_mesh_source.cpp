/*
 * Holds a source's shape and keeps the world's Navigation service informed: enabling adds the
 * source, disabling or destroying it takes it out, and an edit in between only signals a change.
 * The geometry is read separately, when AppendTo turns the local shape into world space. Removal
 * and change signals depend on nav_, which this code reads but does not set; while it is null, an
 * edit just updates the fields.
 */
#include "engine/nav/nav_mesh_source.h"

#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/platform/log.h"

namespace engine::nav {

namespace log = engine::platform::log;

NavMeshSource::~NavMeshSource() {
  if (nav_ != nullptr) nav_->RemoveSource(*this);
}

void NavMeshSource::OnEnable() {
  Navigation* nav = world().Service<Navigation>();
  if (nav == nullptr) {
    if (!reportedNoWorld_) log::Failure("NavMeshSource", DebugName() + " was enabled in a world without navigation");
    reportedNoWorld_ = true;
    return;
  }
  nav->AddSource(*this);
}

void NavMeshSource::OnDisable() {
  if (nav_ != nullptr) nav_->RemoveSource(*this);
}

void NavMeshSource::Changed() {
  if (nav_ != nullptr) nav_->SourceChanged();
}

void NavMeshSource::SetBox(const glm::vec3& size, const glm::vec3& center) {
  size_ = size;
  center_ = center;
  isMesh_ = false;
  vertices_.clear();
  indices_.clear();
  Changed();
}

void NavMeshSource::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  isMesh_ = true;
  Changed();
}

void NavMeshSource::SetWalkable(bool walkable) {
  if (walkable_ == walkable) return;
  walkable_ = walkable;
  Changed();
}

void NavMeshSource::AppendTo(NavGeometry& geometry) const {
  const core::Object& o = object();
  if (!isMesh_) {
    // A mirrored object has a negative scale, hence the abs: size 2 under scale -3 gives a half
    // extent of 3.
    geometry.boxes.push_back(
        {o.TransformPoint(center_), glm::abs(size_ * o.lossyScale()) * 0.5f, o.rotation(), walkable_});
    return;
  }
  NavTriangles t;
  t.walkable = walkable_;
  t.vertices.reserve(vertices_.size());
  for (const glm::vec3& v : vertices_) t.vertices.push_back(o.TransformPoint(v));
  t.indices = indices_;
  geometry.meshes.push_back(std::move(t));
}

}  // namespace engine::nav
