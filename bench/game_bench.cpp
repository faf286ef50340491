// The whole game, per minigame that the catalogue offers and the scene table can load: 30 s of
// play with the autoplay policy holding the finger (the player and nine bots), headless, as a
// multiple of real time (by the wall clock, and by the playing thread's CPU time, which a busy
// machine's run queue does not inflate), with the mean and worst frame and the physics step inside it; the same
// play in a window (under a display) where the game's own share of a frame excludes the buffer
// swap and the frame limiter, with the renderer's stage (our drawing code and the GL calls it
// makes) shown apart, and the whole frame from one buffer swap to the next (what a player sees)
// beside the bare libraries drawing as many triangles; the same window held under the end-of-match
// popup (after a win and after a loss) and under the revive popup; a 300 s autoplay session headless (the
// start, matches and the screens between them); the start of the real executable to its first
// drawn frame, in turns with a bare SDL2 + GL window doing the least a start can do; and the
// peak resident memory of each run. Each run is a child process of its own, so that the game's
// singletons start clean and the memory figure is that run's.
//
// `--json=FILE` writes every figure there as well (make bench: bench/results/latest.json).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/haptics/vibration.h"
#include "engine/input/text_input.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/render/graphics.h"
#include "engine/render/window.h"
#include "engine/render/window_backend.h"
#include "engine/runtime/engine.h"
#include "engine/systems/engine_systems.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/catalog.h"
#include "game/core/enums.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/match/minigame_manager.h"
#include "game/scenes.h"
#include "game/ui/popup_base.h"
#include "game/ui/popup_end_game.h"
#include "game/ui/scene_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace log = engine::platform::log;

constexpr double kMatchSeconds = 30.0;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The calling thread's own CPU time: on a shared machine the wall-clock worst frame is mostly the
// scheduler's, while a frame that does too much shows here as well.
double ThreadCpuSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// POCKET_BENCH_PLAY_SECONDS=N plays N seconds instead of 30, so that a profiler's samples come
// mostly from the play rather than from the start-up (the figures then cover those N seconds).
double PlaySeconds() {
  const char* v = std::getenv("POCKET_BENCH_PLAY_SECONDS");
  const double s = v != nullptr ? std::atof(v) : 0.0;
  return s > 0.0 ? s : kMatchSeconds;
}

// POCKET_BENCH_SPIKES_US=N prints every frame whose CPU time passes N µs, to find them, with its
// span on the monotonic clock: `perf record -k CLOCK_MONOTONIC` then `perf script --time a,b`
// shows what that frame alone paid for.
double SpikeThresholdUs() {
  const char* v = std::getenv("POCKET_BENCH_SPIKES_US");
  return v != nullptr ? std::atof(v) : 0.0;
}

double MonotonicSeconds() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Keeps the worst CPU frame (its index, game time and scene) and reports the spikes as they come.
struct CpuFrames {
  double worstUs = 0;
  double worstAt = 0;  // game time of that frame
  long worstFrame = -1;
  char worstScene[48] = {};
  long frames = 0;
  double thresholdUs = SpikeThresholdUs();
  double startMono = 0, cpuStart = 0;
  long faultsStart = 0;
  // Pages touched for the first time: a frame that grows the heap pays the kernel for each.
  static long ThreadPageFaults() {
    rusage u{};
    ::getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt + u.ru_majflt;
  }
  void Begin() {
    if (thresholdUs > 0) {
      startMono = MonotonicSeconds();
      faultsStart = ThreadPageFaults();
    }
    cpuStart = ThreadCpuSeconds();
  }
  // After the frame begun last; `scene` is the one the frame ran in.
  void End(double gameTime, const char* what, const std::string& scene) {
    const double us = (ThreadCpuSeconds() - cpuStart) * 1e6;
    if (us > worstUs) {
      worstUs = us;
      worstAt = gameTime;
      worstFrame = frames;
      std::snprintf(worstScene, sizeof worstScene, "%s", scene.c_str());
    }
    if (thresholdUs > 0 && us > thresholdUs)
      std::fprintf(stderr, "spike %s frame %ld t=%.3f scene %s cpu %.0f us, %ld page faults, monotonic %.6f,%.6f\n",
                   what, frames, gameTime, scene.c_str(), us, ThreadPageFaults() - faultsStart, startMono,
                   MonotonicSeconds());
    ++frames;
  }
};

