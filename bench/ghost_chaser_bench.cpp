// What the hunt costs the navigation, in one run, on the largest shipped hall with two bosses:
//   engine  the bosses' agents told the player's new position every 1/60 s step (as the chase
//           does) among nine bots walking to random points, one Navigation step;
//   bare    the same crowd on the same mesh through Detour alone: a nearest-polygon query and
//           a move request per boss, the bots' requests on arrival, one dtCrowd update.
// Printed last: engine over bare (wall and CPU time), and the engine's step as a share of one
// 1/60 s frame.
#include <benchmark/benchmark.h>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_state.h"
#include "engine/nav/navigation.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "game/minigames/ghost_chaser/ghost_chaser_hall.h"

namespace {

namespace gc = game::ghost_chaser;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kBots = 9;
constexpr float kBossRadius = 1.0f;

engine::nav::NavMeshSettings Settings() {
  // As the match scenes build it for the characters.
  engine::nav::NavMeshSettings s;
  s.agentRadius = 0.35f;
  s.agentHeight = 1.2f;
  return s;
}

// The lambda runs on the first call and its result stays in a static, so the loading falls before
// the timed loops and both benchmarks measure the same hall.
const gc::HallData& Hall() {
  static const gc::HallData hall = [] {
    gc::HallData best;
    // A zero half width makes the starting area 0, so the first hall with two bosses and a
    // positive area replaces it. Of equal areas the earlier stays. None may qualify, which is why
    // both benchmarks check the boss count again.
    best.halfX = 0.0f;
    for (gc::HallData& h : gc::LoadHalls(gc::HallsDir())) {
      if (h.bosses.size() >= 2 && h.halfX * h.halfZ > best.halfX * best.halfZ) best = h;
    }
    return best;
  }();
  return hall;
}

// The walkable floor and what stands on it, as the hall's template marks them.
engine::nav::NavGeometry Geometry(const gc::HallData& h) {
  engine::nav::NavGeometry g;
  g.AddBox({0.0f, -0.5f, 0.0f}, {2.0f * h.halfX, 1.0f, 2.0f * h.halfZ});
  const float t = 0.6f;
  // Each wall's centre lies half a thickness beyond the floor's edge, so its inner face stands on
  // the edge. The two walls across z are 2t longer and close the corners: with halfX = 10 they
  // measure 21.2.
  g.AddBox({0.0f, 0.55f, -h.halfZ - t * 0.5f}, {2.0f * h.halfX + 2.0f * t, 1.1f, t}, false);
  g.AddBox({h.halfX + t * 0.5f, 0.55f, 0.0f}, {t, 1.1f, 2.0f * h.halfZ}, false);
  g.AddBox({-h.halfX - t * 0.5f, 0.55f, 0.0f}, {t, 1.1f, 2.0f * h.halfZ}, false);
  g.AddBox({0.0f, 1.7f, h.halfZ + t * 0.5f}, {2.0f * h.halfX + 2.0f * t, 3.4f, t}, false);
  for (const gc::Pillar& p : h.pillars) g.AddBox({p.at.x, 1.5f, p.at.y}, {p.size.x, 3.0f, p.size.y}, false);
  return g;
}

// A congruential generator that relies on unsigned wraparound. Sixteen of the middle bits scaled
// by 65535 give 0 to 1 with both ends possible; the first draw is 58425 / 65535, about 0.89. The
// fixed seed gives both benchmarks the same sequence.
struct Rng {
  unsigned s = 777;
  float operator()() {
    s = s * 1103515245u + 12345u;
    return static_cast<float>((s >> 8) & 0xFFFF) / 65535.0f;
  }
};

// Maps two draws to a point at least 1 inside the floor's edges. Braces evaluate left to right, so
// x takes the first draw and z the second on every compiler. A point may fall on a pillar.
glm::vec3 RandomPoint(Rng& r, const gc::HallData& h) {
  return {(r() * 2.0f - 1.0f) * (h.halfX - 1.0f), 0.0f, (r() * 2.0f - 1.0f) * (h.halfZ - 1.0f)};
}

// The player runs round the middle of the hall.
glm::vec3 Player(long step) {
  // Speed 6 over radius 5 is 1.2 radians a second, 0.02 a step, so a lap takes about 314 steps.
  const float a = static_cast<float>(step) * kStep * 6.0f / 5.0f;
  return {std::cos(a) * 5.0f, 0.0f, std::sin(a) * 5.0f};
}

void Engine(benchmark::State& state) {
  const gc::HallData& h = Hall();
  if (h.bosses.size() < 2) {
    state.SkipWithError("no hall with two bosses");
    return;
  }
  engine::runtime::Harness harness;
  engine::nav::Navigation nav(harness.engine(), Settings());
  nav.Build(Geometry(h));
  Rng r;
  std::vector<engine::nav::NavAgent*> bosses, bots;
  // Every boss of the hall takes part, not just two, 4 apart along x and 3 in from the +z edge:
  // the first two start at x = -2 and 2.
  for (std::size_t i = 0; i < h.bosses.size(); ++i) {
    auto& o = harness.world().CreateObject("boss");
    o.SetPosition({static_cast<float>(i) * 4.0f - 2.0f, 0.0f, h.halfZ - 3.0f});
    auto& a = o.AddComponent<engine::nav::NavAgent>();
    a.SetSpeed(h.bosses[i].speed);
    a.SetAcceleration(30.0f);
    a.SetRadius(kBossRadius);
    a.SetStoppingDistance(h.stoppingDistanceChase);
    bosses.push_back(&a);
  }
  for (int i = 0; i < kBots; ++i) {
    auto& o = harness.world().CreateObject("bot");
    o.SetPosition(RandomPoint(r, h));
    auto& a = o.AddComponent<engine::nav::NavAgent>();
    a.SetSpeed(5.7f);
    a.SetDestination(RandomPoint(r, h));
    bots.push_back(&a);
  }
  long step = 0;
  for (auto _ : state) {
    const glm::vec3 p = Player(step++);
    for (auto* b : bosses) b->SetDestination(p);
    nav.Step(kStep);
    for (auto* a : bots) {
      if (a->hasArrived()) a->SetDestination(RandomPoint(r, h));
    }
  }
  state.counters["onMesh"] = nav.agentsOnMesh();
}

void Bare(benchmark::State& state) {
  const gc::HallData& h = Hall();
  if (h.bosses.size() < 2) {
    state.SkipWithError("no hall with two bosses");
    return;
  }
  // The engine builds the mesh and this benchmark borrows its Detour mesh, query and filter, so
  // the comparison leaves the build out. ms refers into mesh, which has to outlive the crowd.
  engine::nav::NavMesh mesh;
  mesh.Build(Geometry(h), Settings());
  engine::nav::detail::MeshState& ms = *mesh.state();
  dtCrowd* crowd = dtAllocCrowd();
  // The second argument is the largest radius the crowd must expect: 0.35 * 4 = 1.4, above the
  // bosses' 1.0.
  crowd->init(128, Settings().agentRadius * 4.0f, ms.navMesh.get());
  // Set 0 is the one to change because add leaves the agents' avoidance type zeroed, which selects
  // it.
  dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(0, &avoid);
  const float ext[3] = {2.0f, 2.0f, 2.0f};
  auto add = [&](const glm::vec3& at, float radius, float speed) {
    dtPolyRef ref = 0;
    float nearest[3];
    ms.query->findNearestPoly(&at.x, ext, &ms.filter, &ref, nearest);
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = Settings().agentHeight;
    p.maxAcceleration = 30.0f;
    p.maxSpeed = speed;
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    return crowd->addAgent(nearest, &p);
  };
  auto target = [&](int idx, const glm::vec3& to) {
    dtPolyRef ref = 0;
    float nearest[3];
    ms.query->findNearestPoly(&to.x, ext, &ms.filter, &ref, nearest);
    crowd->requestMoveTarget(idx, ref, nearest);
  };
  Rng r;
  std::vector<int> bosses, bots;
  for (std::size_t i = 0; i < h.bosses.size(); ++i) {
    bosses.push_back(add({static_cast<float>(i) * 4.0f - 2.0f, 0.0f, h.halfZ - 3.0f}, kBossRadius, h.bosses[i].speed));
  }
  for (int i = 0; i < kBots; ++i) {
    // Start first, then destination, in the engine benchmark's order, so equal draws go to equal
    // bots.
    bots.push_back(add(RandomPoint(r, h), Settings().agentRadius, 5.7f));
    target(bots.back(), RandomPoint(r, h));
  }
  long step = 0;
  for (auto _ : state) {
    const glm::vec3 p = Player(step++);
    for (int b : bosses) target(b, p);
    crowd->update(kStep, nullptr);
    for (int b : bots) {
      const dtCrowdAgent* ag = crowd->getAgent(b);
      // Steering holds just the next few corners, so the last one is the destination only when
      // flagged as the path's end. Testing ncorners first keeps the index from becoming -1.
      if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) continue;
      if (dtVdist2D(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]) < 0.1f) target(b, RandomPoint(r, h));
    }
  }
  dtFreeCrowd(crowd);
}

