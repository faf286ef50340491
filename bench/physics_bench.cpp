// One physics step of a match-sized world: 10 character capsules (radius 2, height 6) run at
// 60 units/s by transform writes, 200 still boxes (the floor among them) and 50 trigger volumes,
// plus one 2-unit ground ray per character. The same world is stepped through the engine layer
// and through Bullet directly, with the same Bullet settings, and the run ends with the ratio of
// the two times: the layer's own cost (transform sync, trigger pairing and delivery, ray
// filtering) on top of the library's.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/harness.h"

namespace {

// Times one physics step of the same scattered scene in two worlds. MakeLayout yields identical
// positions on each call, and both runs move the characters by RunDelta with a step number that
// starts at zero, so the inputs match. BM_Step_Engine fills a world with objects and components,
// and CountEnters tallies entries through a shared EnterCount. BM_Step_Bare drives a BareWorld,
// whose Step moves the bodies, simulates, reads positions back, compares touching trigger pairs
// with the last step's and casts the ground rays, in that order. Both report the same three
// counters, so the workloads can be compared as well as the times.
constexpr int kCharacters = 10;
constexpr int kBoxes = 200;  // the floor and 199 blocks
constexpr int kTriggers = 50;
constexpr float kSpeed = 60.0f;
constexpr float kStep = 0.02f;
constexpr float kRadius = 2.0f;
constexpr float kHeight = 6.0f;

struct Layout {
  std::vector<glm::vec3> blocks;    // 4 x 4 x 4, resting on the floor
  std::vector<glm::vec3> triggers;  // 6 x 6 x 6
  // Points at the feet, not capsule centres: both worlds raise the capsule by half its height, so
  // a start at y 0.05 puts the centre at 3.05.
  std::vector<glm::vec3> starts;
};

// Deterministic scatter over a 160 x 160 field in the middle of a 400 x 400 floor.
Layout MakeLayout() {
  Layout l;
  unsigned s = 12345;
  auto next = [&s] {
    // Unsigned arithmetic wraps by definition, so the sequence repeats on any platform with 32-bit
    // unsigned. The result spans 0 to 1 with both ends included.
    s = s * 1103515245u + 12345u;
    return static_cast<float>((s >> 8) & 0xFFFF) / 65535.0f;
  };
  // The three loops draw from one sequence, and braces fix the order as x before z. Changing one
  // count therefore shifts the positions drawn after it.
  for (int i = 0; i < kBoxes - 1; ++i) l.blocks.push_back({next() * 160 - 80, 2.0f, next() * 160 - 80});
  for (int i = 0; i < kTriggers; ++i) l.triggers.push_back({next() * 160 - 80, 3.0f, next() * 160 - 80});
  for (int i = 0; i < kCharacters; ++i) l.starts.push_back({next() * 120 - 60, 0.05f, next() * 120 - 60});
  return l;
}

// Each character runs round a circle of its own (radius 24), crossing blocks and volumes.
glm::vec3 RunDelta(int character, long step) {
  // A step covers 60 * 0.02 = 1.2 units while the heading turns 0.05 radians, hence the radius 1.2
  // / 0.05 = 24. Adding the character index gives the runners different headings.
  const float a = static_cast<float>(step) * 0.05f + static_cast<float>(character);
  return glm::vec3(std::cos(a), 0.0f, std::sin(a)) * (kSpeed * kStep);
}

// ---------------------------------------------------------------------------------------------
// Through the engine layer

struct EnterCount {
  long count = 0;
};

// What a checkpoint or lethal volume does on entry, at its cheapest.
class CountEnters : public engine::core::Component {
 public:
  explicit CountEnters(EnterCount& n) : n_(n) {}
  void OnTriggerEnter(engine::core::Component&) override { ++n_.count; }

