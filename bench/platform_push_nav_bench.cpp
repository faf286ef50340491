// What a fallen block costs the bots' navigation mesh on the largest shipped floor, both ways the
// mesh can follow the floor, in one run:
//   rebuild  the whole mesh built again from the standing blocks (what dropping the block's
//            source from the mesh does);
//   tiles    only the tiles round the fallen block built again from the standing blocks;
//   carve    the fallen block's box obstacle marked into the tiles it covers and those tiles'
//            polygons rebuilt (what switching on its obstacle does).
// Each drop takes a random block of the floor; the carve is taken back outside the timing.
// Printed last: rebuild over carve, and each as a share of one 1/60 s frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "engine/nav/nav_mesh.h"
#include "engine/platform/log.h"
#include "game/minigames/platform_push/platform_push_floors.h"

namespace {

namespace pp = game::platform_push;

engine::nav::NavMeshSettings Settings() {
  // As the match scenes build it for the characters.
  engine::nav::NavMeshSettings s;
  s.agentRadius = 0.35f;
  s.agentHeight = 1.2f;
  return s;
}

const pp::FloorData& Largest() {
  static const pp::FloorData floor = [] {
    std::vector<pp::FloorData> all = pp::LoadFloors(pp::FloorsDir());
    pp::FloorData best;
    for (pp::FloorData& f : all) {
      if (f.cells.size() > best.cells.size()) best = std::move(f);
    }
    return best;
  }();
  return floor;
}

engine::nav::NavGeometry Geometry(const pp::FloorData& f, int without) {
  engine::nav::NavGeometry g;
  const float w = static_cast<float>(f.widthBlock);
  const std::vector<glm::vec3> blocks = pp::BlockPositions(f);
  for (int i = 0; i < static_cast<int>(blocks.size()); ++i) {
    if (i != without) g.AddBox(blocks[static_cast<std::size_t>(i)] + glm::vec3(0.0f, -0.5f, 0.0f), {w, 1.0f, w});
  }
  return g;
}

void Rebuild(benchmark::State& state) {
  const pp::FloorData& f = Largest();
  const int n = static_cast<int>(f.cells.size());
  std::vector<engine::nav::NavGeometry> variants;
  for (int i = 0; i < n; ++i) variants.push_back(Geometry(f, i));
  engine::nav::NavMesh mesh;
  int k = 0;
  for (auto _ : state) {
    const bool ok = mesh.Build(variants[static_cast<std::size_t>(k)], Settings());
    benchmark::DoNotOptimize(ok);
    k = (k + 7) % n;
  }
  state.counters["blocks"] = n;
  state.counters["polys"] = mesh.polygonCount();
}

void Tiles(benchmark::State& state) {
  const pp::FloorData& f = Largest();
  const int n = static_cast<int>(f.cells.size());
  const float w = static_cast<float>(f.widthBlock);
  const std::vector<glm::vec3> blocks = pp::BlockPositions(f);
  const engine::nav::NavGeometry whole = Geometry(f, -1);
  std::vector<engine::nav::NavGeometry> variants;
  for (int i = 0; i < n; ++i) variants.push_back(Geometry(f, i));
  engine::nav::NavMesh mesh;
  if (!mesh.Build(whole, Settings())) {
    state.SkipWithError("the floor's mesh did not build");
    return;
  }
  const glm::vec3 half(0.5f * w, 1.0f, 0.5f * w);
  int k = 0;
  for (auto _ : state) {
    const glm::vec3 c = blocks[static_cast<std::size_t>(k)];
    const bool ok = mesh.RebuildTiles(variants[static_cast<std::size_t>(k)], c - half, c + half);
    benchmark::DoNotOptimize(ok);
    state.PauseTiming();
    mesh.RebuildTiles(whole, c - half, c + half);
    state.ResumeTiming();
    k = (k + 7) % n;
  }
  state.counters["blocks"] = n;
}

void Carve(benchmark::State& state) {
  const pp::FloorData& f = Largest();
  const int n = static_cast<int>(f.cells.size());
  const float w = static_cast<float>(f.widthBlock);
  const std::vector<glm::vec3> blocks = pp::BlockPositions(f);
  engine::nav::NavMesh mesh;
  if (!mesh.Build(Geometry(f, -1), Settings())) {
    state.SkipWithError("the floor's mesh did not build");
    return;
  }
  int k = 0;
  for (auto _ : state) {
    // As the block's obstacle stands: a box resting on the floor where the block was.
    const glm::vec3 c = blocks[static_cast<std::size_t>(k)] + glm::vec3(0.0f, 0.5f, 0.0f);
    const auto id = mesh.AddBoxObstacle(c, {0.5f * w, 0.5f, 0.5f * w}, 0.0f);
    if (id == 0) {
      state.SkipWithError("the obstacle found no room");
      break;
    }
    const bool changed = mesh.UpdateObstacles();
    benchmark::DoNotOptimize(changed);
    state.PauseTiming();
    mesh.RemoveObstacle(id);
    mesh.UpdateObstacles();
    state.ResumeTiming();
    k = (k + 7) % n;
  }
  state.counters["blocks"] = n;
}

BENCHMARK(Rebuild)->Name("PlatformPushFallenBlock/rebuild")->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Tiles)->Name("PlatformPushFallenBlock/tiles")->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(Carve)->Name("PlatformPushFallenBlock/carve")->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

class DropReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        // In seconds, whatever the unit printed.
        medians_[r.run_name.function_name] = r.real_accumulated_time / static_cast<double>(r.iterations);
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto rebuild = medians_.find("PlatformPushFallenBlock/rebuild");
    const auto tiles = medians_.find("PlatformPushFallenBlock/tiles");
    const auto carve = medians_.find("PlatformPushFallenBlock/carve");
    if (rebuild == medians_.end() || tiles == medians_.end() || carve == medians_.end() || carve->second <= 0.0) return;
    std::printf("RATIO PlatformPushFallenBlock rebuild/carve = %.2f (%.1f us vs %.1f us)\n",
                rebuild->second / carve->second, rebuild->second * 1e6, carve->second * 1e6);
    std::printf("RATIO PlatformPushFallenBlock tiles/carve = %.2f (%.1f us vs %.1f us)\n",
                tiles->second / carve->second, tiles->second * 1e6, carve->second * 1e6);
    std::printf("RATIO PlatformPushFallenBlock per 1/60 s frame: rebuild %.3f, tiles %.3f, carve %.3f\n",
                rebuild->second * 60.0, tiles->second * 60.0, carve->second * 60.0);
  }

 private:
  std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
  engine::platform::log::SetStderrLevel(engine::platform::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  DropReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
