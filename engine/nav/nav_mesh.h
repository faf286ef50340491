#pragma once
// A navigation mesh in tiles, built from NavGeometry, with carving box obstacles.
//
// Build: the area is cut into square tiles; each tile's geometry is voxelised (boxes as solid
// columns, triangle surfaces by Recast's rasteriser), filtered for the agent's height, step and
// slope, shrunk by its radius and split into height layers, which the tile cache keeps. The
// tile cache then turns every layer into Detour polygons. Obstacles are marked into those kept
// layers later, so switching one on or off rebuilds only the few tiles it covers.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/debug_lines.h"
#include "engine/nav/nav_geometry.h"

namespace engine::nav {

namespace detail {
struct MeshState;
}

class NavMesh {
 public:
  using ObstacleId = std::uint32_t;  // 0 is none

  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Builds anew; on failure (logged) the previous mesh stays. Empty geometry leaves no mesh.
  bool Build(const NavGeometry& geometry, const NavMeshSettings& settings);
  // The same build spread over calls, so that a large map never stalls one frame: BeginBuild
  // checks the input and sets up (false, logged, when it cannot build: the mesh stays as it was;
  // empty geometry clears it at once), then each ContinueBuild does up to `tiles` pieces of work
  // (a tile's layers or a tile's polygons) and returns true once the build is over, `ok` telling
  // whether the new mesh replaced the old one. Until then the previous mesh stays in use. The
  // result is the one Build gives, however the work is spread.
  bool BeginBuild(const NavGeometry& geometry, const NavMeshSettings& settings);
  bool ContinueBuild(int tiles, bool& ok);
  bool buildPending() const { return pendingBuild_ != nullptr; }
  void CancelBuild();
  // Drops the mesh, and any build under way.
  void Clear();
  bool isBuilt() const;
  // The settings of the built mesh, with cell sizes resolved.
  const NavMeshSettings& settings() const { return settings_; }

  // Builds again, from `geometry`, only the tiles that the box [lo, hi] touches (on x and z), with
  // this mesh's settings and grid: for a piece of floor that went or came. Geometry beyond the
  // mesh's first bounds is not covered. False (logged) if there is no mesh or a tile failed.
  bool RebuildTiles(const NavGeometry& geometry, const glm::vec3& lo, const glm::vec3& hi);

  // A box obstacle (half extents; turned by `yawRadians` about y, as an object's yaw), grown by
  // the agent radius so agents keep clear of it. Takes effect at the next UpdateObstacles.
  // Returns 0 (logged) when there is no mesh or no room.
  ObstacleId AddBoxObstacle(const glm::vec3& center, const glm::vec3& halfExtents, float yawRadians);
  void RemoveObstacle(ObstacleId id);
  // Rebuilds every tile waiting for an obstacle change; true if any tile changed.
  bool UpdateObstacles();
  // Slots of the tile cache's obstacle pool taken (pieces carved, waiting or being removed).
  int obstacleSlotsInUse() const;

  // The nearest point of the mesh within the box of `halfExtents` round `p`.
  std::optional<glm::vec3> NearestPoint(const glm::vec3& p, const glm::vec3& halfExtents) const;
  // Corners of the shortest path from `from` to `to` (both snapped to the mesh within
  // `halfExtents`); an unreachable end gives the path to the nearest reachable point.
  bool FindPath(const glm::vec3& from, const glm::vec3& to, const glm::vec3& halfExtents,
                std::vector<glm::vec3>& corners) const;

  void DrawDebug(core::DebugLines& lines, const glm::vec4& color) const;
  int polygonCount() const;

  // For the rest of engine/nav (the crowd).
  detail::MeshState* state() const { return state_.get(); }

 private:
  struct PendingBuild;
  std::unique_ptr<detail::MeshState> state_;
  std::unique_ptr<PendingBuild> pendingBuild_;
  NavMeshSettings settings_;
  struct ObstacleSlot {
    bool used = false;
    std::vector<std::uint32_t> pieces;  // the tile cache's; none when the box touches no tile
  };
  std::vector<ObstacleSlot> obstacles_;  // our id - 1
  std::vector<ObstacleId> freeIds_;
  bool pending_ = false;  // obstacle changes not yet in the polygons
};

}  // namespace engine::nav
