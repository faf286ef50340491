// Navigation at match size, through the engine layer and through Recast/Detour directly, each
// pair in the same run, ending with the ratio of the two:
//   Build   a 400 x 400 arena with 20 blocks, agents of radius 2 and height 6 (cells of 1);
//   Spread  the same build as the navigation spreads it over steps, with its dearest step;
//   Carve   one box obstacle switched on and then off again, tiles rebuilt each time;
//   Recarve the same with the engine's tiles put back from memory, as blockers switched back and
//           forth get them, against the bare library building them;
//   Agents  ten agents walking to random points, one 0.02 s step of all of them.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_state.h"
#include "engine/nav/navigation.h"
#include "engine/runtime/harness.h"

namespace {

constexpr float kArena = 400.0f;
constexpr int kBlocks = 20;
constexpr int kAgents = 10;
constexpr float kStep = 0.02f;

// The engine's mesh and BareMesh::Build both read these, so a change here moves both sides of each
// pair. The numbers written as literals in the bare carve and the bare agents do not follow:
// radius 2, height 6.
engine::nav::NavMeshSettings Settings() {
  engine::nav::NavMeshSettings s;
  s.agentRadius = 2.0f;
  s.agentHeight = 6.0f;
  s.maxStep = 1.0f;
  s.maxSlope = 45.0f;
  s.cellSize = 1.0f;
  s.cellHeight = 0.5f;
  s.tileSize = 48;
  return s;
}

struct Rng {
  unsigned s = 777;
  float operator()() {
    s = s * 1103515245u + 12345u;
    return static_cast<float>((s >> 8) & 0xFFFF) / 65535.0f;
  }
};

// Each call starts a new generator from the same seed, so the engine's geometry, the bare mesh and
// RandomStart all see the same 20 blocks. Centres lie within 170 of the middle and blocks reach 6
// further, at most 176, inside the floor's 200. They may overlap.
std::vector<glm::vec3> Blocks() {
  Rng r;
  std::vector<glm::vec3> b;
  for (int i = 0; i < kBlocks; ++i) b.push_back({r() * 340 - 170, 2.0f, r() * 340 - 170});
  return b;
}
constexpr glm::vec3 kBlockSize{12, 4, 12};

engine::nav::NavGeometry Geometry() {
  engine::nav::NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {kArena, 1, kArena});
  for (const glm::vec3& p : Blocks()) g.AddBox(p, kBlockSize, false);
  return g;
}

glm::vec3 RandomPoint(Rng& r) { return {r() * 360 - 180, 0.0f, r() * 360 - 180}; }

// A start clear of the blocks (destinations may fall inside one: agents then stop at its edge).
glm::vec3 RandomStart(Rng& r) {
  // Draws until a point is clear, so the number of draws varies, but a fresh Rng and the same
  // order of calls give both agent benchmarks the same starts and first destinations.
  for (;;) {
    const glm::vec3 p = RandomPoint(r);
    bool clear = true;
    // Being clear on one axis is enough. A block reaches 6 from its centre and the agent's radius
    // adds 2, so 9 leaves 1 to spare: a point 8 off in x needs more than 9 off in z.
    for (const glm::vec3& b : Blocks()) clear = clear && (std::abs(p.x - b.x) > 9 || std::abs(p.z - b.z) > 9);
    if (clear) return p;
  }
}

// ---------------------------------------------------------------------------------------------
// Recast/Detour alone: what a direct user of the libraries writes for the same mesh.

struct Copy final : dtTileCacheCompressor {
  int maxCompressedSize(const int n) override { return n; }
  dtStatus compress(const unsigned char* in, const int n, unsigned char* out, const int, int* outN) override {
    std::memcpy(out, in, n);
    *outN = n;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* in, const int n, unsigned char* out, const int, int* outN) override {
    std::memcpy(out, in, n);
    *outN = n;
    return DT_SUCCESS;
  }
};

struct Flags final : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* p, unsigned char* areas, unsigned short* flags) override {
    // Build's query filter includes flag 1, so polygons that get 0 here can't be found or walked
    // on.
    for (int i = 0; i < p->polyCount; ++i) flags[i] = areas[i] == DT_TILECACHE_WALKABLE_AREA ? 1 : 0;
  }
};