 private:
  EnterCount& n_;
};

void BM_Step_Engine(benchmark::State& state) {
  using namespace engine::physics;
  using engine::core::Object;
  const Layout l = MakeLayout();
  engine::runtime::Harness h;
  // Declared after the harness, so it is destroyed first, while the engine it was built on still
  // exists.
  PhysicsWorld physics(h.engine());
  auto enters = std::make_unique<EnterCount>();
  auto& w = h.world();
  Object& floor = w.CreateObject("floor");
  // The box is 1 unit thick, so a centre at -0.5 puts its top at y 0, where the blocks rest.
  floor.SetPosition({0, -0.5f, 0});
  floor.AddComponent<BoxCollider>(glm::vec3(400, 1, 400));
  for (const glm::vec3& p : l.blocks) {
    Object& o = w.CreateObject("block");
    o.SetPosition(p);
    o.AddComponent<BoxCollider>(glm::vec3(4.0f));
  }
  for (const glm::vec3& p : l.triggers) {
    Object& o = w.CreateObject("volume");
    o.SetPosition(p);
    o.AddComponent<BoxCollider>(glm::vec3(6.0f), glm::vec3(0.0f), true);
    o.AddComponent<CountEnters>(*enters);
  }
  std::vector<Object*> chars;
  for (const glm::vec3& p : l.starts) {
    Object& o = w.CreateObject("character");
    o.SetPosition(p);
    auto& b = o.AddComponent<Rigidbody>();
    b.SetFreezeRotation(true);
    o.AddComponent<CapsuleCollider>(kRadius, kHeight, glm::vec3(0, kHeight * 0.5f, 0));
    chars.push_back(&o);
  }
  long step = 0;
  int grounded = 0;
  for (auto _ : state) {
    // The moves come before the step, so the step works on the new positions.
    for (int i = 0; i < kCharacters; ++i) chars[i]->Translate(RunDelta(i, step), engine::core::Space::World);
    physics.Step(kStep);
    for (Object* c : chars) {
      // Starts 0.1 above the feet and reaches 1.9 below them, the same span as the ray in
      // BareWorld::Step.
      grounded += physics.Raycast(c->position() + glm::vec3(0, 0.1f, 0), {0, -1, 0}, 2.0f, kAllLayers, c) ? 1 : 0;
    }
    ++step;
  }
  benchmark::DoNotOptimize(grounded);
  // kAvgIterations divides by the iteration count, giving mean hits per step, at most 10. The
  // triggerPairs counter below is instead the state after the last step.
  state.counters["grounded"] = benchmark::Counter(grounded, benchmark::Counter::kAvgIterations);
  state.counters["triggerPairs"] = static_cast<double>(physics.triggerPairCount());
  state.counters["enters"] = benchmark::Counter(static_cast<double>(enters->count), benchmark::Counter::kAvgIterations);
}

// ---------------------------------------------------------------------------------------------
// Bullet alone: the same world, the same settings, the work the layer does written out by hand.

struct BareWorld {
  // Order matters in this group: the world keeps pointers to the four members above it, so they
  // must be built before it and destroyed after it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<btRigidBody*> chars;
  std::vector<glm::vec3> charPositions;  // what the game reads back
  // Pairs touching in the previous step, kept sorted for the binary search; empty at first, so
  // pairs touching in the first step count as entries.
  std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> pairs;
  std::vector<std::pair<const btCollisionObject*, const btCollisionObject*>> current;
  long enters = 0;

  ~BareWorld() {
    // The objects are declared after the world and so are freed before it. Bullet's world
    // destructor still walks its object list, so they must be taken out first.
    for (auto& o : objects) world.removeCollisionObject(o.get());
  }