// What one child run sends back.
struct Figures {
  bool ok = false;
  double wallSeconds = 0;  // the 30 s of play
  double cpuSeconds = 0;   // the same, the playing thread's CPU time (what a busy machine's queue leaves out)
  double gameSeconds = 0;  // game time covered
  double frameMeanUs = 0;  // the game's own work per frame (all of it headless; without the swap in a window)
  double frameWorstUs = 0;
  double frameP99Us = 0;
  double frameWorstCpuUs = 0;  // the same frames, the worst by the thread's CPU time (the load frame included)
  double frameWorstCpuAt = 0;  // game seconds since the first frame measured
  long frameWorstCpuIndex = -1;  // frames since the first measured (the load frame is 0)
  char frameWorstCpuScene[48] = {};
  double physicsMeanUs = 0;  // the physics system's part of each step
  double renderMeanUs = 0;   // the renderer's stage of a frame: our drawing code and the GL calls it makes
  double stepsPerFrame = 0;
  bool windowed = false;
  double swapMeanUs = 0;       // in a window: from one buffer swap to the next
  double popupSwapMeanUs = 0;  // the same, over the frames that show a popup
  double swapMedianUs = 0;     // held popups: the median from one swap to the next
  double cpuPerFrameUs = 0;    // held popups: the process's CPU time per frame, all threads
  int popupFrames = 0;
  double trianglesMean = 0;  // the 3D triangles drawn per frame
  double loadMs = 0;  // the frame that built the minigame's scene
  int characters = 0;
  int errorLines = 0;
  long peakRssKb = 0;
  std::uint64_t digest = 0;  // the world's state at the end: equal across builds that play alike
  char note[160] = {};
};

// The local pose and active flag of every object outside the user interface, hashed. A change
// meant only to make the game faster leaves it as it was; the user interface is left out because
// its positions are a layout's, read by nothing but hit tests and drawing.
std::uint64_t WorldDigest(const engine::core::World& world) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  std::vector<const engine::core::Object*> stack;
  for (std::size_t i = 0; i < world.rootCount(); ++i) stack.push_back(&world.root(i));
  while (!stack.empty()) {
    const engine::core::Object& o = *stack.back();
    stack.pop_back();
    if (o.GetComponent<engine::ui::RectTransform>() != nullptr) continue;
    const bool active = o.activeSelf();
    mix(&active, sizeof active);
    mix(&o.localPosition(), sizeof(glm::vec3));
    mix(&o.localRotation(), sizeof(glm::quat));
    for (std::size_t i = 0; i < o.childCount(); ++i) stack.push_back(&o.child(i));
  }
  return h;
}

// Times one system's stage: one of these is added just before it, one just after.
class Stopwatch final : public engine::runtime::System {
 public:
  enum class Stage { PhysicsStep, Render };
  Stopwatch(Stage stage, Clock::time_point& mark, double* total) : stage_(stage), mark_(mark), total_(total) {}
  void PhysicsStep(engine::runtime::Engine&) override {
    if (stage_ == Stage::PhysicsStep) Tick();
  }
  void Render(engine::runtime::Engine&) override {
    if (stage_ == Stage::Render) Tick();
  }
  long count = 0;

 private:
  void Tick() {
    if (total_ == nullptr) {
      mark_ = Clock::now();
    } else {
      *total_ += Since(mark_);
      ++count;
    }
  }
  Stage stage_;
  Clock::time_point& mark_;
  double* total_;
};

// The executable's set-up (app/main.cpp) without flags: the same systems in the same order.
struct GameRig {
  explicit GameRig(bool windowed, const std::filesystem::path& dataDir) : vibration(false) {
    if (windowed) {
      std::string error;
      window = engine::render::Window::Open({540, 960, "game bench", false}, error);
      if (!window) throw std::runtime_error("no window: " + error);
    }
    prefs = std::make_unique<engine::platform::Prefs>((dataDir / "prefs.sqlite").string());
    prefs->WriteInBackground();
    engine.world().Provide<engine::haptics::Vibration>(&vibration);
    engine.world().Provide<engine::platform::Prefs>(prefs.get());
    engine.world().Provide<engine::input::TextInput>(&textInput);
    engine::systems::SystemsOptions o;
    o.graphics = true;
    o.window = window.get();
    o.audio = true;
    o.beforePhysics = &before;
    o.afterPhysics = &after;
    o.beforeGraphics = &beforeRender;
    o.afterGraphics = &afterRender;
    systems = std::make_unique<engine::systems::EngineSystems>(engine, o);
    std::unique_ptr<engine::runtime::Backend> inner;
    if (window) {
      inner = std::make_unique<engine::render::WindowBackend>(*window, systems->graphics()->screen(), engine.pointer(),
                                                              &textInput);
    } else {
      inner = std::make_unique<engine::runtime::HeadlessBackend>();
    }
    auto backend = std::make_unique<bench_support::TimedBackend>(std::move(inner));
    timed = backend.get();
    engine.SetBackend(std::move(backend));
    game::RegisterScenes(engine.world().scenes());
  }

  std::unique_ptr<engine::render::Window> window;
  engine::haptics::Vibration vibration;
  std::unique_ptr<engine::platform::Prefs> prefs;
  engine::input::TextInput textInput;
  engine::runtime::Engine engine;
  Clock::time_point mark;
  double physicsSeconds = 0, renderSeconds = 0;
  Stopwatch before{Stopwatch::Stage::PhysicsStep, mark, nullptr};
  Stopwatch after{Stopwatch::Stage::PhysicsStep, mark, &physicsSeconds};
  Stopwatch beforeRender{Stopwatch::Stage::Render, mark, nullptr};
  Stopwatch afterRender{Stopwatch::Stage::Render, mark, &renderSeconds};
  std::unique_ptr<engine::systems::EngineSystems> systems;
  bench_support::TimedBackend* timed = nullptr;
};