// The cache keeps pointers to alloc, comp and proc, so they live in the same object, which must
// not be copied or moved after Build.
struct BareMesh {
  dtTileCacheAlloc alloc;
  Copy comp;
  Flags proc;
  dtNavMesh* nav = nullptr;
  dtTileCache* cache = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;

  // Runs before the members are destroyed, so the cache is freed while its allocator still exists.
  // The free functions accept null, which covers a Build that returned early.
  ~BareMesh() {
    dtFreeNavMeshQuery(query);
    dtFreeTileCache(cache);
    dtFreeNavMesh(nav);
  }

  static void AddBox(std::vector<float>& v, std::vector<int>& t, std::vector<unsigned char>& a, glm::vec3 c,
                     glm::vec3 size, bool walkable) {
    const glm::vec3 h = size * 0.5f;
    const int base = static_cast<int>(v.size() / 3);
    // The bits of i choose the sides: 1 for +x, 2 for +y, 4 for +z. Corner 6 is thus -x, +y, +z,
    // and the face table below relies on this numbering.
    for (int i = 0; i < 8; ++i) {
      v.push_back(c.x + ((i & 1) ? h.x : -h.x));
      v.push_back(c.y + ((i & 2) ? h.y : -h.y));
      v.push_back(c.z + ((i & 4) ? h.z : -h.z));
    }
    // Faces wound so that Recast sees the top's normal pointing up.
    const int f[12][3] = {{2, 6, 3}, {3, 6, 7}, {0, 1, 4}, {1, 5, 4}, {0, 4, 2}, {2, 4, 6},
                          {1, 3, 5}, {3, 7, 5}, {0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}};
    for (const auto& tri : f) {
      for (int k : tri) t.push_back(base + k);
      a.push_back(0);
    }
    // Each box adds 12 triangles and the first two of the table form the top, so they sit 12 and
    // 11 from the end. Sides and underside keep area 0, which is not walkable.
    if (walkable) a[a.size() - 12] = a[a.size() - 11] = RC_WALKABLE_AREA;
  }

