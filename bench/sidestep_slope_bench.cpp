// What the uphill dodge's rocks cost per physics step on the hardest shipped slope (the one that
// keeps the most rocks in flight), with its pool full, beside Bullet alone stepping the same world:
//   engine  the match's world as the game builds it (ramp, walls, summit, the thrower with its
//           rocks and their lethal volumes), one physics step with the thrower's throws, speed
//           holds, shrinks and returns to the pool;
//   bare    the same ramp, walls and summit and as many spheres of the same sizes in a bare
//           Bullet world, each step forcing each sphere's speed down the slope and sending one
//           that left the bottom back to the top, as the thrower does.
// Printed last: engine over bare.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "engine/tween/tween_system.h"
#include "game/minigames/sidestep_slope/sidestep_slope_data.h"
#include "game/minigames/sidestep_slope/sidestep_slope_manager.h"
#include "game/minigames/sidestep_slope/sidestep_slope_map.h"

namespace {

constexpr float kStep = 0.02f;

// The slope that keeps the most rocks rolling: the longest climb over the shortest period.
const game::SidestepSlope_Data& Hardest() {
  static const game::SidestepSlope_Data slope = [] {
    std::vector<game::SidestepSlope_Data> all = game::LoadSidestepSlopes(game::SidestepSlopeMapsDir());
    game::SidestepSlope_Data best;
    float most = -1.0f;
    for (auto& s : all) {
      const float inFlight = (s.length + 10.0f) / s.periodThrow;
      if (inFlight > most) {
        most = inFlight;
        best = s;
      }
    }
    return best;
  }();
  return slope;
}

// The match's world with the hardest slope, run until the pool has stopped growing: every rock
// made is in flight or just back.
struct EngineWorld {
  engine::runtime::Harness harness{3};
  engine::tween::TweenSystem tweens{harness.engine()};
  engine::physics::PhysicsWorld physics{harness.engine()};
  std::unique_ptr<engine::nav::Navigation> navigation;
  game::SidestepSlope_Map* map = nullptr;

  EngineWorld() {
    const game::SidestepSlope_Data& d = Hardest();
    engine::nav::NavMeshSettings nav;
    nav.agentRadius = 0.35f;
    nav.agentHeight = 1.2f;
    navigation = std::make_unique<engine::nav::Navigation>(harness.engine(), nav);
    harness.LoadScene("slope", [&](engine::core::World& w) {
      engine::core::Object& root = w.Instantiate(game::SidestepSlopeTemplate(d));
      // The rocks alone: no roster.
      root.GetComponent<game::SidestepSlope_Manager>()->maxCharacter = 1;
      map = root.GetComponentInChildren<game::SidestepSlope_Map>();
    });
    harness.AdvanceGame((d.waypoints.back() + 20.0f) / -d.velocityZMin + 4.0f);
  }
};

void Engine(benchmark::State& state) {
  EngineWorld w;
  double inFlight = 0.0;
  for (auto _ : state) {
    w.harness.StepPhysics(1);
    inFlight += w.map->activeRocks();
  }
  state.counters["pool"] = static_cast<double>(w.map->listRocks.size());
  state.counters["inFlight"] = benchmark::Counter(inFlight, benchmark::Counter::kAvgIterations);
}

struct Bare {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> rocks;
  btVector3 top;
  float bottom = 7.5f;
  float speedZ = -8.0f;
  engine::core::Random random{5};

  ~Bare() {
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  void Still(const btVector3& half, const btTransform& t) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(t);
    o->setFriction(0.8f);
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    objects.push_back(std::move(o));
  }

  void Throw(btRigidBody& b) {
    b.setWorldTransform(btTransform(btQuaternion::getIdentity(), top));
    b.setLinearVelocity(btVector3(random.Range(-4.0f, 6.0f), random.Range(-5.0f, 5.0f), random.Range(5.0f, 10.0f)));
    b.setAngularVelocity(btVector3(random.Range(-5.0f, 5.0f), 0.0f, random.Range(-5.0f, 5.0f)));
    b.activate();
  }

