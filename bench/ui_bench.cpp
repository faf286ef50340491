// One frame of a busy user interface: 500 widgets laid out and drawn (buttons with labels,
// rounded and filled images, outlined texts, spread over ten panels) while 200 tweens run
// (press-like scale pulses, anchored moves, colour fades). Target: under 0.5 ms of the game's own
// CPU time per frame, against a frame budget of 16.7 ms at 60 frames a second.
//
//   BM_UiFrame          a whole engine frame: hooks, UI input and layout, tweens, the draw list
//                       and its submission into the 2D canvas (which builds the triangles)
//   BM_UiLayoutAndList  only the UI layer's own part: layout and the draw list, nothing submitted
//   BM_BareCanvas       the floor: the same rectangles and texts handed straight to the canvas
//   BM_UiFrameAgainstBare  the two above alternating in one loop, for a ratio a busy machine
//                       does not skew
//   BM_UiFrameWindow    the whole frame through a real window (run under xvfb-run), with the time
//                       inside the GL driver and the buffer swap taken out of the game's share
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <fmt/format.h>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/graphics.h"
#include "engine/render/window.h"
#include "engine/render/window_backend.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_renderer.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tweens.h"
#include "engine/ui/widgets.h"

namespace {

namespace ui = engine::ui;
namespace w = engine::ui::widgets;
namespace style = engine::ui::style;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }
constexpr double kBudgetMs = 1000.0 / 60.0;

struct Counts {
  int widgets = 0;
  int tweens = 0;
};

// Ten panels of 50 widgets: 10 buttons (each a face and a label: 20 widgets), 15 images (every
// third one a radial fill) and 15 texts. 200 tweens, 20 per panel: every button pulses, five
// images slide up and down, five texts fade in and out.
Counts BuildBusyUi(engine::core::World& world) {
  Counts n;
  ui::Canvas& canvas = w::CreateCanvas(world, "Bench", 0);
  for (int p = 0; p < 10; ++p) {
    ui::Image& panel = w::CreateImage(canvas.object(), fmt::format("Panel {}", p), style::kPanel, {520, 360}, 40.0f);
    auto* pr = panel.object().GetComponent<ui::RectTransform>();
    pr->SetAnchoredPosition(
        {-270.0f + 540.0f * static_cast<float>(p % 2), -760.0f + 380.0f * static_cast<float>(p / 2)});
    for (int i = 0; i < 10; ++i) {
      ui::Button& b = w::CreateButton(panel.object(), fmt::format("Button {}", i), "Go", style::kGreen, {90, 60});
      b.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-225.0f + 50.0f * i, 130.0f});
      engine::tween::Scale(b.object(), 0.92f, 0.3).SetLoops(-1, engine::tween::LoopType::Yoyo).SetRealTime();
      n.widgets += 2;
      ++n.tweens;
    }
    for (int i = 0; i < 15; ++i) {
      ui::Image& img = w::CreateImage(panel.object(), fmt::format("Image {}", i), style::kBlue, {30, 30}, 8.0f);
      auto* r = img.object().GetComponent<ui::RectTransform>();
      r->SetAnchoredPosition({-230.0f + 32.0f * i, 40.0f});
      if (i % 3 == 0) {
        img.fillMethod = ui::FillMethod::Radial;
        img.SetFillAmount(0.3f + 0.04f * i);
      }
      if (i % 3 == 1) {
        ui::MoveAnchoredAxis(*r, engine::tween::Axis::Y, 0.0f, 0.8).SetLoops(-1, engine::tween::LoopType::Yoyo);
        ++n.tweens;
      }
      ++n.widgets;
    }
    for (int i = 0; i < 15; ++i) {
      ui::Text& t = w::CreateText(panel.object(), fmt::format("Text {}", i), fmt::format("{}", 100 * i), 24.0f,
                                  style::kInk, {32, 30});
      t.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({-230.0f + 32.0f * i, -60.0f});
      if (i % 3 == 0) t.outlineWidth = 2.0f;
      if (i < 5) {
        ui::FadeGraphic(t, 0.2f, 0.5).SetLoops(-1, engine::tween::LoopType::Yoyo);
        ++n.tweens;
      }
      ++n.widgets;
    }
  }
  return n;
}

