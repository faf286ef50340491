// The cost of the cook's hand IK for one frame: both hands pressed on the board (the solver's
// per-frame work at its heaviest: two interactions held, each limb solved with its hand's pose,
// the bones written through the scene's transforms) against the bare maths it cannot avoid, the
// same two-bone solves on plain glm vectors and quaternions. The clip's reset of the arm is done
// by hand in both, so only the solve is timed. Reported per frame (both hands).
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/reach_solver.h"
#include "engine/core/world.h"
#include "engine/runtime/harness.h"
#include "game/minigames/cutting_board/cutting_board_boss.h"
#include "game/minigames/cutting_board/cutting_board_cook.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Cook {
  engine::runtime::Harness harness;
  engine::anim::ReachSolver* solver = nullptr;
  struct Arm {
    engine::core::Object *upper, *lower, *end;
    glm::quat upperRest, lowerRest, endRest;
    engine::core::Object* pose;
  };
  std::vector<Arm> arms;

  Cook() {
    harness.LoadScene("bench", [this](engine::core::World& world) {
      engine::core::Object& model = world.Instantiate(game::cutting_board::CookTemplate(game::Game9_BossController::Tallma));
      model.SetPosition({0.0f, game::cutting_board::kCookY, game::cutting_board::kCookZ});
      model.SetLocalScale(glm::vec3(game::Game9_BossController::kModelScale));
      solver = model.GetComponent<engine::anim::ReachSolver>();
      // The animator would reset the arms each frame; here the benchmark does.
      if (auto* a = model.GetComponent<engine::anim::Animator>()) a->SetEnabled(false);
      for (const auto& [name, x] : {std::pair{"LeftHand", 3.0f}, std::pair{"RightHand", -3.0f}}) {
        engine::core::Object& area = world.CreateObject(std::string("Area_") + name);
        area.SetPosition({x, game::cutting_board::kBoardTop, -1.5f});
        auto& io = area.AddComponent<engine::anim::InteractionObject>();
        io.events.push_back({{}, {}, true});
        engine::core::Object& pose = world.CreateObject("Pose", &area);
        pose.AddComponent<engine::anim::InteractionTarget>().effector = name;
        game::cutting_board::PlaceHandPose(pose, game::Game9_BossController::Tallma, x > 0.0f);
        const int e = solver->FindEffector(name);
        const auto* eff = solver->effector(e);
        arms.push_back({eff->upper.get(), eff->lower.get(), eff->end.get(), eff->upper->localRotation(),
                        eff->lower->localRotation(), eff->end->localRotation(), &pose});
        solver->interactionSpeed = 100.0f;
        solver->StartInteraction(e, io);
      }
    });
    harness.Step(3);  // both hands pressed on their areas, held
  }
  void ResetArms() {
    for (const Arm& a : arms) {
      a.upper->SetLocalRotation(a.upperRest);
      a.lower->SetLocalRotation(a.lowerRest);
      a.end->SetLocalRotation(a.endRest);
    }
  }
};

void BM_CookHandsIK(benchmark::State& state) {
  Cook cook;
  for (auto _ : state) {
    cook.ResetArms();
    cook.solver->Solve(kFrame);
  }
  state.counters["hand_error_mm"] =
      1000.0 * glm::distance(cook.arms[0].end->position(), cook.arms[0].pose->position());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CookHandsIK);

// Only the arms' reset, to subtract from both.
void BM_CookArmsResetOnly(benchmark::State& state) {
  Cook cook;
  for (auto _ : state) {
    cook.ResetArms();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CookArmsResetOnly);

glm::quat FromTo(const glm::vec3& u, const glm::vec3& v) {
  const glm::vec3 a = glm::normalize(u), b = glm::normalize(v);
  const float d = glm::dot(a, b);
  const glm::vec3 c = glm::cross(a, b);
  return glm::normalize(glm::quat(1.0f + d, c.x, c.y, c.z));
}

// The same solves on plain values: shoulder, elbow and hand positions and world rotations in,
// the two turned rotations and the hand's pose out, per hand.
void BM_BareTwoBoneMath(benchmark::State& state) {
  Cook cook;
  struct Plain {
    glm::vec3 a, b, c, t, pole;
    glm::quat ra, rb, rc, pose;
  };
  std::vector<Plain> plain;
  cook.ResetArms();
  for (const Cook::Arm& arm : cook.arms) {
    plain.push_back({arm.upper->position(), arm.lower->position(), arm.end->position(), arm.pose->position(),
                     glm::vec3(1.0f, 0.0f, 1.0f), arm.upper->rotation(), arm.lower->rotation(), arm.end->rotation(),
                     arm.pose->rotation()});
  }
  glm::quat out[3];
  for (auto _ : state) {
    for (const Plain& p : plain) {
      const float l1 = glm::length(p.b - p.a), l2 = glm::length(p.c - p.b);
      const glm::vec3 to = p.t - p.a;
      const glm::vec3 dir = glm::normalize(to);
      const float d = glm::clamp(glm::length(to), std::abs(l1 - l2) + 1e-4f, l1 + l2 - 1e-4f);
      const glm::vec3 bend = glm::normalize(p.pole - dir * glm::dot(p.pole, dir));
      const float cosA = glm::clamp((l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d), -1.0f, 1.0f);
      const glm::vec3 middle = p.a + l1 * (dir * cosA + bend * std::sqrt(1.0f - cosA * cosA));
      const glm::quat turnA = FromTo(p.b - p.a, middle - p.a);
      out[0] = glm::normalize(turnA * p.ra);
      const glm::vec3 c2 = p.a + turnA * (p.c - p.a);
      out[1] = glm::normalize(FromTo(c2 - middle, p.a + dir * d - middle) * turnA * p.rb);
      out[2] = glm::normalize(p.pose);
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareTwoBoneMath);

}  // namespace

BENCHMARK_MAIN();