  // Rasterizes the boxes tile by tile into layers, stores these in the tile cache, then has the
  // cache make the navigation mesh tiles. It allocates into the raw pointers, so call it once per
  // object. Returns false when the cache or the mesh refuses its parameters.
  bool Build() {
    const engine::nav::NavMeshSettings s = Settings();
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    AddBox(verts, tris, areas, {0, -0.5f, 0}, {kArena, 1, kArena}, true);
    for (const glm::vec3& p : Blocks()) AddBox(verts, tris, areas, p, kBlockSize, false);
    const int nverts = static_cast<int>(verts.size() / 3);
    const int ntris = static_cast<int>(areas.size());
    float bmin[3] = {-kArena / 2, -1.0f - s.cellHeight, -kArena / 2};
    float bmax[3] = {kArena / 2, 4.0f + s.agentHeight, kArena / 2};

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Cells are rounded against the agent: height 6 / 0.5 = 12 and radius 2 / 1 = 2 round up,
    // climb 1 / 0.5 = 2 rounds down, so the mesh promises no clearance or step the agent lacks.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.maxStep / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 64;
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = s.tileSize;
    // The border of 2 + 3 = 5 cells on each side lets erosion near a tile's edge see the
    // neighbour's geometry; the field is 48 + 10 = 58 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    const float tw = cfg.tileSize * cfg.cs;
    // 400 / 48 = 8.33 rounds up to 9 tiles a side, so the last row and column hang over the
    // arena's edge.
    const int ntx = static_cast<int>(std::ceil(kArena / tw));
    const int nty = ntx;

    dtTileCacheParams tcp{};
    std::copy(bmin, bmin + 3, tcp.orig);
    tcp.cs = cfg.cs;
    tcp.ch = cfg.ch;
    tcp.width = cfg.tileSize;
    tcp.height = cfg.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.maxStep;
    tcp.maxSimplificationError = cfg.maxSimplificationError;
    // Room for eight layers in each tile column: 9 * 9 * 8 = 648, below the mesh's 1024 tiles.
    tcp.maxTiles = ntx * nty * 8;
    tcp.maxObstacles = 512;
    cache = dtAllocTileCache();
    if (dtStatusFailed(cache->init(&tcp, &alloc, &comp, &proc))) return false;
    dtNavMeshParams nmp{};
    std::copy(bmin, bmin + 3, nmp.orig);
    nmp.tileWidth = tw;
    nmp.tileHeight = tw;
    // With 32-bit polygon references, 1024 tiles and 4096 polygons use 10 + 12 bits and leave 10
    // for the salt, the fewest that init accepts. Doubling either makes it fail.
    nmp.maxTiles = 1024;
    nmp.maxPolys = 4096;
    nav = dtAllocNavMesh();
    if (dtStatusFailed(nav->init(&nmp))) return false;

    rcContext ctx(false);
    for (int ty = 0; ty < nty; ++ty) {
      for (int tx = 0; tx < ntx; ++tx) {
        float tbmin[3] = {bmin[0] + tx * tw - cfg.borderSize * cfg.cs, bmin[1],
                          bmin[2] + ty * tw - cfg.borderSize * cfg.cs};
        float tbmax[3] = {tbmin[0] + tw + 2 * cfg.borderSize * cfg.cs, bmax[1],
                          tbmin[2] + tw + 2 * cfg.borderSize * cfg.cs};
        rcHeightfield* hf = rcAllocHeightfield();
        rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, tbmin, tbmax, cfg.cs, cfg.ch);
        rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *hf, cfg.walkableClimb);
        // This filter can make spans walkable again, so it comes before the ledge filter, whose
        // result it would otherwise undo.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
        rcFreeHeightField(hf);
        // Takes 2 cells off every walkable edge, so an agent's centre can follow the mesh's border
        // without its body entering a block. The layers copy the areas, so erosion has to come
        // first.
        rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
        rcHeightfieldLayerSet* lset = rcAllocHeightfieldLayerSet();
        rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset);
        rcFreeCompactHeightfield(chf);
        for (int i = 0; i < lset->nlayers; ++i) {
          const rcHeightfieldLayer& l = lset->layers[i];
          dtTileCacheLayerHeader h{};
          h.magic = DT_TILECACHE_MAGIC;
          h.version = DT_TILECACHE_VERSION;
          h.tx = tx;
          h.ty = ty;
          h.tlayer = i;
          std::copy(l.bmin, l.bmin + 3, h.bmin);
          std::copy(l.bmax, l.bmax + 3, h.bmax);
          h.width = l.width;
          h.height = l.height;
          h.minx = l.minx;
          h.maxx = l.maxx;
          h.miny = l.miny;
          h.maxy = l.maxy;
          h.hmin = l.hmin;
          h.hmax = l.hmax;
          unsigned char* data = nullptr;
          int size = 0;
          dtBuildTileCacheLayer(&comp, &h, l.heights, l.areas, l.cons, &data, &size);
          // With DT_COMPRESSEDTILE_FREE_DATA the cache owns the buffer once addTile succeeds. On
          // failure it still belongs to this loop, hence the dtFree.
          if (dtStatusFailed(cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) dtFree(data);
        }
        rcFreeHeightfieldLayerSet(lset);
      }
    }
    for (int ty = 0; ty < nty; ++ty) {
      for (int tx = 0; tx < ntx; ++tx) cache->buildNavMeshTilesAt(tx, ty, nav);
    }
    query = dtAllocNavMeshQuery();
    query->init(nav, 4096);
    filter.setIncludeFlags(1);
    return true;
  }
};

int PolyCount(const dtNavMesh& nm) {
  int n = 0;
  for (int i = 0; i < nm.getMaxTiles(); ++i) {
    const dtMeshTile* t = nm.getTile(i);
    if (t && t->header) n += t->header->polyCount;
  }
  return n;
}

// ---------------------------------------------------------------------------------------------
// Build

void BM_Build_Engine(benchmark::State& state) {
  const engine::nav::NavGeometry g = Geometry();
  int polys = 0;
  for (auto _ : state) {
    engine::nav::NavMesh mesh;
    mesh.Build(g, Settings());
    polys = mesh.polygonCount();
  }
  state.counters["polygons"] = polys;
}

