// Pocket Party: flags, data folder, log and preferences, the scene table, then the frame loop.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/haptics/vibration.h"
#include "engine/input/text_input.h"
#include "engine/platform/background.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/render/demo_scene.h"
#include "engine/render/font.h"
#include "engine/render/graphics.h"
#include "engine/render/render_options.h"
#include "engine/render/window.h"
#include "engine/render/window_backend.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/options.h"
#include "engine/systems/engine_systems.h"
#include "engine/ui/autoplay.h"
#include "engine/ui/gallery_scene.h"
#include "game/audio/sound_bank.h"
#include "game/core/game_options.h"
#include "game/match/replay.h"
#include "game/scenes.h"
#include "game/ui/screen_builders.h"

namespace {

namespace log = engine::platform::log;
using engine::platform::Prefs;

constexpr const char* kAppName = "pocket-party";

std::unique_ptr<Prefs> OpenPrefs(const std::optional<engine::platform::DataDir>& dataDir) {
  if (!dataDir) return std::make_unique<Prefs>();
  return std::make_unique<Prefs>((std::filesystem::path(dataDir->path) / "prefs.sqlite").string(),
                                 dataDir->writable ? Prefs::Access::ReadWrite : Prefs::Access::ReadOnly);
}

#if defined(__EMSCRIPTEN__)
// In the browser the page owns the loop: it calls PageFrame once per animation frame, and main
// returns to it at once while everything main made stays alive (its stack is never unwound).
struct Page {
  engine::runtime::Engine& engine;
  game::Session& session;
  Prefs& prefs;
  engine::render::Graphics& graphics;
  long maxFrames;
  double maxSeconds;
  long frames = 0;
  bool hidden = false;
};
Page* thePage = nullptr;

void PageFrame(void* arg) {
  Page& page = *static_cast<Page*>(arg);
  if (!page.engine.Finished(page.frames, page.maxFrames, page.maxSeconds)) {
    page.engine.Step();
    ++page.frames;
    return;
  }
  emscripten_cancel_main_loop();
  page.engine.Quit();
  page.session.End(page.engine, page.prefs);
  page.prefs.Flush();
  log::Infof("Pocket Party stopped after {} frames", page.engine.clock().frameCount());
}
#endif

}  // namespace

#if defined(__EMSCRIPTEN__)
// The page calls this when it is hidden or shown again (another tab, the phone locked, the page
// going away). A hidden page runs no more frames, so the pause is heard now, while the save it
// causes can still reach the page's storage; the return is heard with the next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void pocket_page_hidden(int hidden) {
  if (thePage == nullptr || thePage->hidden == (hidden != 0)) return;
  thePage->hidden = hidden != 0;
  if (thePage->hidden) {
    thePage->engine.world().BroadcastAppPause(true);
  } else {
    thePage->engine.NotifyPause(false);
  }
}
#endif

#if defined(__EMSCRIPTEN__)
// Where the button labelled `label` is shown, in the canvas's pixels from its top left, into xy;
// 0 when none is. The browser test aims its touches with it (web/pre.js, pocketFindButton).
extern "C" EMSCRIPTEN_KEEPALIVE int pocket_find_button(const char* label, float* xy) {
  if (thePage == nullptr) return 0;
  const engine::ui::Button* button = engine::ui::FindButtonByLabel(thePage->engine.world(), label);
  if (button == nullptr) return 0;
  const glm::vec2 at = engine::ui::ButtonScreenCenter(*button);
  xy[0] = at.x;
  xy[1] = static_cast<float>(thePage->graphics.screen().height) - at.y;
  return 1;
}
#endif