  Bare(const game::SidestepSlope_Data& d, int count) {
    world.setGravity(btVector3(0, -9.81f, 0));
    const float rad = glm::radians(d.angle);
    const float zLow = game::kSidestepStartZ - 8.0f;
    const float zHigh = game::kSidestepStartZ + std::max(d.length, d.waypoints.back()) + 12.0f;
    const float zMid = 0.5f * (zLow + zHigh);
    const float along = (zHigh - zLow) / std::cos(rad);
    const btQuaternion tilt(btVector3(1, 0, 0), -rad);
    const btVector3 up = btMatrix3x3(tilt) * btVector3(0, 1, 0);
    const btVector3 mid(0.0f, d.HeightAt(zMid), zMid);
    Still(btVector3(0.5f * d.width + 1.0f, 1.0f, 0.5f * along), btTransform(tilt, mid - up));
    for (float side : {-1.0f, 1.0f}) {
      const btVector3 right(side * (0.5f * d.width + 0.45f), 0.0f, 0.0f);
      Still(btVector3(0.45f, 0.45f, 0.5f * along), btTransform(tilt, mid + right + up * 0.45f));
    }
    Still(btVector3(0.5f * d.width + 1.0f, 2.0f, 0.5f),
          btTransform(btQuaternion::getIdentity(), btVector3(0.0f, d.HeightAt(zHigh) + 1.0f, zHigh + 0.5f)));
    const glm::vec3 throwAt = d.Waypoint(d.waypoints.size() - 2);
    top = btVector3(0.0f, throwAt.y + 5.0f, throwAt.z);
    bottom = d.minPositionZ_Disable;
    speedZ = d.velocityZMin;
    for (int i = 0; i < count; ++i) {
      const float r = d.rocks[static_cast<std::size_t>(i) % d.rocks.size()].radius;
      shapes.push_back(std::make_unique<btSphereShape>(r));
      const float mass = 40.0f * r * r * r;
      btVector3 inertia;
      shapes.back()->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
      info.m_friction = 0.9f;
      info.m_linearDamping = d.rockDrag * kStep / (1.0f + d.rockDrag * kStep);
      auto body = std::make_unique<btRigidBody>(info);
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get());
      rocks.push_back(body.get());
      // Spread down the slope, as a full pool is.
      Throw(*body);
      const float z = zHigh - 12.0f - (zHigh - 12.0f - bottom) * (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, d.HeightAt(z) + r + 0.05f, z)));
      objects.push_back(std::move(body));
    }
  }

  void Step() {
    for (btRigidBody* b : rocks) {
      if (b->getWorldTransform().getOrigin().z() < bottom) {
        Throw(*b);
        continue;
      }
      btVector3 v = b->getLinearVelocity();
      v.setZ(speedZ);
      b->setLinearVelocity(v);
    }
    world.stepSimulation(kStep, 0);
  }
};

// As many spheres as the game's own run keeps in flight on this slope, counted once.
int InFlight() {
  static const int n = [] {
    EngineWorld w;
    double sum = 0.0;
    for (int i = 0; i < 200; ++i) {
      w.harness.StepPhysics(1);
      sum += w.map->activeRocks();
    }
    return std::max(1, static_cast<int>(std::lround(sum / 200.0)));
  }();
  return n;
}

void BareStep(benchmark::State& state) {
  Bare bare(Hardest(), InFlight());
  for (int i = 0; i < 500; ++i) bare.Step();  // settled into rolling, as the engine's run is
  for (auto _ : state) bare.Step();
  state.counters["rocks"] = static_cast<double>(bare.rocks.size());
}

BENCHMARK(Engine)->Name("SidestepSlopeRocks/engine")->Unit(benchmark::kMicrosecond)->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BareStep)->Name("SidestepSlopeRocks/bare")->Unit(benchmark::kMicrosecond)->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  engine::platform::log::SetStderrLevel(engine::platform::LogLevel::Error);
  bench_support::RatioReporter reporter;
  return bench_support::RunWith(reporter, argc, argv);
}
