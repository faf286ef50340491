// One tile of a navigation mesh build: voxelise the geometry that touches the tile (plus a
// border as wide as the agent radius, so that neighbouring tiles agree at their seams), keep the
// spans an agent fits on, shrink the walkable area by the radius, split it into height layers
// and hand each layer to the tile cache.
//
// Boxes are voxelised as solid columns: at each cell centre a vertical line is cut with the box,
// which gives the span's bottom and top and the face the top lies on (walkable if that face is
// flat enough). Triangle surfaces go through Recast's rasteriser.
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <string>

#include "engine/nav/nav_mesh_state.h"
#include "engine/platform/log.h"

namespace engine::nav::detail {

namespace log = engine::platform::log;

namespace {

// Recast's complaints are kept with the tile's layers: a tile may be made off the main thread,
// and its lines are logged in tile order by whoever stores it.
class BuildContext final : public rcContext {
 public:
  // The list is held by reference, so it must outlive the context. Passing true switches Recast's
  // logging on; without it doLog would not be reached.
  explicit BuildContext(std::vector<std::string>& failures) : rcContext(true), failures_(failures) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    // Warnings and progress lines are dropped; only errors end up in the tile's failures.
    if (category == RC_LOG_ERROR) failures_.emplace_back(msg, static_cast<std::size_t>(len));
  }

 private:
  std::vector<std::string>& failures_;
};

struct Bounds {
  glm::vec3 lo;
  glm::vec3 hi;
  // Bounds that merely touch count as overlapping. Height is left out, since a tile reaches over
  // the whole height of the mesh.
  bool OverlapsXZ(const Bounds& o) const {
    return lo.x <= o.hi.x && hi.x >= o.lo.x && lo.z <= o.hi.z && hi.z >= o.lo.z;
  }
};

// World bounds of a turned box. The columns of r are the box's axes in the world, so adding up
// their absolute parts gives the reach along x, y and z: half extents (2, 1, 1) turned a quarter
// about y become (1, 1, 2).
Bounds BoxBounds(const NavBox& b) {
  const glm::mat3 r = glm::mat3_cast(b.rotation);
  const glm::vec3 extent =
      glm::abs(r[0]) * b.halfExtents.x + glm::abs(r[1]) * b.halfExtents.y + glm::abs(r[2]) * b.halfExtents.z;
  return {b.center - extent, b.center + extent};
}

// Cuts the vertical line through each cell centre with the three pairs of box faces, working in
// the box's own axes, and adds the stretch inside all three as one span. False means that Recast
// could not add a span; a box that meets no cell centre is a success.
bool RasterizeBox(rcContext& ctx, rcHeightfield& hf, const NavBox& box, const TileConfig& cfg) {
  const Bounds bb = BoxBounds(box);
  const float cs = hf.cs;
  const float ch = hf.ch;
  // The cells the bounds reach, cut to the grid: with cells of 0.5 from 0, bounds from 0.6 to 1.7
  // give cells 1 to 3. These are only candidates, as the line test below decides for each one.
  const int x0 = std::max(0, static_cast<int>(std::floor((bb.lo.x - hf.bmin[0]) / cs)));
  const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((bb.hi.x - hf.bmin[0]) / cs)));
  const int z0 = std::max(0, static_cast<int>(std::floor((bb.lo.z - hf.bmin[2]) / cs)));
  const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((bb.hi.z - hf.bmin[2]) / cs)));
  if (x0 > x1 || z0 > z1) return true;

  const glm::mat3 r = glm::mat3_cast(box.rotation);
  // For a pure rotation the transpose is the inverse, so the box's quaternion has to be of unit
  // length.
  const glm::mat3 toLocal = glm::transpose(r);
  const glm::vec3 up = toLocal * glm::vec3(0, 1, 0);  // the vertical, in the box's axes
  const glm::vec3& h = box.halfExtents;
  constexpr int kMaxSpan = (1 << RC_SPAN_HEIGHT_BITS) - 1;

  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      // Starting the line at height 0 makes its parameter t the world height itself, so tmin and
      // tmax need no conversion later. An upright box centred at height 2 with half height 0.5
      // gives o.y = -2, and so t from 1.5 to 2.5.
      const glm::vec3 cell(hf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs, 0.0f,
                           hf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs);
      const glm::vec3 o = toLocal * (cell - box.center);
      float tmin = -1e30f;
      float tmax = 1e30f;
      int topAxis = -1;
      bool inside = true;
      for (int i = 0; i < 3 && inside; ++i) {
        // The line runs along this pair of faces and never crosses them, and dividing by up[i]
        // would blow up. It is either between them for its whole length or misses the box.
        if (std::abs(up[i]) < 1e-6f) {
          inside = std::abs(o[i]) <= h[i];
          continue;
        }
        const float t1 = (-h[i] - o[i]) / up[i];
        const float t2 = (h[i] - o[i]) / up[i];
        tmin = std::max(tmin, std::min(t1, t2));
        // The lowest of the three upper crossings is where the line leaves the box, and its axis
        // names the top face. On a tie the earlier axis stays.
        if (std::max(t1, t2) < tmax) {
          tmax = std::max(t1, t2);
          topAxis = i;
        }
      }
      if (!inside || tmin > tmax || topAxis < 0) continue;
      // The face the line leaves through on top: its normal's height is |r[axis].y|.
      const bool flat = std::abs(r[topAxis].y) >= cfg.walkableCos;
      // Rounded outwards, so the span covers the whole cut: heights 1.5 to 2.5 over a floor of 0
      // with ch 0.2 give 7 to 13. The lower limit smin + 1 keeps a very thin box at least one step
      // thick, and kMaxSpan is the largest height that a span's bit field can hold.
      const int smin = std::clamp(static_cast<int>(std::floor((tmin - hf.bmin[1]) / ch)), 0, kMaxSpan - 1);
      const int smax = std::clamp(static_cast<int>(std::ceil((tmax - hf.bmin[1]) / ch)), smin + 1, kMaxSpan);
      // A blocking or steep box still adds its span, because it must take up space and headroom
      // even though nobody may stand on it.
      const unsigned char area = box.walkable && flat ? RC_WALKABLE_AREA : RC_NULL_AREA;
      if (!rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), area,
                     cfg.rc.walkableClimb)) {
        return false;
      }
    }
  }
  return true;
}