void BM_Build_Bare(benchmark::State& state) {
  int polys = 0;
  for (auto _ : state) {
    BareMesh mesh;
    mesh.Build();
    polys = PolyCount(*mesh.nav);
  }
  state.counters["polygons"] = polys;
}

double ThreadCpuSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The whole build, a step's share at a time; the dearest share (by the thread's CPU time, which
// preemption leaves alone) is what a frame may pay for it.
void BM_SpreadBuild_Engine(benchmark::State& state) {
  const engine::nav::NavGeometry g = Geometry();
  double worst = 0;
  int steps = 0;
  for (auto _ : state) {
    engine::nav::NavMesh mesh;
    mesh.BeginBuild(g, Settings());
    bool ok = true;
    steps = 0;
    // The count rises after the last call too, so steps is the number of ContinueBuild calls. It
    // restarts on each build, while worst runs over all of them.
    for (bool done = false; !done; ++steps) {
      const double t = ThreadCpuSeconds();
      done = mesh.ContinueBuild(engine::nav::Navigation::kBuildPiecesPerStep, ok);
      worst = std::max(worst, ThreadCpuSeconds() - t);
    }
  }
  state.counters["steps"] = steps;
  state.counters["worst_step_us"] = worst * 1e6;
}

// ---------------------------------------------------------------------------------------------
// Carve: one 12 x 4 x 12 obstacle on, tiles rebuilt, off, tiles rebuilt

void Carve(benchmark::State& state, bool remember) {
  engine::nav::NavMesh mesh;
  mesh.Build(Geometry(), Settings());
  // A budget of 0 keeps no finished tiles, so each update has to build them anew. With remember
  // set, tiles of a state seen before can come back from memory, which the hits counter shows per
  // iteration.
  if (!remember) mesh.state()->built.SetBudget(0);
  for (auto _ : state) {
    const auto id = mesh.AddBoxObstacle({10, 2, 10}, {6, 2, 6}, 0.0f);
    mesh.UpdateObstacles();
    mesh.RemoveObstacle(id);
    mesh.UpdateObstacles();
  }
  state.counters["tiles_put_back"] =
      benchmark::Counter(static_cast<double>(mesh.state()->built.hits()), benchmark::Counter::kAvgIterations);
}

void BM_Carve_Engine(benchmark::State& state) { Carve(state, false); }
void BM_Recarve_Engine(benchmark::State& state) { Carve(state, true); }

void BM_Carve_Bare(benchmark::State& state) {
  BareMesh mesh;
  mesh.Build();
  // The same box, grown by the agent radius and reaching down a step, as the layer does.
  const float c[3] = {10, 2 - 0.75f, 10};
  // The layers are already eroded, so the box itself must carry the radius: 6 + 2 = 8. Vertically
  // 1.25 - 2.75 = -1.5 and 1.25 + 2.75 = 4, so the bottom goes down 1.5 and the top stays.
  const float h[3] = {8, 2 + 0.75f, 8};
  for (auto _ : state) {
    dtObstacleRef ref = 0;
    mesh.cache->addBoxObstacle(c, h, 0.0f, &ref);
    // One update call rebuilds at most one tile, so it is repeated until the cache reports that
    // all touched tiles are current.
    bool done = false;
    while (!done) mesh.cache->update(0, mesh.nav, &done);
    mesh.cache->removeObstacle(ref);
    // Without this reset the second loop would not run, and the removal would wait for the next
    // iteration.
    done = false;
    while (!done) mesh.cache->update(0, mesh.nav, &done);
  }
}

// ---------------------------------------------------------------------------------------------
// Agents: one step of ten agents walking to random points, a new one on arrival

