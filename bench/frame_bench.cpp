// The cost of one frame of the engine's own loop: 1,000 objects with one component each (which
// do a little work every frame and every physics step), with and without 100 running routines.
// Reported per frame; the budget at 60 frames a second is 16.7 ms and the target here 0.3 ms.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/runtime/harness.h"
#include "engine/time/routine.h"

namespace {

using engine::core::World;
using engine::time::Routine;

class Spinner : public engine::core::Component {
 public:
  float angle = 0.0f;

 protected:
  void OnFrame() override { angle += 1.0f; }
  void OnPhysicsStep() override { angle *= 0.999f; }
};

Routine EveryFrame(int& counter) {
  for (;;) {
    co_await engine::time::WaitNextFrame();
    ++counter;
  }
}

Routine EveryTenthOfASecond(int& counter) {
  for (;;) {
    co_await engine::time::WaitSeconds(0.1);
    ++counter;
  }
}

void Frame(benchmark::State& state) {
  const int routines = static_cast<int>(state.range(0));
  engine::runtime::Harness h;
  std::vector<Spinner*> spinners;
  h.LoadScene("bench", [&](World& w) {
    for (int i = 0; i < 1000; ++i) {
      auto& o = w.CreateObject("spinner " + std::to_string(i));
      spinners.push_back(&o.AddComponent<Spinner>());
    }
  });
  int counter = 0;
  for (int i = 0; i < routines; ++i) {
    auto& owner = *spinners[static_cast<std::size_t>(i)];
    engine::time::StartRoutine(owner, i % 2 == 0 ? EveryFrame(counter) : EveryTenthOfASecond(counter));
  }
  h.Step(2);
  for (auto _ : state) {
    h.Step();
  }
  benchmark::DoNotOptimize(counter);
  state.counters["routines_alive"] = static_cast<double>(h.engine().routines().count());
}

BENCHMARK(Frame)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
