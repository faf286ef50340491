// One physics step of a full match in the test arena (10 characters, the bots walking the
// navigation mesh, the player running) through the whole game loop, against the bare physics
// step of the same live world (its characters moved by the game, untimed, between steps); and a whole 30 s match
// simulated headless against real time. The run ends with the ratios: game loop over bare physics, the game's own work
// (everything but the physics step) over the bare step, and simulated seconds per wall-clock second.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "engine/systems/engine_systems.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/anim/animation_system.h"
#include "engine/input/pointer.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/runtime/harness.h"
#include "engine/tween/tween_system.h"
#include "game/match/character.h"
#include "game/match/minigame_manager.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/test_arena/test_arena.h"

namespace {

struct Arena {
  Arena() { Restart(); }
  // A fresh match, started, with the finger down and steering ahead.
  void Restart() {
    harness.Release();
    harness.LoadScene("arena", [this](engine::core::World& w) { manager = &game::BuildTestArenaScene(w); });
    harness.Step();
    manager->StartGame();
    harness.Press(270, 300);
    harness.Step();
    harness.DragTo(270, 420);
    // Into the running phase: bots on the mesh, the player running.
    for (int i = 0; i < 30; ++i) harness.engine().RunFrame(0.02);
  }
  bool Ended() const { return manager->isGameplay_End; }

  engine::runtime::Harness harness{11};
  engine::systems::EngineSystems systems{harness.engine(),
                                         engine::systems::BareMatch(engine::systems::Agents(0.35f, 1.2f))};
  engine::physics::PhysicsWorld* physics = systems.physics();
  engine::nav::Navigation* navigation = systems.navigation();
  game::Minigame_Manager* manager = nullptr;
};

void BM_MatchStep_Game(benchmark::State& state) {
  Arena arena;
  int agents = 0;
  for (auto _ : state) {
    // A frame of one fixed step: hooks, brains, physics, navigation, animation, camera.
    arena.harness.engine().RunFrame(0.02);
    agents += arena.navigation->agentsOnMesh();
    if (arena.Ended()) {
      state.PauseTiming();
      arena.Restart();
      state.ResumeTiming();
    }
  }
  state.counters["agentsOnMesh"] = benchmark::Counter(agents, benchmark::Counter::kAvgIterations);
}

// The same live world: the game moves its characters untimed (the loop without the physics
// system), then the bare physics step alone is timed.
void BM_MatchStep_Bare(benchmark::State& state) {
  Arena arena;
  arena.harness.engine().RemoveSystem(*arena.physics);
  for (auto _ : state) {
    state.PauseTiming();
    arena.harness.engine().RunFrame(0.02);
    if (arena.Ended()) arena.Restart();
    state.ResumeTiming();
    arena.physics->Step(0.02f);
  }
}

void BM_Match30s(benchmark::State& state) {
  Arena arena;
  for (auto _ : state) {
    state.PauseTiming();
    arena.Restart();
    state.ResumeTiming();
    // 30 s at the headless 1/60 s frame.
    for (int i = 0; i < 1800; ++i) arena.harness.engine().RunFrame(1.0 / 60.0);
  }
}

BENCHMARK(BM_MatchStep_Game)
    ->Name("MatchStep/game")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MatchStep_Bare)
    ->Name("MatchStep/bare")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Match30s)->Name("Match30s")->Unit(benchmark::kMillisecond)->Iterations(3);

// Adds the game-over-bare step ratios and the 30 s match against real time.
class MatchReporter : public bench_support::RatioReporter {
  void PrintMore() override {
    const double game = Seconds("MatchStep/game"), bare = Seconds("MatchStep/bare");
    if (game > 0 && bare > 0) {
      std::printf("RATIO MatchStep game/bare = %.2f (%.1f us vs %.1f us)\n", game / bare, game * 1e6, bare * 1e6);
      std::printf("RATIO MatchStep own work/bare = %.2f (target at most 3)\n", (game - bare) / bare);
    }
    const double match = Seconds("Match30s");
    if (match > 0) {
      std::printf("RATIO Match30s simulated/real = %.0f (target at least 200; %.1f ms per 30 s match)\n", 30.0 / match,
                  match * 1e3);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  MatchReporter reporter;
  return bench_support::RunWith(reporter, argc, argv);
}
