// The menus' picture of a minigame: its first rank-0 level built away from the running scene,
// five characters on it, drawn at 352 x 256 (twice that and averaged down) and read back, per
// minigame, through the real window (run under xvfb-run on a machine without a display). The
// floor is an offscreen picture of nothing: the framebuffer's clear and the read back alone.
// Each figure is one picture; the home screen makes at most one per frame. With
// POCKET_SCREENSHOT_DIR set, each minigame's picture is also written there.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/log.h"
#include "engine/render/graphics.h"
#include "engine/render/render_settings.h"
#include "engine/render/screenshot.h"
#include "engine/render/window.h"
#include "engine/runtime/engine.h"
#include "game/core/catalog.h"
#include "game/core/model_char.h"
#include "game/core/skins_parts.h"
#include "game/scenes.h"
#include "game/ui/minigame_thumbnail.h"

namespace {

struct Studio {
  std::unique_ptr<engine::render::Window> window;
  std::unique_ptr<engine::runtime::Engine> engine;
  std::unique_ptr<engine::render::Graphics> graphics;
  game::Catalog catalog;
  game::ModelCharSources sources;
};

Studio* Shared(benchmark::State& state) {
  static std::unique_ptr<Studio> studio = [] {
    engine::platform::log::SetStderrLevel(engine::platform::LogLevel::Warning);
    auto s = std::make_unique<Studio>();
    if (std::getenv("DISPLAY") == nullptr) return std::unique_ptr<Studio>();
    std::string error;
    s->window = engine::render::Window::Open({540, 960, "thumbnail bench", false}, error);
    if (!s->window) return std::unique_ptr<Studio>();
    s->engine = std::make_unique<engine::runtime::Engine>();
    s->graphics = std::make_unique<engine::render::Graphics>(*s->engine, s->window.get(), 540, 960);
    game::RegisterScenes(s->engine->world().scenes());
    s->catalog = game::LoadCatalog(game::CatalogDir(), [](const std::string&) { return true; });
    game::LoadSkinContent(s->catalog, game::CatalogDir());
    s->sources.arrayDataSkin_Full = &s->catalog.arrayDataSkin_Full;
    s->sources.arrayDataSkin_Hair = &s->catalog.arrayDataSkin_Hair;
    s->sources.arrayDataSkin_Hand = &s->catalog.arrayDataSkin_Hand;
    s->sources.arrayDataSkin_Body = &s->catalog.arrayDataSkin_Body;
    s->sources.listColorsChar = &s->catalog.listColorsChar;
    return s;
  }();
  if (!studio) state.SkipWithError("no display: run under xvfb-run");
  return studio.get();
}

void BM_Thumbnail(benchmark::State& state) {
  Studio* s = Shared(state);
  if (s == nullptr) return;
  const auto m = static_cast<game::Minigame>(state.range(0));
  const auto i = static_cast<std::size_t>(m);
  if (i >= s->catalog.arrayDatasMinigame.size() || !s->catalog.arrayDatasMinigame[i].isPlayable()) {
    state.SkipWithError("not in the catalogue");
    return;
  }
  const game::Data_Minigame& entry = s->catalog.arrayDatasMinigame[i];
  state.SetLabel(entry.nameDisplay);
  engine::render::Renderer& renderer = s->graphics->renderer();
  for (auto _ : state) {
    auto picture = game::MakeMinigameThumbnail(renderer, entry, &s->sources);
    if (!picture) {
      state.SkipWithError("the picture was not made");
      return;
    }
    benchmark::DoNotOptimize(picture);
  }
  if (const char* out = std::getenv("POCKET_SCREENSHOT_DIR")) {
    if (auto picture = game::MakeMinigameThumbnail(renderer, entry, &s->sources)) {
      engine::render::ScreenshotWriter::WritePng(std::string(out) + "/thumbnail_" + std::string(game::MinigameName(m)) +
                                                     ".png",
                                                 picture->width(), picture->height(), picture->pixels());
    }
  }
}
BENCHMARK(BM_Thumbnail)->DenseRange(2, 10)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

void BM_OffscreenNothing(benchmark::State& state) {
  Studio* s = Shared(state);
  if (s == nullptr) return;
  engine::render::RenderSettings look;
  engine::render::OffscreenView view;
  view.width = game::kThumbnailWidth;
  view.height = game::kThumbnailHeight;
  view.look = &look;
  for (auto _ : state) benchmark::DoNotOptimize(s->graphics->renderer().RenderToTexture(view));
}
BENCHMARK(BM_OffscreenNothing)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