int main(int argc, char** argv) {
  engine::runtime::Options options;
  engine::runtime::EngineOptions flags;
  engine::runtime::AddEngineOptions(options, flags);
  engine::render::RenderOptions renderFlags;
  engine::render::AddRenderOptions(options, renderFlags);
  game::AddGameOptions(options);
  game::ReplayOptions replayFlags;
  game::AddReplayOptions(options, replayFlags);

  std::string error;
  if (!options.Parse(argc, argv, error)) {
    std::fprintf(stderr, "%s: %s\n", kAppName, error.c_str());
    return 2;
  }
  if (flags.help) {
    std::fputs(options.Help(kAppName).c_str(), stdout);
    return 0;
  }

  const std::optional<engine::platform::DataDir> dataDir =
      engine::platform::PrepareDataDir(engine::platform::DefaultDataDir(kAppName, flags.dataDir));
  // The page's console is its log: a file there would be copied to storage with every save.
  if (!engine::platform::kPersistsBySync && dataDir && dataDir->writable &&
      !log::OpenFile((std::filesystem::path(dataDir->path) / "pocket-party.log").string())) {
    log::Failure("Log", "cannot open the log file in " + dataDir->path);
  }

  const std::uint64_t seed =
      flags.hasSeed ? flags.seed
                    : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::core::Random::Shared().Seed(seed);
  log::Infof("Pocket Party starting (seed {}, data folder {})", seed,
             dataDir ? dataDir->path + (dataDir->writable ? "" : ", read only") : "none");

  // Opening the window is mostly waiting for the display: meanwhile workers make the sounds, open
  // the preferences and rasterise the first frame's glyphs, and once SDL's video is up another opens
  // the sound device; each is taken where it is first needed, waiting for it if it is not done.
  game::SoundBank::PrepareAll();
  engine::platform::Background<std::unique_ptr<Prefs>> openingPrefs([&dataDir] { return OpenPrefs(dataDir); });
  engine::platform::Background<std::unique_ptr<engine::render::Fonts>> makingFonts;
  if (!flags.headless) {
    makingFonts = decltype(makingFonts)(
        [text = game::FirstFrameText()] { return engine::render::Fonts::DefaultsRasterised(text); });
  }

  // A headless run opens nothing of SDL's video or audio; a windowed run without a display
  // stops here with the way out in the message.
  std::unique_ptr<engine::render::Window> window;
  engine::platform::Background<engine::audio::OpenedDevice> openingSound;
  if (!flags.headless) {
    std::string windowError;
    engine::render::WindowConfig config;
    config.width = renderFlags.width;
    config.height = renderFlags.height;
    config.videoStarted = [&openingSound] { openingSound = engine::audio::Audio::OpenDeviceInBackground(); };
    window = engine::render::Window::Open(config, windowError);
    if (!window) {
      log::Failure("Window", windowError);
      return 1;
    }
  }

  // After the window: these replace the handlers SDL installs, in every mode.
  engine::runtime::QuitSignals quitSignals;
  engine::haptics::Vibration vibration(!flags.headless);

  std::unique_ptr<Prefs> prefs = openingPrefs.Take();
  // Saves are committed by a writer thread: a frame that saves never waits for the disk.
  prefs->WriteInBackground();
  engine::runtime::Engine engine;
  engine.world().Provide<engine::haptics::Vibration>(&vibration);
  engine.world().Provide<Prefs>(prefs.get());
  engine::input::TextInput textInput;
  engine.world().Provide<engine::input::TextInput>(&textInput);
  engine::systems::SystemsOptions systemsOptions;
  systemsOptions.graphics = true;
  systemsOptions.window = window.get();
  if (makingFonts.pending()) systemsOptions.fonts = [&makingFonts] { return makingFonts.Take(); };
  systemsOptions.width = renderFlags.width;
  systemsOptions.height = renderFlags.height;
  systemsOptions.audio = true;
  systemsOptions.audioDevice = !flags.headless;
  systemsOptions.audioOpening = &openingSound;
  engine::systems::EngineSystems systems(engine, systemsOptions);
  engine::render::Graphics& graphics = *systems.graphics();
  // A recording or a replay fixes the seed, the switches and the save record first.
  game::Session session;
  std::uint64_t sessionSeed = seed;
  if (!session.Begin(engine, *prefs, replayFlags, sessionSeed, game::RunOptions().autoplay)) return 1;
  if (sessionSeed != seed) engine::core::Random::Shared().Seed(sessionSeed);
  std::unique_ptr<engine::runtime::Backend> backend;
  if (window) {
    backend = std::make_unique<engine::render::WindowBackend>(*window, graphics.screen(), engine.pointer(), &textInput);
  } else {
    backend = std::make_unique<engine::runtime::HeadlessBackend>();
  }
  if (session.replaying()) backend = std::make_unique<game::ReplayBackend>(std::move(backend), session);
  engine.SetBackend(std::move(backend));
  if (!renderFlags.screenshot.empty()) {
    graphics.renderer().ScheduleScreenshot(renderFlags.screenshot, renderFlags.screenshotAt,
                                           renderFlags.quitAfterScreenshot);
  }

  game::RegisterScenes(engine.world().scenes());
  engine.world().scenes().Register(engine::render::kRenderDemoScene,
                                   [](engine::core::World& world) { engine::render::BuildRenderDemo(world); });
  engine.world().scenes().Register(engine::ui::kGalleryScene, engine::ui::BuildGallery);
  const std::string first = flags.scene.empty() ? game::kFirstScene : flags.scene;
  if (!engine.world().LoadSceneNow(first) && first != game::kFirstScene) {
    engine.world().LoadSceneNow(game::kFirstScene);
  }

#if defined(__EMSCRIPTEN__)
  static Page page{engine, session, *prefs, graphics, flags.frames, flags.seconds};
  thePage = &page;
  emscripten_set_main_loop_arg(PageFrame, &page, 0, 1);
#endif
  int status = engine.Run(flags.frames, flags.seconds);
  if (!session.End(engine, *prefs)) status = 1;
  prefs->Flush();
  log::Infof("Pocket Party stopped after {} frames", engine.clock().frameCount());
  log::OpenFile("");
#if !defined(__SANITIZE_ADDRESS__)
  // Everything the game keeps is saved and closed by now (the objects' own teardown below saves
  // nothing more of the window's); the window, its GL context and the display connection go
  // with the process instead of being closed one by one, which was most of a quit's time. The
  // sanitizer builds still close them, for the leak check.
  (void)window.release();
#endif
  return status;
}