void BM_Agents_Engine(benchmark::State& state) {
  engine::runtime::Harness h;
  engine::nav::Navigation nav(h.engine(), Settings());
  nav.Build(Geometry());
  Rng r;
  std::vector<engine::nav::NavAgent*> agents;
  for (int i = 0; i < kAgents; ++i) {
    auto& o = h.world().CreateObject("bot");
    o.SetPosition(RandomStart(r));
    auto& a = o.AddComponent<engine::nav::NavAgent>();
    a.SetSpeed(20.0f);
    a.SetAcceleration(60.0f);
    a.SetDestination(RandomPoint(r));
    agents.push_back(&a);
  }
  long arrivals = 0;
  for (auto _ : state) {
    nav.Step(kStep);
    for (auto* a : agents) {
      if (a->hasArrived()) {
        ++arrivals;
        a->SetDestination(RandomPoint(r));
      }
    }
  }
  state.counters["onMesh"] = nav.agentsOnMesh();
  state.counters["arrivals"] = benchmark::Counter(static_cast<double>(arrivals), benchmark::Counter::kAvgIterations);
}

void BM_Agents_Bare(benchmark::State& state) {
  BareMesh mesh;
  mesh.Build();
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(128, 8.0f, mesh.nav);
  dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(0, &avoid);
  Rng r;
  // Half sizes of the search box. A destination in the middle of a lone block is about 8 from the
  // mesh (6 plus the radius), so 16 reaches past the block.
  const float ext[3] = {16, 12, 16};
  std::vector<int> idx;
  std::vector<glm::vec3> positions(kAgents);
  auto target = [&](int i) {
    const glm::vec3 p = RandomPoint(r);
    dtPolyRef ref = 0;
    float nearest[3];
    mesh.query->findNearestPoly(&p.x, ext, &mesh.filter, &ref, nearest);
    crowd->requestMoveTarget(idx[i], ref, nearest);
  };
  for (int i = 0; i < kAgents; ++i) {
    const glm::vec3 start = RandomStart(r);
    dtPolyRef ref = 0;
    float nearest[3];
    mesh.query->findNearestPoly(&start.x, ext, &mesh.filter, &ref, nearest);
    // Zeroing leaves the avoidance type at 0, the set adjusted above, and the filter type at 0,
    // the crowd's default filter.
    dtCrowdAgentParams p{};
    p.radius = 2.0f;
    p.height = 6.0f;
    p.maxAcceleration = 60.0f;
    p.maxSpeed = 20.0f;
    p.collisionQueryRange = 24.0f;
    p.pathOptimizationRange = 60.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    idx.push_back(crowd->addAgent(nearest, &p));
    target(i);
  }
  long arrivals = 0;
  for (auto _ : state) {
    crowd->update(kStep, nullptr);
    for (int i = 0; i < kAgents; ++i) {
      const dtCrowdAgent* ag = crowd->getAgent(idx[i]);
      positions[i] = {ag->npos[0], ag->npos[1], ag->npos[2]};
      // Arrived: at the end, or standing still a radius short of it (an end at an edge).
      if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0 ||
          !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        continue;
      }
      const float d = dtVdist2D(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]);
      // 2.05 is the radius plus the same 0.05 tolerance. An agent stopped at 2.0 counts as
      // arrived; one at 1.0 still moving at 5 does not.
      if (d < 0.05f || (d < 2.05f && dtVlen(ag->vel) < 0.1f)) {
        ++arrivals;
        target(i);
      }
    }
  }
  benchmark::DoNotOptimize(positions.data());
  dtFreeCrowd(crowd);
  state.counters["arrivals"] = benchmark::Counter(static_cast<double>(arrivals), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_Build_Engine)
    ->Name("Build/engine")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Build_Bare)->Name("Build/bare")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
// The names pair up by the part before the slash; this one has no bare partner, and its counters
// carry the result.
BENCHMARK(BM_SpreadBuild_Engine)
    ->Name("SpreadBuild/engine")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Carve_Engine)
    ->Name("Carve/engine")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Carve_Bare)->Name("Carve/bare")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Recarve_Engine)
    ->Name("Recarve/engine")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// The bare carve is registered again under this name, so Recarve/engine has its own partner: the
// bare library has no memory of tiles to switch on.
BENCHMARK(BM_Carve_Bare)->Name("Recarve/bare")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Agents_Engine)
    ->Name("Agents/engine")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Agents_Bare)
    ->Name("Agents/bare")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  bench_support::RatioReporter reporter;
  return bench_support::RunWith(reporter, argc, argv);
}