// Gathers the triangles that touch the tile and passes them to Recast in one call. The three
// vectors are the caller's scratch, cleared here but keeping their capacity from mesh to mesh;
// afterwards a non-empty areas tells the caller that something was rasterised.
bool RasterizeMesh(rcContext& ctx, rcHeightfield& hf, const NavTriangles& mesh, const Bounds& tile,
                   const TileConfig& cfg, std::vector<float>& verts, std::vector<int>& tris,
                   std::vector<unsigned char>& areas) {
  verts.clear();
  tris.clear();
  areas.clear();
  const auto& v = mesh.vertices;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t a = mesh.indices[i];
    const std::uint32_t b = mesh.indices[i + 1];
    const std::uint32_t c = mesh.indices[i + 2];
    if (a >= v.size() || b >= v.size() || c >= v.size()) continue;
    const Bounds tb{glm::min(v[a], glm::min(v[b], v[c])), glm::max(v[a], glm::max(v[b], v[c]))};
    if (!tb.OverlapsXZ(tile)) continue;
    const glm::vec3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    const float len = glm::length(n);
    // A triangle without area has no normal and would divide by zero below. Written as a negation,
    // the test also rejects a NaN length.
    if (!(len > 0.0f)) continue;
    const int base = static_cast<int>(verts.size() / 3);
    // Corners are copied for each triangle rather than shared, so the second one kept uses indices
    // 3, 4 and 5.
    for (std::uint32_t k : {a, b, c}) verts.insert(verts.end(), {v[k].x, v[k].y, v[k].z});
    tris.insert(tris.end(), {base, base + 1, base + 2});
    // The absolute value makes the winding irrelevant: a floor counts as flat whichever way its
    // triangles face.
    areas.push_back(mesh.walkable && std::abs(n.y) / len >= cfg.walkableCos ? RC_WALKABLE_AREA : RC_NULL_AREA);
  }
  if (areas.empty()) return true;
  return rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                              static_cast<int>(areas.size()), hf, cfg.rc.walkableClimb);
}

}  // namespace

void MarkWalkable::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
  if (built != nullptr && built->armed) built->NotePolygons();
  // A polygon with no flags matches no include mask, so queries pass over it.
  for (int i = 0; i < params->polyCount; ++i) polyFlags[i] = polyAreas[i] == DT_TILECACHE_WALKABLE_AREA ? kWalkFlag : 0;
}

