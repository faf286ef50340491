// The cost of animating ten characters (a match's roster) for one frame: the animator with the
// game's character controller (state machine, cross-fades, the run blend, pose written to the
// bones) against the bare work it cannot avoid, sampling the same keys with glm and writing the
// same bone transforms by hand. Reported per frame of all ten.
#include <benchmark/benchmark.h>

#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/runtime/harness.h"
#include "game/core/model_char_rig.h"

namespace {

constexpr int kCharacters = 10;
constexpr double kFrame = 1.0 / 60.0;

struct Roster {
  engine::runtime::Harness harness;
  std::vector<engine::anim::Animator*> animators;
  Roster() {
    harness.LoadScene("bench", [this](engine::core::World& world) {
      for (int i = 0; i < kCharacters; ++i) {
        engine::core::Object& root = world.Instantiate(game::ModelCharTemplate());
        root.SetPosition({i * 1.5f, 0.0f, 0.0f});
        animators.push_back(root.FindChild("obj_Animation")->GetComponent<engine::anim::Animator>());
      }
    });
    harness.Step();
    // Half of them run (the blended state), half idle.
    for (int i = 0; i < kCharacters; ++i) {
      animators[i]->SetFloat("F_Speed", i % 2 == 0 ? 1.0f : 0.0f);
      animators[i]->SetFloat("F_RunForm", 0.5f);
    }
  }
};

void BM_AnimatorRoster(benchmark::State& state) {
  Roster roster;
  for (auto _ : state) {
    for (auto* a : roster.animators) a->Update(kFrame);
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_AnimatorRoster);

// The same clips sampled straight from their keys (binary search, slerp and lerp per bone, two
// clips mixed for the runners) and written to the same bones.
void BM_BareSamplingRoster(benchmark::State& state) {
  Roster roster;
  const auto* controller = roster.animators[0]->controller();
  const auto& run = controller->clips[controller->FindClip("Run")];
  const auto& fast = controller->clips[controller->FindClip("RunFast")];
  const auto& idle = controller->clips[controller->FindClip("Idle")];
  struct Target {
    engine::core::Object* bone;
    int index;
  };
  std::vector<std::vector<Target>> bones(kCharacters);
  for (int i = 0; i < kCharacters; ++i) {
    for (std::size_t b = 0; b < controller->bones.size(); ++b) {
      if (auto* o = roster.animators[i]->Bone(controller->bones[b])) bones[i].push_back({o, static_cast<int>(b)});
    }
  }
  engine::anim::Pose a, b;
  double t = 0.0;
  for (auto _ : state) {
    t += kFrame;
    for (int i = 0; i < kCharacters; ++i) {
      a.Reset(controller->bones.size());
      if (i % 2 == 0) {
        run.Sample(static_cast<float>(t), a);
        b.Reset(controller->bones.size());
        fast.Sample(static_cast<float>(t * fast.length / run.length), b);
        a.BlendTowards(b, 0.5f);
      } else {
        idle.Sample(static_cast<float>(t), a);
      }
      for (const Target& target : bones[i]) {
        target.bone->SetLocalPosition(a.bones[target.index].offset);
        target.bone->SetLocalRotation(a.bones[target.index].rotation);
        target.bone->SetLocalScale(a.bones[target.index].scale);
      }
    }
    benchmark::DoNotOptimize(a.bones.data());
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
}
BENCHMARK(BM_BareSamplingRoster);

}  // namespace

BENCHMARK_MAIN();