// A headless engine with a 2D canvas that builds triangles as it would with a window.
struct Rig {
  Rig() : canvas(&fonts), uiSystem(eng), tweens(eng) {
    engine::platform::log::SetStderrLevel(engine::platform::LogLevel::Warning);
    fonts.AddDefaults();
    uiSystem.SetScreenSize({540, 960});
    eng.world().scenes().Register("bench", [this](engine::core::World& world) { counts = BuildBusyUi(world); });
    eng.world().LoadSceneNow("bench");
  }
  engine::runtime::Engine eng;
  engine::render::Fonts fonts;
  engine::render::Canvas canvas;
  ui::UiSystem uiSystem;
  engine::tween::TweenSystem tweens;
  Counts counts;
};

void Report(benchmark::State& state, const Rig& rig, double seconds) {
  const double ms = seconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["ms_per_frame"] = ms;
  state.counters["budget_ratio"] = ms / kBudgetMs;
  state.counters["widgets"] = rig.counts.widgets;
  state.counters["tweens"] = static_cast<double>(rig.tweens.activeCount());
}

void BM_UiFrame(benchmark::State& state) {
  Rig rig;
  rig.uiSystem.SetSubmitter([&rig](const ui::DrawList& list) {
    rig.canvas.Clear();
    ui::Submit(list, rig.canvas);
  });
  for (int i = 0; i < 30; ++i) rig.eng.RunFrame(1.0 / 60.0);  // glyphs rasterised, tweens under way
  double total = 0.0;
  for (auto _ : state) {
    const auto t = Clock::now();
    rig.eng.RunFrame(1.0 / 60.0);
    total += Since(t);
  }
  Report(state, rig, total);
  state.counters["draw_commands"] = static_cast<double>(rig.uiSystem.drawList().size());
  state.counters["vertices"] = static_cast<double>(rig.canvas.vertices().size());
}
BENCHMARK(BM_UiFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

void BM_UiLayoutAndList(benchmark::State& state) {
  Rig rig;
  for (int i = 0; i < 30; ++i) rig.eng.RunFrame(1.0 / 60.0);
  double total = 0.0;
  for (auto _ : state) {
    const auto t = Clock::now();
    benchmark::DoNotOptimize(rig.uiSystem.BuildDrawList().size());
    total += Since(t);
  }
  Report(state, rig, total);
}
BENCHMARK(BM_UiLayoutAndList)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

// The UI's draws as plain canvas calls, already in screen rectangles.
struct Call {
  bool text;
  engine::render::Rect box;
  engine::render::ImageStyle image;
  engine::render::TextStyle style;
  std::string utf8;
};

std::vector<Call> BareCalls(const ui::DrawList& list) {
  std::vector<Call> calls;
  for (const ui::DrawCommand& c : list.commands()) {
    Call call;
    call.text = c.kind == ui::DrawCommand::Kind::Text;
    const glm::vec2 lo = glm::min(c.origin, c.origin + c.edgeX + c.edgeY);
    const glm::vec2 hi = glm::max(c.origin, c.origin + c.edgeX + c.edgeY);
    call.box = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    call.image.color = c.color;
    call.image.cornerRadius = c.cornerRadius;
    if (c.fill == ui::FillMethod::Radial) {
      call.image.fill.method = engine::render::FillMethod::Radial360;
      call.image.fill.origin = engine::render::FillOrigin::Top;
      call.image.fill.amount = c.fillAmount;
    }
    call.style.size = c.fontSize;
    call.style.color = c.color;
    call.style.outlineWidth = c.outlineWidth;
    call.style.outlineColor = c.outlineColor;
    call.utf8 = std::string(c.text);
    calls.push_back(std::move(call));
  }
  return calls;
}

void DrawBare(engine::render::Canvas& canvas, const std::vector<Call>& calls) {
  canvas.Clear();
  for (const Call& c : calls) {
    if (c.text) {
      canvas.DrawText(c.utf8, c.box, c.style);
    } else {
      canvas.DrawImage(c.box, nullptr, c.image);
    }
  }
}

// The same draws straight into the canvas: the floor of the submission.
void BM_BareCanvas(benchmark::State& state) {
  Rig rig;
  for (int i = 0; i < 30; ++i) rig.eng.RunFrame(1.0 / 60.0);
  const std::vector<Call> calls = BareCalls(rig.uiSystem.BuildDrawList());
  double total = 0.0;
  for (auto _ : state) {
    const auto t = Clock::now();
    DrawBare(rig.canvas, calls);
    total += Since(t);
  }
  Report(state, rig, total);
  state.counters["draw_commands"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_BareCanvas)->Unit(benchmark::kMicrosecond)->MinTime(1.0)->UseRealTime();

// A UI frame and the bare submission of the same draws, one after the other in every iteration,
// so a busy machine slows both alike and their ratio holds.
void BM_UiFrameAgainstBare(benchmark::State& state) {
  Rig rig;
  engine::render::Canvas bare(&rig.fonts);
  rig.uiSystem.SetSubmitter([&rig](const ui::DrawList& list) {
    rig.canvas.Clear();
    ui::Submit(list, rig.canvas);
  });
  for (int i = 0; i < 30; ++i) rig.eng.RunFrame(1.0 / 60.0);
  double frame = 0.0;
  double floor = 0.0;
  for (auto _ : state) {
    auto t = Clock::now();
    rig.eng.RunFrame(1.0 / 60.0);
    frame += Since(t);
    const std::vector<Call> calls = BareCalls(rig.uiSystem.drawList());  // not timed
    t = Clock::now();
    DrawBare(bare, calls);
    floor += Since(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = frame / n * 1e3;
  state.counters["bare_ms"] = floor / n * 1e3;
  state.counters["frame_over_bare"] = floor > 0.0 ? frame / floor : 0.0;
  state.counters["budget_ratio"] = frame / n * 1e3 / kBudgetMs;
}
BENCHMARK(BM_UiFrameAgainstBare)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

// The window's backend with its Present (the buffer swap) timed.

// Through a real window: the game's share is the frame less the GL submission and the swap.
void BM_UiFrameWindow(benchmark::State& state) {
  engine::platform::log::SetStderrLevel(engine::platform::LogLevel::Warning);
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  std::string error;
  auto win = engine::render::Window::Open({540, 960, "ui bench", false}, error);
  if (!win) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::runtime::Engine eng;
  engine::render::Graphics graphics(eng, win.get(), 540, 960);
  ui::UiSystem uiSystem(eng);
  engine::tween::TweenSystem tweens(eng);
  auto backend = std::make_unique<bench_support::TimedBackend>(
      std::make_unique<engine::render::WindowBackend>(*win, graphics.screen(), eng.pointer()));
  bench_support::TimedBackend* timed = backend.get();
  eng.SetBackend(std::move(backend));
  eng.clock().SetTargetFrameRate(0);
  Counts counts;
  eng.world().scenes().Register("bench", [&](engine::core::World& world) { counts = BuildBusyUi(world); });
  eng.world().LoadSceneNow("bench");
  for (int i = 0; i < 30; ++i) eng.RunFrame(1.0 / 60.0);
  timed->presentSeconds = 0.0;
  double total = 0.0;
  double submit = 0.0;
  for (auto _ : state) {
    const auto t = Clock::now();
    eng.RunFrame(1.0 / 60.0);
    total += Since(t);
    submit += graphics.renderer().stats().submitSeconds;
  }
  const double n = static_cast<double>(state.iterations());
  const double game = total - submit - timed->presentSeconds;
  state.counters["frame_ms"] = total / n * 1e3;
  state.counters["gl_submit_ms"] = submit / n * 1e3;
  state.counters["swap_ms"] = timed->presentSeconds / n * 1e3;
  state.counters["game_cpu_ms"] = game / n * 1e3;
  state.counters["game_budget_ratio"] = game / n * 1e3 / kBudgetMs;
  state.counters["widgets"] = counts.widgets;
  state.counters["tweens"] = static_cast<double>(tweens.activeCount());
}
BENCHMARK(BM_UiFrameWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