  btCollisionObject& Still(btCollisionShape* shape, const glm::vec3& p, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Bullet skips sleeping objects when refreshing bounds and skips pairs in which both sides
    // sleep. Still boxes can sleep for good, while volumes stay awake so that they are tested even
    // against a sleeping body.
    o->forceActivationState(trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // Leaving the static group out of the mask keeps the 250 still objects from pairing with one
    // another, so a volume overlapping a block costs no narrow-phase work.
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    objects.push_back(std::move(o));
    return *objects.back();
  }

  explicit BareWorld(const Layout& l) {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bounds are refreshed for active objects only, which spares the sleeping boxes.
    world.setForceUpdateAllAabbs(false);
    // Bullet takes half extents: 200, 0.5, 200 is the 400 x 1 x 400 floor.
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(200, 0.5f, 200)));
    Still(shapes.back().get(), {0, -0.5f, 0}, false);
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(2, 2, 2)));
    for (const glm::vec3& p : l.blocks) Still(shapes.back().get(), p, false);
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(3, 3, 3)));
    for (const glm::vec3& p : l.triggers) Still(shapes.back().get(), p, true);
    // Bullet's capsule height leaves out the round caps: 6 - 2 * 2 = 2 for a total of 6.
    shapes.push_back(std::make_unique<btCapsuleShape>(kRadius, kHeight - 2 * kRadius));
    btVector3 inertia;
    shapes.back()->calculateLocalInertia(1.0f, inertia);
    for (const glm::vec3& p : l.starts) {
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shapes.back().get(), inertia);
      auto body = std::make_unique<btRigidBody>(info);
      body->setAngularFactor(btVector3(0, 0, 0));
      // Set before addRigidBody, which computes the body's first bounds from this transform.
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y + kHeight * 0.5f, p.z)));
      world.addRigidBody(body.get());
      chars.push_back(body.get());
      charPositions.push_back(p);
      objects.push_back(std::move(body));
    }
  }

  struct Ray final : btCollisionWorld::ClosestRayResultCallback {
    Ray(const btVector3& a, const btVector3& b, const btCollisionObject* self)
        : ClosestRayResultCallback(a, b), self(self) {}
    // Replaces Bullet's group and mask test altogether, so only the character itself and the
    // trigger volumes are passed over; blocks, floor and other characters can be hit.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o != self && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0;
    }
    const btCollisionObject* self;
  };

  int Step(long step) {
    for (int i = 0; i < kCharacters; ++i) {
      btRigidBody* b = chars[i];
      btTransform t = b->getWorldTransform();
      const glm::vec3 d = RunDelta(i, step);
      t.setOrigin(t.getOrigin() + btVector3(d.x, d.y, d.z));
      b->setWorldTransform(t);
      b->setInterpolationWorldTransform(t);
      // Writing a transform does not wake a sleeping body, and a sleeping one would not be
      // simulated.
      b->activate();
    }
    // Zero substeps makes Bullet advance once by exactly kStep, instead of cutting the time into
    // its default 1/60 s slices and carrying a remainder.
    world.stepSimulation(kStep, 0);
    for (int i = 0; i < kCharacters; ++i) {
      const btVector3& o = chars[i]->getWorldTransform().getOrigin();
      charPositions[i] = {o.x(), o.y() - kHeight * 0.5f, o.z()};
    }
    // Trigger pairs touching now, and which of them are new.
    current.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const bool trigger = ((m->getBody0()->getCollisionFlags() | m->getBody1()->getCollisionFlags()) &
                            btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
      if (!trigger) continue;
      bool touching = false;
      // A manifold can exist while the shapes are still apart, and its points may have a positive
      // distance, so one point at or below zero is needed to count as touching.
      for (int j = 0; j < m->getNumContacts() && !touching; ++j) touching = m->getContactPoint(j).getDistance() <= 0;
      if (touching)
        current.emplace_back(std::min(m->getBody0(), m->getBody1()), std::max(m->getBody0(), m->getBody1()));
    }
    // Pairs are stored lower address first, so A-B and B-A compare equal. Sorting brings
    // duplicates together for unique and gives the next step the order binary_search needs.
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    // Only pairs absent from the previous step add one: going from {A, B} to {B, C} counts C
    // alone, and A counts again if it later returns.
    for (const auto& p : current) enters += std::binary_search(pairs.begin(), pairs.end(), p) ? 0 : 1;
    // The swap keeps this step's pairs for the next comparison and reuses both buffers' storage.
    pairs.swap(current);
    int grounded = 0;
    for (int i = 0; i < kCharacters; ++i) {
      const glm::vec3& p = charPositions[i];
      const btVector3 from(p.x, p.y + 0.1f, p.z);
      const btVector3 to(p.x, p.y - 1.9f, p.z);
      Ray ray(from, to, chars[i]);
      world.rayTest(from, to, ray);
      grounded += ray.hasHit() ? 1 : 0;
    }
    return grounded;
  }
};

void BM_Step_Bare(benchmark::State& state) {
  BareWorld bare(MakeLayout());
  long step = 0;
  int grounded = 0;
  for (auto _ : state) grounded += bare.Step(step++);
  benchmark::DoNotOptimize(grounded);
  state.counters["grounded"] = benchmark::Counter(grounded, benchmark::Counter::kAvgIterations);
  state.counters["triggerPairs"] = static_cast<double>(bare.pairs.size());
  state.counters["enters"] = benchmark::Counter(static_cast<double>(bare.enters), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_Step_Engine)
    ->Name("PhysicsStep/engine")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Step_Bare)
    ->Name("PhysicsStep/bare")
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  bench_support::RatioReporter reporter;
  return bench_support::RunWith(reporter, argc, argv);
}