BENCHMARK(Engine)->Name("GhostChaserHunt/engine")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(Bare)->Name("GhostChaserHunt/bare")->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

class HuntReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        // Accumulated time over iterations gives seconds per step. The key is the plain registered
        // name, without the aggregate's suffix, so Finalize can look it up.
        medians_[r.run_name.function_name] = r.real_accumulated_time / static_cast<double>(r.iterations);
        cpu_[r.run_name.function_name] = r.cpu_accumulated_time / static_cast<double>(r.iterations);
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto e = medians_.find("GhostChaserHunt/engine");
    const auto b = medians_.find("GhostChaserHunt/bare");
    // Nothing is printed when a filter or a skipped run left one side without a median, or when
    // the bare time can't serve as a divisor.
    if (e == medians_.end() || b == medians_.end() || b->second <= 0.0) return;
    const double ce = cpu_["GhostChaserHunt/engine"], cb = cpu_["GhostChaserHunt/bare"];
    // Times are in seconds: 100 us is 0.0001, and over 1/60 that gives 0.6 % of a frame.
    std::printf("GHOSTCHASER hunt: engine %.1f us, bare Detour %.1f us, engine/bare %.2f (CPU time %.2f), engine step %.2f %% of a frame\n",
                e->second * 1e6, b->second * 1e6, e->second / b->second, cb > 0.0 ? ce / cb : 0.0, 100.0 * e->second / (1.0 / 60.0));
  }

 private:
  std::map<std::string, double> medians_, cpu_;
};

}  // namespace

int main(int argc, char** argv) {
  engine::platform::log::SetStderrLevel(engine::platform::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  HuntReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