TileLayers MakeTileLayers(const NavGeometry& geometry, const TileConfig& cfg, int tx, int ty) {
  TileLayers out;
  // Starts as failed, so that every early return below reports a failure without setting anything.
  out.ok = false;
  BuildContext ctx(out.failures);
  const rcConfig& rc = cfg.rc;
  const float tileWorld = static_cast<float>(rc.tileSize) * rc.cs;
  const float border = static_cast<float>(rc.borderSize) * rc.cs;
  // The box of the tile with its border on both sides. With tiles of 12 and a border of 1 from
  // origin 0, tile 2 covers 24 to 36 and voxelises 23 to 37.
  float bmin[3] = {cfg.origin[0] + static_cast<float>(tx) * tileWorld - border, cfg.origin[1],
                   cfg.origin[2] + static_cast<float>(ty) * tileWorld - border};
  float bmax[3] = {bmin[0] + tileWorld + 2 * border, cfg.maxY, bmin[2] + tileWorld + 2 * border};
  const Bounds tile{{bmin[0], bmin[1], bmin[2]}, {bmax[0], bmax[1], bmax[2]}};

  RecastPtr<rcHeightfield> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, rc.width, rc.height, bmin, bmax, rc.cs, rc.ch)) return out;

  bool any = false;
  for (const NavBox& box : geometry.boxes) {
    if (!BoxBounds(box).OverlapsXZ(tile)) continue;
    if (!RasterizeBox(ctx, *hf, box, cfg)) return out;
    any = true;
  }
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  for (const NavTriangles& mesh : geometry.meshes) {
    if (!RasterizeMesh(ctx, *hf, mesh, tile, cfg, verts, tris, areas)) return out;
    any = any || !areas.empty();
  }
  // An empty tile is a success with no layers; past this point ok goes back to false until the
  // last layer is stored.
  out.ok = true;
  if (!any) return out;  // nothing here: no layers, no polygons
  out.ok = false;

  // The order matters: the first filter can make a low obstacle walkable again, so the two that
  // take walkability away at ledges and under low ceilings must come after it. All three must
  // precede the compact heightfield, which keeps only walkable spans.
  rcFilterLowHangingWalkableObstacles(&ctx, rc.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, rc.walkableHeight, rc.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, rc.walkableHeight, *hf);

  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, rc.walkableHeight, rc.walkableClimb, *hf, *chf)) return out;
  hf.reset();
  // Shrinking happens while the border is still in the grid, so a wall just across the seam also
  // pushes the walkable area back here. The layers built next leave the border out.
  if (!rcErodeWalkableArea(&ctx, rc.walkableRadius, *chf)) return out;

  RecastPtr<rcHeightfieldLayerSet> layers(rcAllocHeightfieldLayerSet());
  if (!layers || !rcBuildHeightfieldLayers(&ctx, *chf, rc.borderSize, rc.walkableHeight, *layers)) return out;

  // Too many layers is not a failure: of 10, layers 0 to 7 are kept, the message is recorded and
  // the tile stays ok.
  const int count = std::min(layers->nlayers, kMaxLayersPerTile);
  if (layers->nlayers > count) {
    out.failures.push_back(fmt::format("tile ({}, {}) has {} height layers; only {} kept", tx, ty, layers->nlayers, count));
  }
  // Stored as they are (the tile cache's compressor copies): no state of the mesh is needed here.
  Uncompressed compressor;
  for (int i = 0; i < count; ++i) {
    const rcHeightfieldLayer& layer = layers->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    header.ty = ty;
    header.tlayer = i;
    std::copy(layer.bmin, layer.bmin + 3, header.bmin);
    std::copy(layer.bmax, layer.bmax + 3, header.bmax);
    // The header holds these sizes and limits in single bytes, so a layer can be at most 255 cells
    // along a side.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);

    unsigned char* raw = nullptr;
    int size = 0;
    const dtStatus built =
        dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons, &raw, &size);
    // Takes ownership before the status is looked at, so the block is freed on the failure path
    // too.
    RecastPtr<unsigned char> data(raw);
    if (dtStatusFailed(built)) {
      out.failures.push_back(fmt::format("tile ({}, {}) layer {} could not be stored", tx, ty, i));
      return out;
    }
    out.layers.push_back({std::move(data), size});
  }
  out.ok = true;
  return out;
}

bool StoreTileLayers(TileLayers made, int tx, int ty, MeshState& state) {
  // Logged before ok is tested, since a successful tile can carry a message as well, such as the
  // one about dropped layers.
  for (const std::string& line : made.failures) log::Failure("NavMesh.Build", line);
  if (!made.ok) return false;
  // Stops at the first layer refused. Those already added stay in the tile cache, and the rest are
  // freed along with made.
  for (std::size_t i = 0; i < made.layers.size(); ++i) {
    TileLayers::Layer& layer = made.layers[i];
    // Once added, the tile cache owns the data and frees it.
    if (dtStatusFailed(state.tileCache->addTile(layer.data.get(), layer.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
      log::Failure("NavMesh.Build", fmt::format("tile ({}, {}) layer {} has no room in the tile cache", tx, ty, i));
      return false;
    }
    // Only after success: released earlier, a refused layer would leak; not released, an added one
    // would be freed twice.
    layer.data.release();
  }
  return true;
}

bool BuildTileLayers(const NavGeometry& geometry, const TileConfig& config, int tx, int ty, MeshState& state) {
  return StoreTileLayers(MakeTileLayers(geometry, config, tx, ty), tx, ty, state);
}

}  // namespace engine::nav::detail
