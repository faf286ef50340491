// Frames of the render demo scaled up to a busy match: 300 boxes and 10 characters at 540 x 960,
// drawn through the real window (run under xvfb-run on a machine without a display).
//
// Besides frames per second it splits each frame's time: the game's own CPU work (engine hooks,
// particle simulation, culling and sorting, building the 2D and particle geometry) against the
// time spent inside the GL driver (the draw submissions and the buffer swap, which is where a
// software rasteriser does its pixel work). The headless run of the same scene and a frame that
// only clears and swaps are the two floors to read the figures against.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/platform/log.h"
#include "engine/render/demo_scene.h"
#include "engine/render/graphics.h"
#include "engine/render/window.h"
#include "engine/render/window_backend.h"
#include "engine/runtime/engine.h"

namespace {

using engine::render::DemoSceneOptions;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The window's backend with its Present (buffer swap) timed.

const DemoSceneOptions kBusy{300, 10, false, true};

void RunScene(benchmark::State& state, bool window, const DemoSceneOptions& scene, bool clearOnly) {
  engine::platform::log::SetStderrLevel(engine::platform::LogLevel::Warning);
  std::unique_ptr<engine::render::Window> win;
  if (window) {
    if (std::getenv("DISPLAY") == nullptr) {
      state.SkipWithError("no display: run under xvfb-run");
      return;
    }
    std::string error;
    win = engine::render::Window::Open({540, 960, "render bench", false}, error);
    if (!win) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  engine::runtime::Engine eng;
  engine::render::Graphics graphics(eng, win.get(), 540, 960);
  bench_support::TimedBackend* timed = nullptr;
  if (win) {
    auto backend = std::make_unique<bench_support::TimedBackend>(
        std::make_unique<engine::render::WindowBackend>(*win, graphics.screen(), eng.pointer()));
    timed = backend.get();
    eng.SetBackend(std::move(backend));
  }
  // Measure the work, not the limiter.
  eng.clock().SetTargetFrameRate(0);
  eng.world().scenes().Register("bench", [&](engine::core::World& w) {
    if (!clearOnly) engine::render::BuildRenderDemo(w, scene);
  });
  eng.world().LoadSceneNow("bench");
  for (int i = 0; i < 30; ++i) eng.RunFrame(1.0 / 60.0);  // uploads, glyphs, a full confetti cycle
  if (timed) timed->presentSeconds = 0.0;

  double total = 0.0;
  double submit = 0.0;
  double prepare = 0.0;
  std::size_t triangles = 0;
  int draws = 0;
  for (auto _ : state) {
    const auto t = Clock::now();
    eng.RunFrame(1.0 / 60.0);
    total += Since(t);
    const auto& s = graphics.renderer().stats();
    submit += s.submitSeconds;
    prepare += s.prepareSeconds;
    triangles = s.triangles;
    draws = s.drawCalls;
  }
  const double n = static_cast<double>(state.iterations());
  const double swap = timed ? timed->presentSeconds : 0.0;
  const double game = total - submit - swap;
  state.counters["fps"] = n / total;
  state.counters["frame_ms"] = total / n * 1e3;
  state.counters["game_cpu_ms"] = game / n * 1e3;
  state.counters["render_prep_ms"] = prepare / n * 1e3;
  state.counters["gl_submit_ms"] = submit / n * 1e3;
  state.counters["swap_ms"] = swap / n * 1e3;
  state.counters["game_cpu_ratio"] = total > 0 ? game / total : 0.0;
  state.counters["triangles"] = static_cast<double>(triangles);
  state.counters["draw_calls"] = draws;
}

// The busy scene through the window: frames per second and where the time goes.
void BM_BusySceneWindow(benchmark::State& state) { RunScene(state, true, kBusy, false); }
BENCHMARK(BM_BusySceneWindow)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The same scene with the null renderer: the game's CPU work alone, no driver at all.
void BM_BusySceneHeadless(benchmark::State& state) { RunScene(state, false, kBusy, false); }
BENCHMARK(BM_BusySceneHeadless)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

// An empty frame through the window: clear and swap, the driver's floor.
void BM_ClearAndSwap(benchmark::State& state) { RunScene(state, true, kBusy, true); }
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
