/*
 * Builds a tiled navigation mesh from geometry, carves obstacles into it and answers point and
 * path queries. BeginBuild checks the settings and prepares a separate MeshState; ContinueBuild
 * fills it piece by piece, stored layers first and polygons after, and swaps it in at the end, so
 * a failed build leaves the current mesh in use. Build runs both in one go, while RebuildTiles
 * works directly on the live mesh. Adding or removing an obstacle queues requests in the tile
 * cache and sets pending_, and UpdateObstacles steps the cache until the mesh has caught up.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/nav/nav_mesh_state.h"
#include "engine/nav/nav_workers.h"
#include "engine/platform/log.h"
#include "engine/platform/threads.h"

namespace engine::nav {

namespace log = engine::platform::log;
using detail::MeshState;
using detail::RecastPtr;

namespace {

// Counts tile layers, not grid positions. 1 << 14 matches the 14 bits BeginBuild allows at most
// for the tile index.
constexpr int kMaxTilesTotal = 1 << 14;
// A search that runs out of nodes gives a path to the best point found so far, not to the goal.
constexpr int kMaxQueryNodes = 4096;
constexpr int kMaxPathPolys = 512;
// How many tile cache steps an obstacle request may wait for room in the queue.
constexpr int kObstacleRetries = 32;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

int Log2(int v) {
  int r = 0;
  while ((1 << (r + 1)) <= v) ++r;
  return r;
}

// Geometry bounds; false if there is nothing finite to build from.
bool GeometryBounds(const NavGeometry& g, glm::vec3& lo, glm::vec3& hi) {
  // The bounds start inside out, so the first finite piece sets both corners.
  lo = glm::vec3(1e30f);
  hi = glm::vec3(-1e30f);
  bool any = false;
  for (const NavBox& b : g.boxes) {
    const glm::mat3 r = glm::mat3_cast(b.rotation);
    // Half the size of the upright box round a rotated one: each local axis adds its absolute
    // share. Half extents (2, 1, 1) turned 45 degrees about y reach 0.707 * 2 + 0.707 * 1 = 2.12
    // along x.
    const glm::vec3 e =
        glm::abs(r[0]) * b.halfExtents.x + glm::abs(r[1]) * b.halfExtents.y + glm::abs(r[2]) * b.halfExtents.z;
    if (!Finite(b.center) || !Finite(e)) continue;
    lo = glm::min(lo, b.center - e);
    hi = glm::max(hi, b.center + e);
    any = true;
  }
  for (const NavTriangles& m : g.meshes) {
    for (const glm::vec3& v : m.vertices) {
      if (!Finite(v)) continue;
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
      any = true;
    }
  }
  return any;
}

// Drops what cannot be voxelised (sizes that are not numbers), so one bad piece costs only itself.
NavGeometry Sanitised(const NavGeometry& g, int& dropped) {
  NavGeometry out;
  dropped = 0;
  for (const NavBox& b : g.boxes) {
    const glm::quat& q = b.rotation;
    // One component that is not finite makes the sum not finite, so a single test covers all four.
    // A zero quaternion is refused because normalising it would divide by zero.
    if (Finite(b.center) && Finite(b.halfExtents) && std::isfinite(q.x + q.y + q.z + q.w) && glm::length(q) > 0.0f) {
      NavBox copy = b;
      copy.halfExtents = glm::abs(b.halfExtents);
      copy.rotation = glm::normalize(q);
      out.boxes.push_back(copy);
    } else {
      ++dropped;
    }
  }
  for (const NavTriangles& m : g.meshes) {
    // One bad vertex costs the whole surface: taking out just that vertex would shift the ones the
    // indices refer to.
    bool ok = std::all_of(m.vertices.begin(), m.vertices.end(), [](const glm::vec3& v) { return Finite(v); });
    if (ok) {
      out.meshes.push_back(m);
    } else {
      ++dropped;
    }
  }
  return out;
}

}  // namespace

// A build between BeginBuild and its last ContinueBuild: what it reads and what it has made so far.
struct NavMesh::PendingBuild {
  // A copy of its own, so the caller's geometry may change or go between two ContinueBuild calls.
  NavGeometry geometry;
  NavMeshSettings settings;
  std::unique_ptr<MeshState> state;
  // Runs from 0 to twice the tile count. With 6 tiles, 0 to 5 store layers and 6 to 11 make
  // polygons.
  int next = 0;  // the next piece of work: tiles' layers, then tiles' polygons
  // Layers made ahead on other threads for tiles [aheadFrom, aheadFrom + ahead.size()).
  std::vector<detail::TileLayers> ahead;
  int aheadFrom = 0;
};

namespace {

// Makes the layers of `n` tiles from tile `from` on the tile workers, the caller waiting for them:
// they read only the build's geometry and settings, and are stored afterwards in tile order, so
// the mesh is the one a build on one thread makes.
void MakeLayersAhead(const NavGeometry& geometry, const detail::TileConfig& config, int tilesX, int from, int n,
                     std::vector<detail::TileLayers>& out) {
  out.clear();
  out.resize(static_cast<std::size_t>(n));
  // Each job writes just its own slot of `out`, which has its full size beforehand, so the workers
  // share nothing they change. With 3 tiles along x, tile 7 is column 1 of row 2.
  detail::RunOnTileWorkers(n, [&](int k) {
    const int i = from + k;
    out[static_cast<std::size_t>(k)] = detail::MakeTileLayers(geometry, config, i % tilesX, i / tilesX);
  });
}

}  // namespace

// Constructor and destructor are defined here because destroying the pending build needs
// PendingBuild as a complete type.
NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

bool NavMesh::isBuilt() const { return state_ != nullptr; }

// Drops the mesh, a build in progress and the obstacles. Ids handed out before are void
// afterwards: numbering starts again at 1, so callers must forget the old ones.
void NavMesh::Clear() {
  pendingBuild_.reset();
  state_.reset();
  obstacles_.clear();
  freeIds_.clear();
  pending_ = false;
}

bool NavMesh::Build(const NavGeometry& geometry, const NavMeshSettings& settings) {
  if (!BeginBuild(geometry, settings)) return false;
  bool ok = true;
  // ContinueBuild returns true on failure as well, so the loop ends either way and `ok` carries
  // the result.
  while (!ContinueBuild(1 << 30, ok)) {
  }
  return ok;
}

// Returns false when the settings or the size cannot be built; the mesh in use is then untouched.
// A build already under way is dropped in any case. With no usable geometry it clears the mesh at
// once and returns true with nothing pending, which ContinueBuild reports as finished.
bool NavMesh::BeginBuild(const NavGeometry& input, const NavMeshSettings& wanted) {
  pendingBuild_.reset();
  int dropped = 0;
  NavGeometry geometry = Sanitised(input, dropped);
  if (dropped > 0)
    log::Failure("NavMesh.Build", fmt::format("{} pieces of geometry are not numbers; left out", dropped));
  glm::vec3 lo;
  glm::vec3 hi;
  if (!GeometryBounds(geometry, lo, hi)) {
    Clear();
    return true;  // nothing walkable: no mesh, and nothing went wrong
  }

  NavMeshSettings s = wanted;
  // Also turns away NaN and infinity. The order below matters: cellSize falls back on the cleaned
  // agentRadius and cellHeight on the cleaned cellSize. A radius of 0.5 gives cells of 0.25 by
  // 0.125; a radius of 0 gives 0.05 by 0.025.
  auto positive = [](float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; };
  s.agentRadius = std::isfinite(s.agentRadius) ? std::max(0.0f, s.agentRadius) : 0.5f;
  s.agentHeight = positive(s.agentHeight, 2.0f);
  s.maxStep = std::isfinite(s.maxStep) ? std::max(0.0f, s.maxStep) : 0.4f;
  s.maxSlope = std::isfinite(s.maxSlope) ? std::clamp(s.maxSlope, 0.0f, 89.0f) : 45.0f;
  s.cellSize = positive(s.cellSize, std::max(0.05f, s.agentRadius * 0.5f));
  s.cellHeight = positive(s.cellHeight, s.cellSize * 0.5f);
  const float cs = s.cellSize;
  const float ch = s.cellHeight;

  detail::TileConfig cfg;
  rcConfig& rc = cfg.rc;
  rc.cs = cs;
  rc.ch = ch;
  rc.walkableSlopeAngle = s.maxSlope;
  // Height and radius round up and the climb rounds down, so rounding errs towards less walkable
  // ground. With cells of 0.25 by 0.125, a height of 2 is 16 cells, a step of 0.4 is 3 and a
  // radius of 0.5 is 2.
  rc.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / ch)));
  rc.walkableClimb = static_cast<int>(std::floor(s.maxStep / ch));
  rc.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
  // In cells, on each side of a tile. A radius of 2 cells gives a border of 5, which leaves 255 -
  // 10 = 245 as the largest tile side.
  rc.borderSize = rc.walkableRadius + 3;
  // A layer's side must fit in a byte, border included.
  s.tileSize = std::clamp(s.tileSize, 16, 255 - 2 * rc.borderSize);
  if (s.tileSize < 16) {
    log::Failure("NavMesh.Build", "the agent radius is too large for the cell size");
    return false;
  }
  rc.tileSize = s.tileSize;
  rc.width = rc.tileSize + 2 * rc.borderSize;
  rc.height = rc.width;
  rc.maxEdgeLen = static_cast<int>(12.0f / cs);
  rc.maxSimplificationError = 1.3f;
  rc.minRegionArea = 8 * 8;
  rc.mergeRegionArea = 20 * 20;
  rc.maxVertsPerPoly = 6;
  cfg.walkableCos = std::cos(glm::radians(s.maxSlope));
  // Below the lowest geometry so that no span starts under zero.
  cfg.origin[0] = lo.x;
  cfg.origin[1] = lo.y - ch;
  cfg.origin[2] = lo.z;
  // Leaves headroom for an agent standing on the highest surface.
  cfg.maxY = hi.y + s.agentHeight;
  // Recast stores span heights in a limited number of bits. At 8191 steps of 0.125 the geometry,
  // with the agent's height on top, can span a little under 1024 units.
  if ((cfg.maxY - cfg.origin[1]) / ch >= static_cast<float>(RC_SPAN_MAX_HEIGHT)) {
    log::Failure("NavMesh.Build",
                 fmt::format("the geometry is {} units tall, too tall for cells {} high", hi.y - lo.y, ch));
    return false;
  }

  const float tileWorld = static_cast<float>(rc.tileSize) * cs;
  // At least one tile, even where the geometry has no width. Tiles of 48 cells of 0.25 are 12
  // units wide, so 30 units need ceil(2.5) = 3.
  const int tw = std::max(1, static_cast<int>(std::ceil((hi.x - lo.x) / tileWorld)));
  const int th = std::max(1, static_cast<int>(std::ceil((hi.z - lo.z) / tileWorld)));
  // Widened to long long so that a huge grid is reported instead of overflowing int.
  if (static_cast<long long>(tw) * th * detail::kMaxLayersPerTile > kMaxTilesTotal) {
    log::Failure("NavMesh.Build",
                 fmt::format("{} x {} tiles of {} units are too many; use larger cells", tw, th, tileWorld));
    return false;
  }

  // Everything from here on goes into this new state; an early return frees it and leaves state_
  // alone.
  auto state = std::make_unique<MeshState>();
  state->tileWorldSize = tileWorld;
  state->config = cfg;
  state->tilesX = tw;
  state->tilesZ = th;
  state->filter.setIncludeFlags(detail::kWalkFlag);
  state->filter.setExcludeFlags(0);

  dtTileCacheParams tcp{};
  tcp.orig[0] = cfg.origin[0];
  tcp.orig[1] = cfg.origin[1];
  tcp.orig[2] = cfg.origin[2];
  tcp.cs = cs;
  tcp.ch = ch;
  tcp.width = rc.tileSize;
  tcp.height = rc.tileSize;
  // The tile cache takes these three in world units, unlike the cell counts in rc.
  tcp.walkableHeight = s.agentHeight;
  tcp.walkableRadius = s.agentRadius;
  tcp.walkableClimb = s.maxStep;
  tcp.maxSimplificationError = rc.maxSimplificationError;
  tcp.maxTiles = tw * th * detail::kMaxLayersPerTile;
  // Every piece of a box that AddBoxObstacle cuts up takes one of these places, so a long wall
  // uses several.
  tcp.maxObstacles = std::max(16, s.maxObstacles);
  // The three helpers share the state's one store of built tiles. The state lives on the heap, so
  // these addresses stay good when its pointer later moves to state_.
  state->process.built = &state->built;
  state->compressor.built = &state->built;
  state->alloc.built = &state->built;
  state->tileCache.reset(dtAllocTileCache());
  if (!state->tileCache ||
      dtStatusFailed(state->tileCache->init(&tcp, &state->alloc, &state->compressor, &state->process))) {
    log::Failure("NavMesh.Build", "the tile cache could not be set up");
    return false;
  }
  state->compressor.cache = state->tileCache.get();

  dtNavMeshParams nmp{};
  nmp.orig[0] = cfg.origin[0];
  nmp.orig[1] = cfg.origin[1];
  nmp.orig[2] = cfg.origin[2];
  // The tile side without the border, so that mesh tiles and stored layers share one grid.
  nmp.tileWidth = tileWorld;
  nmp.tileHeight = tileWorld;
  // Tile and polygon index share 22 bits of a reference. 24 tile slots round up to 32, which is 5
  // bits, and leave 17 bits or 131072 polygons per tile; at the cap of 14 bits, 256 polygons
  // remain.
  const int tileBits = std::min(Log2(NextPow2(tw * th * detail::kMaxLayersPerTile)), 14);
  nmp.maxTiles = 1 << tileBits;
  nmp.maxPolys = 1 << (22 - tileBits);
  state->navMesh.reset(dtAllocNavMesh());
  if (!state->navMesh || dtStatusFailed(state->navMesh->init(&nmp))) {
    log::Failure("NavMesh.Build", "the navigation mesh could not be set up");
    return false;
  }

  // Set last, so a pending build has passed every check and its tile cache and mesh are
  // initialised.
  pendingBuild_ = std::make_unique<PendingBuild>();
  pendingBuild_->geometry = std::move(geometry);
  pendingBuild_->settings = s;
  pendingBuild_->state = std::move(state);
  return true;
}

// Does up to `tiles` pieces of work. False means there is more to do; true means the build is
// over, and then `ok` tells success from failure. With nothing pending it returns true with `ok`
// set.
bool NavMesh::ContinueBuild(int tiles, bool& ok) {
  ok = true;
  if (pendingBuild_ == nullptr) return true;
  PendingBuild& b = *pendingBuild_;
  MeshState& state = *b.state;
  const int tw = state.tilesX;
  const int count = tw * state.tilesZ;
  // Every tile's layers first, then every tile's polygons, in the order a build all at once takes:
  // the tiles, and so the references handed out, are the same however the work is spread.
  const int layersAsked = std::min(tiles, count - b.next);
  // Once all layers are stored, layersAsked is zero or less and nothing is made ahead. A single
  // tile is not worth handing to the workers and is built in the loop.
  if (engine::platform::kHaveThreads && layersAsked > 1) {
    b.aheadFrom = b.next;
    MakeLayersAhead(b.geometry, state.config, tw, b.next, layersAsked, b.ahead);
  }
  // One call may cross from layers to polygons. With 6 tiles and 4 pieces per call, the calls do 0
  // to 3, then 4 to 7 (two layers, two polygon steps), then 8 to 11.
  for (int done = 0; done < tiles && b.next < 2 * count; ++done, ++b.next) {
    const int i = b.next % count;
    const int tx = i % tw;
    const int ty = i / tw;
    if (b.next < count) {
      // A tile that was not made ahead falls outside the batch and is built on this thread
      // instead.
      const int k = b.next - b.aheadFrom;
      const bool stored = k >= 0 && k < static_cast<int>(b.ahead.size())
                              ? detail::StoreTileLayers(std::move(b.ahead[static_cast<std::size_t>(k)]), tx, ty, state)
                              : detail::BuildTileLayers(b.geometry, state.config, tx, ty, state);
      if (!stored) {
        log::Failure("NavMesh.Build", fmt::format("tile ({}, {}) failed; the previous mesh stays", tx, ty));
        pendingBuild_.reset();
        ok = false;
        return true;
      }
    } else {
      const dtStatus st = detail::BuildTilesAt(state, tx, ty);
      if (dtStatusFailed(st)) {
        log::Failure("NavMesh.Build", fmt::format("polygons of tile ({}, {}) failed (status {:#x})", tx, ty, st));
        pendingBuild_.reset();
        ok = false;
        return true;
      }
    }
  }
  // The batch has been moved from and must not be taken for usable layers by the next call.
  b.ahead.clear();
  if (b.next < 2 * count) return false;

  state.query.reset(dtAllocNavMeshQuery());
  if (!state.query || dtStatusFailed(state.query->init(state.navMesh.get(), kMaxQueryNodes))) {
    log::Failure("NavMesh.Build", "the path query could not be set up");
    pendingBuild_.reset();
    ok = false;
    return true;
  }
  // State and settings are taken out before the reset, which destroys what `b` refers to. Clear
  // then removes the old mesh with its obstacles, so these have to be added again to the new one.
  std::unique_ptr<MeshState> built = std::move(b.state);
  const NavMeshSettings s = b.settings;
  pendingBuild_.reset();
  Clear();
  state_ = std::move(built);
  settings_ = s;
  return true;
}

void NavMesh::CancelBuild() { pendingBuild_.reset(); }

// Rebuilds the tiles under the box from `input`, which must hold all the geometry of those tiles
// and not just what changed, as they are emptied first. The corners may come in any order and
// their height is ignored. The grid keeps its size, and the work stops at the first tile that
// fails.
bool NavMesh::RebuildTiles(const NavGeometry& input, const glm::vec3& lo, const glm::vec3& hi) {
  if (state_ == nullptr) return false;
  if (!Finite(lo) || !Finite(hi)) {
    log::Failure("NavMesh.RebuildTiles", "the box is not a number");
    return false;
  }
  int dropped = 0;
  const NavGeometry geometry = Sanitised(input, dropped);
  MeshState& st = *state_;
  const detail::TileConfig& cfg = st.config;
  // Tiles voxelise a border beyond their edges: a change that near a seam touches both sides.
  const float border = static_cast<float>(cfg.rc.borderSize) * cfg.rc.cs;
  // Positions outside the grid clamp to its edge tiles. With tiles of 12 units and a border of
  // 1.25, a change from 11 to 11.5 becomes 9.75 to 12.75 and covers tiles 0 and 1.
  auto tileOf = [&](float v, float origin, int count) {
    return std::clamp(static_cast<int>(std::floor((v - origin) / st.tileWorldSize)), 0, count - 1);
  };
  const int x0 = tileOf(std::min(lo.x, hi.x) - border, cfg.origin[0], st.tilesX);
  const int x1 = tileOf(std::max(lo.x, hi.x) + border, cfg.origin[0], st.tilesX);
  const int z0 = tileOf(std::min(lo.z, hi.z) - border, cfg.origin[2], st.tilesZ);
  const int z1 = tileOf(std::max(lo.z, hi.z) + border, cfg.origin[2], st.tilesZ);
  for (int ty = z0; ty <= z1; ++ty) {
    for (int tx = x0; tx <= x1; ++tx) {
      dtCompressedTileRef layers[detail::kMaxLayersPerTile];
      const int n = st.tileCache->getTilesAt(tx, ty, layers, detail::kMaxLayersPerTile);
      for (int i = 0; i < n; ++i) {
        st.tileCache->removeTile(layers[i], nullptr, nullptr);
        st.built.Forget(layers[i]);
      }
      // Mesh tiles are removed separately from the stored layers. Rebuilding replaces just the
      // layers that exist now, so a position going from three layers to one would otherwise keep
      // two old tiles.
      const dtMeshTile* tiles[detail::kMaxLayersPerTile];
      const int m = st.navMesh->getTilesAt(tx, ty, tiles, detail::kMaxLayersPerTile);
      for (int i = 0; i < m; ++i) st.navMesh->removeTile(st.navMesh->getTileRef(tiles[i]), nullptr, nullptr);
      if (!detail::BuildTileLayers(geometry, cfg, tx, ty, st)) {
        log::Failure("NavMesh.RebuildTiles", fmt::format("tile ({}, {}) failed", tx, ty));
        return false;
      }
      const dtStatus s = detail::BuildTilesAt(st, tx, ty);
      if (dtStatusFailed(s)) {
        log::Failure("NavMesh.RebuildTiles", fmt::format("polygons of tile ({}, {}) failed (status {:#x})", tx, ty, s));
        return false;
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Obstacles

dtStatus detail::StepTileCache(MeshState& state, bool* upToDate) {
  // The store takes part only while armed. Finish must follow each step: when the bytes were known
  // the build was cut short, and Finish adds them and replaces the status of the stopped build.
  state.built.armed = true;
  const dtStatus st = state.tileCache->update(0.0f, state.navMesh.get(), upToDate);
  state.built.armed = false;
  return state.built.Finish(st, *state.navMesh);
}

dtStatus detail::BuildTilesAt(MeshState& state, int tx, int ty) {
  // dtTileCache::buildNavMeshTilesAt a layer at a time, in its order.
  constexpr int kMaxTiles = 32;
  dtCompressedTileRef layers[kMaxTiles];
  const int n = state.tileCache->getTilesAt(tx, ty, layers, kMaxTiles);
  // One layer per Finish, since the store follows a single tile at a time.
  for (int i = 0; i < n; ++i) {
    state.built.armed = true;
    dtStatus st = state.tileCache->buildNavMeshTile(layers[i], state.navMesh.get());
    state.built.armed = false;
    st = state.built.Finish(st, *state.navMesh);
    if (dtStatusFailed(st)) return st;
  }
  return DT_SUCCESS;
}

// Returns an id, or 0 when there is no mesh, the input is not finite or no room is left. The box
// is queued here; UpdateObstacles brings the mesh up to date. A box that touches no tile still
// gets an id, with no pieces.
NavMesh::ObstacleId NavMesh::AddBoxObstacle(const glm::vec3& center, const glm::vec3& halfExtents, float yaw) {
  if (state_ == nullptr) return 0;
  if (!Finite(center) || !Finite(halfExtents) || !std::isfinite(yaw)) {
    log::Failure("NavMesh.AddObstacle", "position, size or angle is not a number");
    return 0;
  }
  // Grown by the agent radius; reaching down a step so a box resting on the floor carves it.
  glm::vec3 half = glm::abs(halfExtents) + glm::vec3(settings_.agentRadius, 0.0f, settings_.agentRadius);
  glm::vec3 mid = center;
  // Half the reach goes to the size and half to the centre, so the top stays put and only the
  // bottom moves down. With a reach of 0.525, a box from 0 to 2 becomes one from -0.525 to 2.
  const float reach = settings_.maxStep + settings_.cellHeight;
  half.y += reach * 0.5f;
  mid.y -= reach * 0.5f;

  // The tile cache follows an obstacle into at most a few tiles: cut large ones into pieces of
  // half a tile along their own axes.
  const float piece = state_->tileWorldSize * 0.5f;
  // With tiles of 12 units a piece is at most 6 long: a side of 20 gives ceil(3.33) = 4 pieces of
  // 5. Beyond 64 pieces they grow longer instead.
  const int nx = std::clamp(static_cast<int>(std::ceil(2.0f * half.x / piece)), 1, 64);
  const int nz = std::clamp(static_cast<int>(std::ceil(2.0f * half.z / piece)), 1, 64);
  const glm::vec3 ax(std::cos(yaw), 0.0f, -std::sin(yaw));  // the box's x axis on the ground
  const glm::vec3 az(std::sin(yaw), 0.0f, std::cos(yaw));   // and its z axis
  const glm::vec3 pieceHalf(half.x / static_cast<float>(nx), half.y, half.z / static_cast<float>(nz));

  ObstacleId id;
  // Ids are slot positions plus one, which keeps 0 free to mean none; the id freed last is used
  // again first.
  if (!freeIds_.empty()) {
    id = freeIds_.back();
    freeIds_.pop_back();
  } else {
    obstacles_.emplace_back();
    id = static_cast<ObstacleId>(obstacles_.size());
  }
  ObstacleSlot& slot = obstacles_[id - 1];
  slot.used = true;
  slot.pieces.clear();  // keeps its room: blockers switched every step allocate nothing
  dtTileCache& tc = *state_->tileCache;
  for (int i = 0; i < nx; ++i) {
    for (int k = 0; k < nz; ++k) {
      // Centre of the piece along the box's own axis. For half.x = 10 in 4 pieces of half size 2.5
      // this gives -7.5, -2.5, 2.5 and 7.5.
      const float u = -half.x + pieceHalf.x * static_cast<float>(2 * i + 1);
      const float w = -half.z + pieceHalf.z * static_cast<float>(2 * k + 1);
      const glm::vec3 c = mid + ax * u + az * w;
      // The tile cache frees an obstacle's slot only while it rebuilds a tile, so a piece that
      // touches no tile would never get its slot back once removed: such a piece carves
      // nothing anyway and is not added. The bounds are the ones the tile cache takes.
      const float reachXZ = 1.41f * std::max(pieceHalf.x, pieceHalf.z);
      const glm::vec3 bmin(c.x - reachXZ, c.y - pieceHalf.y, c.z - reachXZ);
      const glm::vec3 bmax(c.x + reachXZ, c.y + pieceHalf.y, c.z + reachXZ);
      dtCompressedTileRef touched[DT_MAX_TOUCHED_TILES];
      int ntouched = 0;
      tc.queryTiles(&bmin.x, &bmax.x, touched, &ntouched, DT_MAX_TOUCHED_TILES);
      if (ntouched == 0) continue;
      dtObstacleRef ref = 0;
      dtStatus st = tc.addBoxObstacle(&c.x, &pieceHalf.x, yaw, &ref);
      // The request queue is short: let it drain and try again.
      for (int tries = 0; dtStatusDetail(st, DT_BUFFER_TOO_SMALL) && tries < kObstacleRetries; ++tries) {
        // A step works through queued requests, which makes room, and may rebuild a tile on the
        // way.
        detail::StepTileCache(*state_);
        st = tc.addBoxObstacle(&c.x, &pieceHalf.x, yaw, &ref);
      }
      if (dtStatusFailed(st)) {
        log::Failure("NavMesh.AddObstacle", fmt::format("no room for another obstacle (status {:#x})", st));
        // Takes back the pieces already added and frees the id; this works because the slot was
        // marked used before the loop.
        RemoveObstacle(id);
        return 0;
      }
      slot.pieces.push_back(ref);
    }
  }
  pending_ = true;
  return id;
}

// Does nothing for 0, for an id out of range or for one already removed. The id is free again at
// once, although the carved tiles are restored only by later steps.
void NavMesh::RemoveObstacle(ObstacleId id) {
  if (state_ == nullptr || id == 0 || id > obstacles_.size() || !obstacles_[id - 1].used) return;
  ObstacleSlot& slot = obstacles_[id - 1];
  dtTileCache& tc = *state_->tileCache;
  for (std::uint32_t ref : slot.pieces) {
    dtStatus st = tc.removeObstacle(ref);
    for (int tries = 0; dtStatusDetail(st, DT_BUFFER_TOO_SMALL) && tries < kObstacleRetries; ++tries) {
      detail::StepTileCache(*state_);
      st = tc.removeObstacle(ref);
    }
  }
  // An obstacle without pieces carved nothing, so no tile needs rebuilding for it.
  if (!slot.pieces.empty()) pending_ = true;
  slot.pieces.clear();
  slot.used = false;
  freeIds_.push_back(id);
}

// Returns whether there was anything to do, not whether it went well: a failed step is logged and
// the loop goes on. What is left after 1024 steps stays pending for the next call.
bool NavMesh::UpdateObstacles() {
  if (state_ == nullptr) return false;
  if (!pending_) return false;
  bool upToDate = false;
  // One tile per call; a change seldom touches more than a handful.
  for (int i = 0; i < 1024 && !upToDate; ++i) {
    const dtStatus st = detail::StepTileCache(*state_, &upToDate);
    if (dtStatusFailed(st)) {
      log::Failure("NavMesh.UpdateObstacles", fmt::format("a tile could not be rebuilt (status {:#x})", st));
    }
  }
  pending_ = !upToDate;
  return true;
}

// Counts pieces, not boxes, and includes those still being added or removed, so it falls back only
// after the tiles concerned are rebuilt.
int NavMesh::obstacleSlotsInUse() const {
  if (state_ == nullptr) return 0;
  const dtTileCache& tc = *state_->tileCache;
  int n = 0;
  for (int i = 0; i < tc.getObstacleCount(); ++i) n += tc.getObstacle(i)->state != DT_OBSTACLE_EMPTY ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Queries

std::optional<glm::vec3> NavMesh::NearestPoint(const glm::vec3& p, const glm::vec3& halfExtents) const {
  if (state_ == nullptr || !Finite(p) || !Finite(halfExtents)) return std::nullopt;
  dtPolyRef ref = 0;
  glm::vec3 nearest(0.0f);
  const glm::vec3 ext = glm::abs(halfExtents);
  // The search succeeds with a reference of 0 when no polygon lies in the box, so both have to be
  // checked.
  if (dtStatusFailed(state_->query->findNearestPoly(&p.x, &ext.x, &state_->filter, &ref, &nearest.x)) || ref == 0) {
    return std::nullopt;
  }
  return nearest;
}

// Fills `corners` with the turning points from start to end, or leaves it empty and returns false.
// Both ends snap to the mesh within halfExtents. A goal that cannot be reached still gives true,
// with a path to the nearest place found.
bool NavMesh::FindPath(const glm::vec3& from, const glm::vec3& to, const glm::vec3& halfExtents,
                       std::vector<glm::vec3>& corners) const {
  corners.clear();
  if (state_ == nullptr || !Finite(from) || !Finite(to) || !Finite(halfExtents)) return false;
  const dtNavMeshQuery& q = *state_->query;
  const glm::vec3 ext = glm::abs(halfExtents);
  dtPolyRef startRef = 0;
  dtPolyRef endRef = 0;
  glm::vec3 start(0.0f);
  glm::vec3 end(0.0f);
  q.findNearestPoly(&from.x, &ext.x, &state_->filter, &startRef, &start.x);
  q.findNearestPoly(&to.x, &ext.x, &state_->filter, &endRef, &end.x);
  // The statuses above are not looked at: a failed search leaves its reference at 0.
  if (startRef == 0 || endRef == 0) return false;
  dtPolyRef path[kMaxPathPolys];
  int npath = 0;
  if (dtStatusFailed(q.findPath(startRef, endRef, &start.x, &end.x, &state_->filter, path, &npath, kMaxPathPolys)) ||
      npath == 0) {
    return false;
  }
  // A partial path ends on another polygon than the goal's. The end point moves onto that last
  // polygon, so the corners stop where the path does.
  if (path[npath - 1] != endRef) q.closestPointOnPoly(path[npath - 1], &end.x, &end.x, nullptr);
  std::vector<float> straight(kMaxPathPolys * 3);
  int n = 0;
  if (dtStatusFailed(
          q.findStraightPath(&start.x, &end.x, path, npath, straight.data(), nullptr, nullptr, &n, kMaxPathPolys))) {
    return false;
  }
  for (int i = 0; i < n; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  return n > 0;
}

int NavMesh::polygonCount() const {
  if (state_ == nullptr) return 0;
  const dtNavMesh& nm = *state_->navMesh;
  int count = 0;
  for (int i = 0; i < nm.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nm.getTile(i);
    // Unused tile slots have no header and count for nothing.
    if (tile != nullptr && tile->header != nullptr) count += tile->header->polyCount;
  }
  return count;
}

void NavMesh::DrawDebug(core::DebugLines& lines, const glm::vec4& color) const {
  if (state_ == nullptr || !lines.enabled()) return;
  const dtNavMesh& nm = *state_->navMesh;
  // Raises the lines a little so the floor they lie on does not hide them.
  const glm::vec3 lift(0.0f, 0.05f, 0.0f);
  for (int i = 0; i < nm.getMaxTiles(); ++i) {
    const dtMeshTile* tile = nm.getTile(i);
    if (tile == nullptr || tile->header == nullptr) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      for (int j = 0; j < poly.vertCount; ++j) {
        // An edge shared inside the tile is drawn once, by the polygon with the lower index.
        const unsigned short nei = poly.neis[j];
        // A neighbour is stored as its index plus one, with 0 for an outer edge: polygon 3 skips
        // an edge whose value is 2, as polygon 1 drew it. Edges marked DT_EXT_LINK lead to another
        // tile and are drawn from both sides.
        if (nei != 0 && (nei & DT_EXT_LINK) == 0 && static_cast<int>(nei) - 1 < p) continue;
        const float* a = &tile->verts[poly.verts[j] * 3];
        // The remainder joins the last vertex back to the first, closing the outline.
        const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
        lines.Add(glm::vec3(a[0], a[1], a[2]) + lift, glm::vec3(b[0], b[1], b[2]) + lift, color);
      }
    }
  }
}

}  // namespace engine::nav
