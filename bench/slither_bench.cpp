// What long chains cost the pellet arena's step: the same match of ten characters with every
// chain 50 pellets long (500 pellets laid along the paths and moved as triggers each step)
// beside every chain empty, in one run. Everybody is protected and nothing is left to collect,
// so the chains keep their length for the whole measurement. One iteration is one physics step
// of the headless engine with the frames round it (the characters' brains, the paths, the chain
// layout and ranking, the physics step with its trigger pairs, the indicators).
// Printed last: long over empty.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench/bench_support.h"
#include "engine/anim/animation_system.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "engine/tween/tween_system.h"
#include "game/match/character.h"
#include "game/match/match_scene.h"
#include "game/match/player.h"
#include "game/match/touch_rotate_single.h"
#include "game/minigames/slither/slither_arena.h"
#include "game/minigames/slither/slither_chain.h"
#include "game/minigames/slither/slither_food.h"
#include "game/minigames/slither/slither_manager.h"
#include "game/minigames/slither/slither_map.h"

namespace {

namespace sl = game::slither;

constexpr int kCharacters = 10;
constexpr int kChainLength = 50;

struct Match {
  engine::runtime::Harness harness{5};
  engine::tween::TweenSystem tweens{harness.engine()};
  std::unique_ptr<engine::physics::PhysicsWorld> physics;
  std::unique_ptr<engine::nav::Navigation> navigation;
  std::unique_ptr<engine::anim::AnimationSystem> animation;
  game::Slither_Manager* manager = nullptr;

  explicit Match(int chainLength) {
    engine::nav::NavMeshSettings nav;
    nav.agentRadius = 0.35f;
    nav.agentHeight = 1.2f;
    physics = std::make_unique<engine::physics::PhysicsWorld>(harness.engine());
    navigation = std::make_unique<engine::nav::Navigation>(harness.engine(), nav);
    animation = std::make_unique<engine::anim::AnimationSystem>(harness.engine());
    sl::ArenaData a;
    a.name = "Slither_bench";
    a.halfX = a.halfZ = 14.0f;
    a.foodsStart = 1;
    a.foodsPool = 0;
    a.maxFoodsInMap = -1;  // nothing spawns either
    harness.LoadScene("arena", [this, a](engine::core::World& w) {
      game::Player& p = game::BuildPlayer(w, {0.0f, 0.05f, 0.0f});
      game::BuildCameraRig(w, p.object());
      manager = w.Instantiate(sl::ArenaTemplate(a)).GetComponent<game::Slither_Manager>();
      manager->listChars.emplace_back(&p);
    });
    harness.Step();
    game::Slither_Map& map = *manager->slither_Map;
    // Nothing lies free: the chains keep their length.
    for (const auto& f : map.listFoodsAll) f->object().SetActive(false);
    map.listFood_NotUsed.clear();
    for (int i = 0; i < manager->characterCount(); ++i) {
      game::Character& c = *manager->character(i);
      c.timeUndying = 1e9f;
      for (int k = 0; k < chainLength; ++k) {
        game::Slither_Food* f = map.CreateFood();
        f->object().SetPosition(c.object().position());
        f->object().SetActive(true);
        map.listFood_NotUsed.emplace_back(f);
        f->ConnectToChar(c);
        f->isMoveFollowChar = true;
      }
    }
    manager->StartGame();
    // The player steers in a wide circle; the paths grow to their full length first.
    game::TouchRotateSingle::eulerRotation = {1.0f, 0.0f, 0.2f};
    harness.AdvanceGame(4.0);
  }
  ~Match() { game::TouchRotateSingle::ResetFacing(); }

  int pellets() const {
    int n = 0;
    for (int i = 0; i < manager->characterCount(); ++i) n += manager->chain(i)->count();
    return n;
  }
};

void Step(benchmark::State& state, int chainLength) {
  Match m(chainLength);
  int k = 0;
  for (auto _ : state) {
    m.harness.StepPhysics(1);
    // A long match: the player turns now and then, so nobody settles into one pose.
    if (++k % 400 == 0) game::TouchRotateSingle::eulerRotation.x *= -1.0f;
  }
  state.counters["pellets"] = m.pellets();
  if (chainLength > 0 && m.pellets() != kCharacters * chainLength) state.SkipWithError("a chain changed its length");
}

BENCHMARK_CAPTURE(Step, long, kChainLength)->Name("SlitherStep/long")->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(Step, empty, 0)->Name("SlitherStep/empty")->Unit(benchmark::kMicrosecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

class ChainReporter : public bench_support::RatioReporter {
 protected:
  void PrintMore() override {
    const double longer = Seconds("SlitherStep/long");
    const double empty = Seconds("SlitherStep/empty");
    if (longer <= 0.0 || empty <= 0.0) return;
    std::printf("RATIO SlitherStep long/empty = %.2f (%.1f us vs %.1f us per step; %d chains of %d pellets)\n",
                longer / empty, longer * 1e6, empty * 1e6, kCharacters, kChainLength);
  }
};

}  // namespace

int main(int argc, char** argv) {
  engine::platform::log::SetStderrLevel(engine::platform::LogLevel::Error);
  ChainReporter reporter;
  return bench_support::RunWith(reporter, argc, argv);
}
