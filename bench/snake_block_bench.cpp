// What the snake crossing's path blockers cost the bots' navigation, on the largest shipped
// field, with every blocker switched at once every step (the worst a step can bring; in play
// only a few cells change at a time):
//   engine  the navigation step of the game: the blockers' objects switched on or off, their
//           obstacles placed or taken out, and the touched tiles rebuilt;
//   bare    the tile cache alone, on the same mesh and the same boxes: each obstacle added or
//           removed by hand, then the tile cache updated until it is up to date.
// Printed last: engine over bare, and each as a share of one 1/60 s frame.
#include <DetourTileCache.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "bench/bench_support.h"
#include "engine/core/world.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_mesh_state.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/navigation.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "game/minigames/snake_block/snake_block_field.h"

namespace {

engine::nav::NavMeshSettings Settings() {
  // As the match scenes build it for the characters.
  engine::nav::NavMeshSettings s;
  s.agentRadius = 0.35f;
  s.agentHeight = 1.2f;
  return s;
}

const game::SnakeBlock_FieldData& Largest() {
  static const game::SnakeBlock_FieldData field = [] {
    game::SnakeBlock_FieldData best;
    std::size_t most = 0;
    for (game::SnakeBlock_FieldData& f : game::LoadSnakeBlockFields(game::SnakeBlockMapsDir())) {
      std::size_t cells = 0;
      for (std::size_t i = 0; i < f.loops.size(); ++i) cells += f.loopCells(i).size();
      if (cells > most) {
        most = cells;
        best = f;
      }
    }
    return best;
  }();
  return field;
}

// The field's walkable ground as the map builds it: the solid rows and the loop cells level with them.
engine::nav::NavGeometry Ground(const game::SnakeBlock_FieldData& f, std::vector<glm::vec3>& loopCentres) {
  std::set<std::pair<int, int>> loop;
  for (std::size_t i = 0; i < f.loops.size(); ++i) {
    for (const glm::ivec2& c : f.loopCells(i)) loop.insert({c.x, c.y});
  }
  engine::nav::NavGeometry g;
  const float cs = f.cellSize;
  for (int z = -5; z <= f.length + 5; ++z) {
    for (int x = -f.halfWidth; x <= f.halfWidth; ++x) {
      const glm::vec3 at(static_cast<float>(x) * cs, 0.0f, static_cast<float>(z) * cs);
      if (loop.count({x, z}) != 0) {
        g.AddBox(at + glm::vec3(0.0f, -0.1f, 0.0f), {cs, 0.2f, cs});
        loopCentres.push_back(at + glm::vec3(0.0f, 0.5f * cs, 0.0f));
      } else {
        g.AddBox(at + glm::vec3(0.0f, -0.5f, 0.0f), {cs, 1.0f, cs});
      }
    }
  }
  return g;
}

void Engine(benchmark::State& state) {
  const game::SnakeBlock_FieldData& f = Largest();
  engine::runtime::Harness harness(1);
  engine::nav::Navigation nav(harness.engine(), Settings());
  std::vector<glm::vec3> centres;
  engine::nav::NavGeometry ground = Ground(f, centres);
  std::vector<engine::core::Object*> blockers;
  for (const glm::vec3& c : centres) {
    engine::core::Object& o = harness.world().CreateObject("Blocker");
    o.SetPosition(c);
    o.SetLocalScale(glm::vec3(f.cellSize));
    o.AddComponent<engine::nav::NavObstacle>(glm::vec3(1.0f));
    blockers.push_back(&o);
  }
  if (!nav.Build(std::move(ground))) {
    state.SkipWithError("the field's mesh did not build");
    return;
  }
  nav.Step(0.02f);
  for (auto _ : state) {
    for (engine::core::Object* o : blockers) o->SetActive(!o->activeSelf());
    nav.Step(0.02f);
  }
  state.counters["blockers"] = static_cast<double>(blockers.size());
  state.counters["slots"] = nav.mesh().obstacleSlotsInUse();
}

void Bare(benchmark::State& state) {
  const game::SnakeBlock_FieldData& f = Largest();
  std::vector<glm::vec3> centres;
  const engine::nav::NavGeometry ground = Ground(f, centres);
  engine::nav::NavMesh mesh;
  if (!mesh.Build(ground, Settings())) {
    state.SkipWithError("the field's mesh did not build");
    return;
  }
  engine::nav::detail::MeshState& ms = *mesh.state();
  dtTileCache& tc = *ms.tileCache;
  const engine::nav::NavMeshSettings& s = mesh.settings();
  // The boxes the game's obstacles become: a cell grown by the agent's radius, reaching a step down.
  const float reach = s.maxStep + s.cellHeight;
  const glm::vec3 half(0.5f * f.cellSize + s.agentRadius, 0.5f * f.cellSize + 0.5f * reach,
                       0.5f * f.cellSize + s.agentRadius);
  std::vector<dtObstacleRef> refs(centres.size(), 0);
  auto settle = [&] {
    bool upToDate = false;
    while (!upToDate) tc.update(0.0f, ms.navMesh.get(), &upToDate);
  };
  auto flip = [&](std::size_t i) {
    if (refs[i] != 0) {
      while (dtStatusDetail(tc.removeObstacle(refs[i]), DT_BUFFER_TOO_SMALL)) tc.update(0.0f, ms.navMesh.get());
      refs[i] = 0;
      return;
    }
    const glm::vec3 c = centres[i] - glm::vec3(0.0f, 0.5f * reach, 0.0f);
    while (dtStatusDetail(tc.addBoxObstacle(&c.x, &half.x, 0.0f, &refs[i]), DT_BUFFER_TOO_SMALL))
      tc.update(0.0f, ms.navMesh.get());
  };
  for (std::size_t i = 0; i < centres.size(); ++i) flip(i);
  settle();
  for (auto _ : state) {
    for (std::size_t i = 0; i < centres.size(); ++i) flip(i);
    settle();
  }
  state.counters["blockers"] = static_cast<double>(centres.size());
}

BENCHMARK(Engine)->Name("SnakeBlockAllBlockersToggling/engine")->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Bare)->Name("SnakeBlockAllBlockersToggling/bare")->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

class Reporter : public bench_support::RatioReporter {
 protected:
  void PrintMore() override {
    const double e = Seconds("SnakeBlockAllBlockersToggling/engine");
    const double b = Seconds("SnakeBlockAllBlockersToggling/bare");
    if (e <= 0.0 || b <= 0.0) return;
    std::printf("RATIO SnakeBlockAllBlockersToggling per 1/60 s frame: engine %.3f, bare %.3f\n", e * 60.0, b * 60.0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  engine::platform::log::SetStderrLevel(engine::platform::LogLevel::Error);
  Reporter reporter;
  return bench_support::RunWith(reporter, argc, argv);
}
