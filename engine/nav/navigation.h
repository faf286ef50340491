#pragma once
// Navigation for one world: the mesh, its carving obstacles and the agents walking on it. It
// joins the engine as a system (its PhysicsStep runs once per fixed step; add it after the
// physics world so that agents have the last word on where their objects stand) and as the
// world's Navigation service, which NavMeshSource, NavObstacle and NavAgent components find.
//
// The mesh is built from the enabled NavMeshSource components (plus any geometry handed to
// Build) from the first step after that set changes: a scene load, or a map instantiated after
// it, builds once. Sources are read at that step; moving one later changes nothing. While no
// agent is waiting for it, the build is spread over a few steps (a large arena would stall its
// first frame otherwise); any question asked of the navigation meanwhile, or an agent arriving,
// finishes it on the spot, so what anyone sees is the mesh of that step. Obstacles arriving
// meanwhile are carved into it when it is done.
// For changes during play use obstacles, which rebuild only the tiles they touch.
//
// One step: rebuild if the sources changed -> obstacles that appeared, vanished or moved are
// carved -> agents whose tiles changed plan again -> objects moved by someone else carry their
// agents along -> the crowd moves every agent -> agents write their objects' positions.
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"
#include "engine/runtime/engine.h"

namespace engine::nav {

class NavAgent;
class NavObstacle;
class NavMeshSource;

namespace detail {
struct CrowdState;
}

class Navigation final : public runtime::System {
 public:
  static constexpr int kMaxAgents = 128;
  // Pieces of a spread build (a tile's layers or its polygons) done in one step.
  static constexpr int kBuildPiecesPerStep = 2;

  explicit Navigation(runtime::Engine& engine, const NavMeshSettings& settings = {});
  ~Navigation() override;
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  void PhysicsStep(runtime::Engine& engine) override;
  // The mesh's wireframe into the engine's debug lines, when they are switched on.
  void LateFrame(runtime::Engine& engine) override;
  void Step(float dt);

  const NavMeshSettings& settings() const { return settings_; }
  // Takes effect with a rebuild at the next step.
  void SetSettings(const NavMeshSettings& settings);
  // Builds now from the enabled sources; with `extra`, that geometry is added and kept for
  // later rebuilds until the scene is unloaded.
  bool Build();
  bool Build(NavGeometry extra);

  const NavMesh& mesh() const {
    Settle();
    return mesh_;
  }
  bool isBuilt() const {
    Settle();
    return mesh_.isBuilt();
  }
  // A build spread over steps is under way (asking anything else would finish it).
  bool buildPending() const { return mesh_.buildPending(); }

  // The nearest point of the mesh no farther than `maxDistance` from `p`.
  std::optional<glm::vec3> NearestPoint(const glm::vec3& p, float maxDistance) const;
  bool FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;
  // Where `agent` would join the mesh if it were switched on where it stands: under it, or a few
  // metres beside it at the same height; nothing when it is above, below or far from the mesh.
  std::optional<glm::vec3> PlaceOnMesh(const NavAgent& agent) const;

  void DrawDebug(core::DebugLines& lines) const;
  // Agents currently on the mesh.
  int agentsOnMesh() const;

 private:
  friend class NavAgent;
  friend class NavObstacle;
  friend class NavMeshSource;

  void AddAgent(NavAgent& a);
  void RemoveAgent(NavAgent& a, bool quiet);
  void AddObstacle(NavObstacle& o);
  void RemoveObstacle(NavObstacle& o);
  void AddSource(NavMeshSource& s);
  void RemoveSource(NavMeshSource& s);
  void SourceChanged() { dirty_ = true; }

  bool Rebuild();
  // Gathers the sources and sets the build up; its tiles are left to FinishRebuild or the steps.
  bool BeginRebuild();
  // Finishes a build under way; true unless it failed.
  bool FinishRebuild();
  void Settle() const;
  // After a build: the crowd, the obstacles and the waiting agents onto the mesh (the new one
  // when `ok`, else the one kept).
  void Install(bool ok);
  void MakeCrowd();
  bool JoinCrowd(NavAgent& a, bool logFailure);
  void LeaveCrowd(NavAgent& a);
  bool RequestMove(NavAgent& a);
  void UpdateParams(NavAgent& a);
  bool Warp(NavAgent& a, const glm::vec3& position);
  void FollowObject(NavAgent& a);
  void WriteBack(NavAgent& a, float dt);
  void CheckArrival(NavAgent& a);
  float RemainingDistance(const NavAgent& a) const;
  void PlaceObstacle(NavObstacle& o);
  glm::vec3 PlacementExtents(const NavAgent& a) const;

  runtime::Engine& engine_;
  NavMeshSettings settings_;
  NavMesh mesh_;
  std::unique_ptr<detail::CrowdState> crowd_;  // after the mesh: it goes first
  std::vector<NavAgent*> agents_;
  std::vector<NavObstacle*> obstacles_;
  std::vector<NavMeshSource*> sources_;
  NavGeometry extra_;
  bool dirty_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine::nav