int CharactersInPlay() {
  if (!game::GameManager::exists()) return 0;
  auto* m = dynamic_cast<game::Minigame_Manager*>(game::GameManager::ins()->minigameManager.get());
  return m != nullptr ? static_cast<int>(m->listChars.size()) : 0;
}

// In the child: start the game as a player would (autoplay answers the first session's
// screens), then hold it on `minigame` for 30 s of game time.
Figures PlayMinigame(game::Minigame minigame, bool windowed) {
  Figures f;
  const std::string label(game::MinigameName(minigame));
  const auto dataDir = std::filesystem::temp_directory_path() / ("pocket-game-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  log::SetStderrLevel(engine::platform::LogLevel::Error);
  int errors = 0;
  log::AddSink([&errors](const engine::platform::LogLine& line) {
    if (line.level == engine::platform::LogLevel::Error) ++errors;
  });
  game::RunOptions().autoplay = true;
  {
    GameRig rig(windowed, dataDir);
    engine::runtime::Engine& e = rig.engine;
    e.world().LoadSceneNow(game::kFirstScene);
    // Through the start-up (its deliberate waits included: they are not what is measured).
    for (int i = 0; i < 60 * 60 && !(game::GameManager::exists() && game::GameManager::ins()->isStartupDone()); ++i)
      e.Step();
    if (!game::GameManager::exists()) {
      std::snprintf(f.note, sizeof f.note, "the start-up built no game manager");
      return f;
    }
    // Every later match of the run is this minigame again.
    game::GameManager::ins()->levelCheat = minigame;
    e.world().LoadScene(game::MinigameSceneName(minigame));
    CpuFrames cpu;
    const double startGame = e.clock().gameTime();
    auto t = Clock::now();
    cpu.Begin();
    e.Step();
    f.loadMs = Since(t) * 1e3;
    cpu.End(0.0, label.c_str(), e.world().currentScene());

    std::vector<double> frames;
    frames.reserve(4000);
    rig.physicsSeconds = 0;
    rig.after.count = 0;
    rig.renderSeconds = 0;
    rig.timed->presentSeconds = 0;
    double swapSum = 0, popupSwapSum = 0, triangles = 0;
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    auto lastSwap = start;
    const double playSeconds = PlaySeconds();
    while (e.clock().gameTime() - startGame < playSeconds && frames.size() < 1000000) {
      // The 60 Hz limiter would make every frame that fits in its period read 16.7 ms; the swap
      // to swap figure is what a frame costs, so the window runs unthrottled like its floor.
      if (windowed) e.clock().SetTargetFrameRate(0);
      const double presentBefore = rig.timed->presentSeconds;
      t = Clock::now();
      cpu.Begin();
      e.Step();
      const auto now = Clock::now();
      cpu.End(e.clock().gameTime() - startGame, label.c_str(), e.world().currentScene());
      frames.push_back(std::chrono::duration<double>(now - t).count() - (rig.timed->presentSeconds - presentBefore));
      const double swap = std::chrono::duration<double>(now - lastSwap).count();
      lastSwap = now;
      swapSum += swap;
      if (game::SceneManager::ins() != nullptr && game::SceneManager::ins()->IsOpenPopUp()) {
        popupSwapSum += swap;
        ++f.popupFrames;
      }
      if (auto* g = rig.systems->graphics()) triangles += static_cast<double>(g->renderer().stats().triangles);
      f.characters = std::max(f.characters, CharactersInPlay());
    }
    f.wallSeconds = Since(start);
    f.cpuSeconds = ThreadCpuSeconds() - cpuStart;
    f.digest = WorldDigest(e.world());
    f.windowed = windowed;
    f.swapMeanUs = swapSum / static_cast<double>(frames.size()) * 1e6;
    f.popupSwapMeanUs = f.popupFrames > 0 ? popupSwapSum / f.popupFrames * 1e6 : 0;
    f.trianglesMean = triangles / static_cast<double>(frames.size());
    f.gameSeconds = e.clock().gameTime() - startGame;
    double sum = 0;
    for (double s : frames) sum += s;
    f.frameMeanUs = sum / static_cast<double>(frames.size()) * 1e6;
    std::sort(frames.begin(), frames.end());
    f.frameWorstUs = frames.back() * 1e6;
    f.frameP99Us = frames[frames.size() * 99 / 100] * 1e6;
    f.frameWorstCpuUs = cpu.worstUs;
    f.frameWorstCpuAt = cpu.worstAt;
    f.frameWorstCpuIndex = cpu.worstFrame;
    std::snprintf(f.frameWorstCpuScene, sizeof f.frameWorstCpuScene, "%s", cpu.worstScene);
    f.physicsMeanUs = rig.after.count > 0 ? rig.physicsSeconds / static_cast<double>(rig.after.count) * 1e6 : 0;
    f.stepsPerFrame = static_cast<double>(rig.after.count) / static_cast<double>(frames.size());
    f.renderMeanUs = rig.renderSeconds / static_cast<double>(frames.size()) * 1e6;
    f.ok = true;
  }
  f.errorLines = errors;
  std::filesystem::remove_all(dataDir);
  return f;
}

// The popups a match ends with, held open in a window over that match.
enum class HeldPopup { Win, Loss, Revive };

const char* HeldPopupName(HeldPopup p) {
  switch (p) {
    case HeldPopup::Win:
      return "EndOfMatchWin";
    case HeldPopup::Loss:
      return "EndOfMatchLoss";
    default:
      return "Revive";
  }
}

// In the child: start the game as PlayMinigame does, play a few seconds of `minigame`, then open
// `popup` over it and, once its entrance is over, time every frame while it stays open (the
// revive popup closes itself when its countdown runs out). Nobody answers it: the autoplay is
// switched off before it opens.
Figures HoldPopupOver(game::Minigame minigame, HeldPopup popup) {
  constexpr double kPlaySeconds = 4.0;     // past the intro, the match under way
  // The fade, the growth and the staged reveals of the buttons; the revive popup's countdown
  // leaves it open three seconds in all.
  const double kEntranceSeconds = popup == HeldPopup::Revive ? 0.5 : 2.0;
  constexpr double kHoldSeconds = 4.0;
  Figures f;
  const auto dataDir = std::filesystem::temp_directory_path() / ("pocket-game-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  log::SetStderrLevel(engine::platform::LogLevel::Error);
  int errors = 0;
  log::AddSink([&errors](const engine::platform::LogLine& line) {
    if (line.level == engine::platform::LogLevel::Error) ++errors;
  });
  game::RunOptions().autoplay = true;
  {
    GameRig rig(true, dataDir);
    engine::runtime::Engine& e = rig.engine;
    e.world().LoadSceneNow(game::kFirstScene);
    for (int i = 0; i < 60 * 60 && !(game::GameManager::exists() && game::GameManager::ins()->isStartupDone()); ++i)
      e.Step();
    if (!game::GameManager::exists()) {
      std::snprintf(f.note, sizeof f.note, "the start-up built no game manager");
      return f;
    }
    game::GameManager::ins()->levelCheat = minigame;
    e.world().LoadScene(game::MinigameSceneName(minigame));
    e.clock().SetTargetFrameRate(0);
    for (const double start = e.clock().realTime(); e.clock().realTime() - start < kPlaySeconds;) e.Step();
    game::SceneManager* sm = game::SceneManager::ins();
    if (sm == nullptr) {
      std::snprintf(f.note, sizeof f.note, "the match scene has no scene manager");
      return f;
    }
    game::RunOptions().autoplay = false;
    game::PopupBase* shown = popup == HeldPopup::Revive ? sm->ShowPopup_Revive([] {})
                                                       : sm->ShowPopup_EndGame(popup == HeldPopup::Win, 0.0f);
    if (shown == nullptr) {
      std::snprintf(f.note, sizeof f.note, "the %s popup did not open", HeldPopupName(popup));
      return f;
    }
    engine::core::Handle<game::PopupBase> held(shown);
    auto open = [&held] { return held && held->object().activeInHierarchy(); };
    for (const double start = e.clock().realTime(); e.clock().realTime() - start < kEntranceSeconds;) {
      e.Step();
      if (!open()) break;
    }
    if (!open()) {
      std::snprintf(f.note, sizeof f.note, "the %s popup closed during its entrance", HeldPopupName(popup));
      return f;
    }

    std::vector<double> frames;
    frames.reserve(2000);
    rig.renderSeconds = 0;
    rig.timed->presentSeconds = 0;
    double swapSum = 0, triangles = 0;
    std::vector<double> swaps;
    swaps.reserve(2000);
    rusage cpuBefore{};
    ::getrusage(RUSAGE_SELF, &cpuBefore);
    const auto start = Clock::now();
    auto lastSwap = start;
    while (open() && Since(start) < kHoldSeconds && frames.size() < 100000) {
      e.clock().SetTargetFrameRate(0);
      const double presentBefore = rig.timed->presentSeconds;
      const auto t = Clock::now();
      e.Step();
      const auto now = Clock::now();
      frames.push_back(std::chrono::duration<double>(now - t).count() - (rig.timed->presentSeconds - presentBefore));
      swaps.push_back(std::chrono::duration<double>(now - lastSwap).count());
      swapSum += swaps.back();
      lastSwap = now;
      if (auto* g = rig.systems->graphics()) triangles += static_cast<double>(g->renderer().stats().triangles);
    }
    if (frames.size() < 10) {
      std::snprintf(f.note, sizeof f.note, "the %s popup stayed open for %zu frames", HeldPopupName(popup),
                    frames.size());
      return f;
    }
    const double n = static_cast<double>(frames.size());
    f.wallSeconds = Since(start);
    rusage cpuAfter{};
    ::getrusage(RUSAGE_SELF, &cpuAfter);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    f.cpuPerFrameUs = (seconds(cpuAfter.ru_utime) + seconds(cpuAfter.ru_stime) - seconds(cpuBefore.ru_utime) -
                       seconds(cpuBefore.ru_stime)) /
                      n * 1e6;
    f.windowed = true;
    f.swapMeanUs = swapSum / n * 1e6;
    f.popupSwapMeanUs = f.swapMeanUs;
    f.popupFrames = static_cast<int>(frames.size());
    f.trianglesMean = triangles / n;
    double sum = 0;
    for (double s : frames) sum += s;
    f.frameMeanUs = sum / n * 1e6;
    std::sort(frames.begin(), frames.end());
    f.frameWorstUs = frames.back() * 1e6;
    f.frameP99Us = frames[frames.size() * 99 / 100] * 1e6;
    f.renderMeanUs = rig.renderSeconds / n * 1e6;
    std::sort(swaps.begin(), swaps.end());
    f.swapMedianUs = swaps[swaps.size() / 2] * 1e6;
    f.characters = CharactersInPlay();
    f.ok = true;
  }
  f.errorLines = errors;
  std::filesystem::remove_all(dataDir);
  return f;
}

// In the child: the first session of a new player, headless, as `--headless --autoplay` plays
// it: the start-up, matches of whatever the game picks and the screens between them, for
// `seconds` of game time from the process's first scene.
Figures PlaySession(double seconds) {
  Figures f;
  const auto dataDir =
      std::filesystem::temp_directory_path() / ("pocket-game-bench-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dataDir);
  std::filesystem::create_directories(dataDir);
  log::SetStderrLevel(engine::platform::LogLevel::Error);
  int errors = 0;
  log::AddSink([&errors](const engine::platform::LogLine& line) {
    if (line.level == engine::platform::LogLevel::Error) ++errors;
  });
  game::RunOptions().autoplay = true;
  {
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuSeconds();
    GameRig rig(false, dataDir);
    engine::runtime::Engine& e = rig.engine;
    e.world().LoadSceneNow(game::kFirstScene);
    std::vector<double> frames;
    frames.reserve(static_cast<std::size_t>(seconds * 60) + 16);
    rig.physicsSeconds = 0;
    rig.after.count = 0;
    CpuFrames cpu;
    while (e.clock().gameTime() < seconds && frames.size() < 1000000) {
      const auto t = Clock::now();
      cpu.Begin();
      e.Step();
      frames.push_back(Since(t));
      cpu.End(e.clock().gameTime(), "session", e.world().currentScene());
      f.characters = std::max(f.characters, CharactersInPlay());
    }
    f.wallSeconds = Since(start);
    f.cpuSeconds = ThreadCpuSeconds() - cpuStart;
    f.digest = WorldDigest(e.world());
    f.gameSeconds = e.clock().gameTime();
    double sum = 0;
    for (double x : frames) sum += x;
    f.frameMeanUs = sum / static_cast<double>(frames.size()) * 1e6;
    std::sort(frames.begin(), frames.end());
    f.frameWorstUs = frames.back() * 1e6;
    f.frameP99Us = frames[frames.size() * 99 / 100] * 1e6;
    f.frameWorstCpuUs = cpu.worstUs;
    f.frameWorstCpuAt = cpu.worstAt;
    f.frameWorstCpuIndex = cpu.worstFrame;
    std::snprintf(f.frameWorstCpuScene, sizeof f.frameWorstCpuScene, "%s", cpu.worstScene);
    f.physicsMeanUs = rig.after.count > 0 ? rig.physicsSeconds / static_cast<double>(rig.after.count) * 1e6 : 0;
    f.stepsPerFrame = static_cast<double>(rig.after.count) / static_cast<double>(frames.size());
    f.ok = true;
  }
  f.errorLines = errors;
  std::filesystem::remove_all(dataDir);
  return f;
}

// The bare-library floor of a windowed frame: as many triangles drawn and swapped, on the same
// core; seconds per frame, or 0 when it could not run; `cpuSeconds` (when given) gets the CPU
// time of the bare process per frame.
double BareFrameSeconds(double triangles, double* cpuSeconds = nullptr) {
  const std::string command = std::string(POCKET_BARE_WINDOW_PATH) + " --frames 240 --triangles " +
                              std::to_string(static_cast<long>(triangles)) + " 2>/dev/null";
  FILE* out = ::popen(command.c_str(), "r");
  if (out == nullptr) return 0;
  double seconds = 0, cpu = 0;
  const int read = std::fscanf(out, "%lf %lf", &seconds, &cpu);
  if (read < 1) seconds = 0;
  ::pclose(out);
  if (cpuSeconds != nullptr) *cpuSeconds = read == 2 ? cpu : 0;
  return seconds;
}

// Runs `work` in a child process and returns its figures with the child's peak memory.
template <class Work>
Figures InChild(Work work) {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    Figures f;
    try {
      f = work();
    } catch (const std::exception& e) {
      std::snprintf(f.note, sizeof f.note, "%s", e.what());
    }
    if (::write(fds[1], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) ::_exit(3);
    ::_exit(0);
  }
  ::close(fds[1]);
  Figures f;
  const bool got = ::read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!got) {
    f = {};
    std::snprintf(f.note, sizeof f.note, "the run stopped (status %d)", status);
  }
  f.peakRssKb = usage.ru_maxrss;
  return f;
}

// Every figure by benchmark name, for the JSON file.
std::map<std::string, std::map<std::string, double>>& Results() {
  static std::map<std::string, std::map<std::string, double>> results;
  return results;
}

// The world digest of each run, as 16 hex digits.
std::map<std::string, std::string>& Digests() {
  static std::map<std::string, std::string> digests;
  return digests;
}

// Where each run's worst CPU frame fell: its index and scene.
std::map<std::string, std::string>& WorstFrames() {
  static std::map<std::string, std::string> worst;
  return worst;
}

void Report(benchmark::State& state, const std::string& name, const Figures& f) {
  if (!f.ok) {
    state.SkipWithError(f.note[0] ? f.note : "no figures");
    return;
  }
  if (f.frameWorstCpuIndex >= 0)
    WorstFrames()[name] = "frame " + std::to_string(f.frameWorstCpuIndex) + " in " + f.frameWorstCpuScene;
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(f.digest));
  Digests()[name] = digest;
  std::map<std::string, double> c = {{"frame_mean_us", f.frameMeanUs},
                                     {"frame_worst_us", f.frameWorstUs},
                                     {"frame_p99_us", f.frameP99Us},
                                     {"frame_worst_cpu_us", f.frameWorstCpuUs},
                                     {"frame_worst_cpu_at_s", f.frameWorstCpuAt},
                                     {"frame_worst_cpu_index", static_cast<double>(f.frameWorstCpuIndex)},
                                     {"physics_step_us", f.physicsMeanUs},
                                     {"render_stage_us", f.renderMeanUs},
                                     {"frame_without_render_us", f.frameMeanUs - f.renderMeanUs},
                                     {"steps_per_frame", f.stepsPerFrame},
                                     {"scene_load_ms", f.loadMs},
                                     {"characters", static_cast<double>(f.characters)},
                                     {"error_lines", static_cast<double>(f.errorLines)},
                                     {"peak_rss_mb", static_cast<double>(f.peakRssKb) / 1024.0}};
  if (f.windowed) {
    c["swap_to_swap_us"] = f.swapMeanUs;
    c["triangles"] = f.trianglesMean;
    if (f.popupFrames > 0) c["popup_swap_to_swap_us"] = f.popupSwapMeanUs;
  }
  if (f.wallSeconds > 0 && f.gameSeconds > 0) c["x_real_time"] = f.gameSeconds / f.wallSeconds;
  if (f.cpuSeconds > 0 && f.gameSeconds > 0) c["x_real_cpu"] = f.gameSeconds / f.cpuSeconds;
  if (f.physicsMeanUs > 0) c["frame_over_physics_step"] = f.frameMeanUs / f.physicsMeanUs;
  c["frame_mean_of_budget"] = f.frameMeanUs / 1e3 / kFrameBudgetMs;
  for (const auto& [k, v] : c) state.counters[k] = v;
  Results()[name] = c;
}

void BM_Play(benchmark::State& state, game::Minigame minigame, bool windowed, const std::string& name) {
  for (auto _ : state) {
    const Figures f = InChild([&] { return PlayMinigame(minigame, windowed); });
    state.SetIterationTime(f.wallSeconds);
    Report(state, name, f);
    if (!windowed || !f.ok) continue;
    const double floor = BareFrameSeconds(f.trianglesMean);
    if (floor <= 0) continue;
    Results()[name]["floor_swap_to_swap_us"] = floor * 1e6;
    Results()[name]["swap_over_floor"] = f.swapMeanUs / (floor * 1e6);
    state.counters["floor_swap_to_swap_us"] = floor * 1e6;
  }
}

void BM_Popup(benchmark::State& state, game::Minigame minigame, HeldPopup popup, const std::string& name) {
  for (auto _ : state) {
    const Figures f = InChild([&] { return HoldPopupOver(minigame, popup); });
    state.SetIterationTime(f.wallSeconds);
    Report(state, name, f);
    if (!f.ok) continue;
    Results()[name]["popup_frames"] = f.popupFrames;
    Results()[name]["swap_to_swap_median_us"] = f.swapMedianUs;
    Results()[name]["cpu_per_frame_us"] = f.cpuPerFrameUs;
    double floorCpu = 0;
    const double floor = BareFrameSeconds(f.trianglesMean, &floorCpu);
    if (floor <= 0) continue;
    // The floor is a median too: on a shared machine a mean is mostly the other programs. The
    // CPU times (the rasteriser's threads included) are what a loaded machine disturbs least.
    Results()[name]["floor_swap_to_swap_us"] = floor * 1e6;
    Results()[name]["swap_over_floor"] = f.swapMedianUs / (floor * 1e6);
    if (floorCpu > 0) {
      Results()[name]["floor_cpu_per_frame_us"] = floorCpu * 1e6;
      Results()[name]["cpu_over_floor"] = f.cpuPerFrameUs / (floorCpu * 1e6);
    }
    state.counters["floor_swap_to_swap_us"] = floor * 1e6;
  }
}

void BM_Session(benchmark::State& state, double seconds, const std::string& name) {
  for (auto _ : state) {
    const Figures f = InChild([&] { return PlaySession(seconds); });
    state.SetIterationTime(f.wallSeconds);
    Report(state, name, f);
  }
}

// Starts `path` with `args` to its exit, output thrown away; wall seconds, or a negative number
// when it failed.
double TimeProcess(const char* path, const std::vector<std::string>& args, long& peakRssKb) {
  std::vector<char*> argv{const_cast<char*>(path)};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto t = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execv(path, argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const double seconds = Since(t);
  peakRssKb = std::max(peakRssKb, usage.ru_maxrss);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 == 1 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

// The real executable from its start to its first presented frame of the loading screen, one
// frame and out (the quit and the last save of that frame are inside the figure), in turns with
// the bare window, so that each start is read against a floor measured moments apart.
void BM_StartUp(benchmark::State& state) {
  std::vector<double> game, bare, ratio;
  long rss = 0, bareRss = 0;
  for (auto _ : state) {
    const auto dataDir = std::filesystem::temp_directory_path() / ("pocket-start-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir);
    const double g =
        TimeProcess(POCKET_APP_PATH, {"--frames", "1", "--seed", "1", "--data-dir", dataDir.string()}, rss);
    std::filesystem::remove_all(dataDir);
    const double b = TimeProcess(POCKET_BARE_WINDOW_PATH, {}, bareRss);
    if (g < 0 || b < 0) {
      state.SkipWithError(g < 0 ? "the game did not start in a window" : "the bare window did not open");
      return;
    }
    state.SetIterationTime(g);
    game.push_back(g);
    bare.push_back(b);
    ratio.push_back(g / b);
  }
  const double best = *std::min_element(game.begin(), game.end());
  state.counters["first_frame_ms_median"] = Median(game) * 1e3;
  state.counters["bare_window_ms_median"] = Median(bare) * 1e3;
  state.counters["over_bare"] = Median(ratio);
  Results()["StartUp/first_frame"] = {{"best_ms", best * 1e3},
                                      {"median_ms", Median(game) * 1e3},
                                      {"bare_window_median_ms", Median(bare) * 1e3},
                                      {"over_bare_median", Median(ratio)},
                                      {"peak_rss_mb", static_cast<double>(rss) / 1024.0}};
}

// Catalogue entries that can be played and whose scene the game registers.
std::vector<game::Minigame> PlayableMinigames() {
  engine::core::SceneRegistry scenes;
  game::RegisterScenes(scenes);
  log::SetStderrLevel(engine::platform::LogLevel::Error);
  const game::Catalog catalog =
      game::LoadCatalog(game::CatalogDir(), [&scenes](const std::string& s) { return scenes.Has(s); });
  log::SetStderrLevel(engine::platform::LogLevel::Info);
  std::vector<game::Minigame> out;
  for (const game::Data_Minigame& d : catalog.arrayDatasMinigame) {
    if (d.isPlayable() && scenes.Has(game::MinigameSceneName(d.minigame))) out.push_back(d.minigame);
  }
  return out;
}

class JsonReporter : public benchmark::ConsoleReporter {
 public:
  explicit JsonReporter(std::string path) : path_(std::move(path)) {}
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-28s %10s %10s %12s %12s %12s %12s %12s %10s %8s  %s\n", "run", "x real", "x real CPU",
                "mean frame", "worst frame", "worst CPU", "render stage", "physics step", "peak RSS", "errors",
                "worst CPU frame");
    for (const auto& [name, c] : Results()) {
      auto get = [&c](const char* k) {
        auto it = c.find(k);
        return it == c.end() ? -1.0 : it->second;
      };
      if (name.rfind("StartUp", 0) == 0) {
        std::printf("%-28s first drawn frame %.1f ms (median; best %.1f), bare window %.1f ms: %.2fx the bare window "
                    "(median of the pairs), peak RSS %.0f MB\n",
                    name.c_str(), get("median_ms"), get("best_ms"), get("bare_window_median_ms"),
                    get("over_bare_median"), get("peak_rss_mb"));
        continue;
      }
      if (name.rfind("WindowPopup", 0) == 0) continue;
      const auto worst = WorstFrames().find(name);
      std::printf("%-28s %10.1f %10.1f %9.3f ms %9.3f ms %9.3f ms %9.3f ms %9.3f ms %7.0f MB %8.0f  %s\n",
                  name.c_str(), get("x_real_time"), get("x_real_cpu"), get("frame_mean_us") / 1e3,
                  get("frame_worst_us") / 1e3, get("frame_worst_cpu_us") / 1e3, get("render_stage_us") / 1e3,
                  get("physics_step_us") / 1e3, get("peak_rss_mb"), get("error_lines"),
                  worst != WorstFrames().end() ? worst->second.c_str() : "");
    }
    for (const auto& [name, c] : Results()) {
      auto get = [&c](const char* k) {
        auto it = c.find(k);
        return it == c.end() ? -1.0 : it->second;
      };
      if (c.count("swap_to_swap_us") == 0 || name.rfind("WindowPopup", 0) == 0) continue;
      std::printf("%-28s swap to swap %.3f ms (%.0f triangles), bare floor %.3f ms: %.2fx; under popups %.3f ms\n",
                  name.c_str(), get("swap_to_swap_us") / 1e3, get("triangles"), get("floor_swap_to_swap_us") / 1e3,
                  get("swap_over_floor"), get("popup_swap_to_swap_us") / 1e3);
    }
    bool header = false;
    for (const auto& [name, c] : Results()) {
      auto get = [&c](const char* k) {
        auto it = c.find(k);
        return it == c.end() ? -1.0 : it->second;
      };
      if (name.rfind("WindowPopup", 0) != 0) continue;
      if (!header) {
        std::printf("\n%-38s %10s %10s %10s %10s %10s %7s %10s %10s %7s %9s %6s\n", "held popup (ms a frame)",
                    "game", "render", "swap mean", "swap med", "floor med", "x floor", "CPU", "floor CPU", "x floor",
                    "triangles", "frames");
        header = true;
      }
      std::printf("%-38s %10.3f %10.3f %10.3f %10.3f %10.3f %6.2fx %10.3f %10.3f %6.2fx %9.0f %6.0f\n", name.c_str(),
                  get("frame_mean_us") / 1e3, get("render_stage_us") / 1e3, get("swap_to_swap_us") / 1e3,
                  get("swap_to_swap_median_us") / 1e3, get("floor_swap_to_swap_us") / 1e3, get("swap_over_floor"),
                  get("cpu_per_frame_us") / 1e3, get("floor_cpu_per_frame_us") / 1e3, get("cpu_over_floor"),
                  get("triangles"), get("popup_frames"));
    }
    for (const auto& [name, d] : Digests()) std::printf("%-28s world digest %s\n", name.c_str(), d.c_str());
    if (path_.empty()) return;
    engine::platform::Json root = engine::platform::Json::object();
    for (const auto& [name, c] : Results()) root[name] = c;
    for (const auto& [name, d] : Digests()) root[name]["world_digest"] = d;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
    std::ofstream(path_) << root.dump(2) << "\n";
    std::printf("figures written to %s\n", path_.c_str());
  }

 private:
  std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
  std::string json;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--json=", 7) == 0) {
      json = argv[i] + 7;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  const bool display = std::getenv("DISPLAY") != nullptr;
  for (game::Minigame m : PlayableMinigames()) {
    const std::string name(game::MinigameName(m));
    benchmark::RegisterBenchmark(("Headless30s/" + name).c_str(),
                                 [m, n = "Headless30s/" + name](benchmark::State& s) { BM_Play(s, m, false, n); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    if (display) {
      benchmark::RegisterBenchmark(("Window30s/" + name).c_str(),
                                   [m, n = "Window30s/" + name](benchmark::State& s) { BM_Play(s, m, true, n); })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  if (display) {
    // The popups over the two minigames with the most and the fewest triangles in view.
    const std::vector<game::Minigame> playable = PlayableMinigames();
    for (game::Minigame m : {game::Minigame::PlatformPush, game::Minigame::WackyRun}) {
      if (std::find(playable.begin(), playable.end(), m) == playable.end()) continue;
      for (HeldPopup p : {HeldPopup::Win, HeldPopup::Loss, HeldPopup::Revive}) {
        const std::string name = "WindowPopup/" + std::string(game::MinigameName(m)) + "/" + HeldPopupName(p);
        benchmark::RegisterBenchmark(name.c_str(), [m, p, name](benchmark::State& s) { BM_Popup(s, m, p, name); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
  benchmark::RegisterBenchmark("Session300s/autoplay",
                               [](benchmark::State& s) { BM_Session(s, 300.0, "Session300s/autoplay"); })
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  if (display)
    benchmark::RegisterBenchmark("StartUp", BM_StartUp)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  JsonReporter reporter(json);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
