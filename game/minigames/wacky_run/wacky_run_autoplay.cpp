// The race played by the autoplay as a careful person plays it: hold to run, let go to wait.
//
// Ten times a second it looks at the stretch of its lane in front of it, as it is on screen:
// every lethal part of a hazard (where it is, and where it is heading from how it moved since
// the last look) and the floor under the next few steps. It asks two questions for the next
// 0.9 s: does running meet a lethal part or a hole, and does standing still? It runs when
// running is safe, waits when only waiting is, and otherwise does whichever meets trouble
// later. What it decides reaches the finger a reaction time (0.2 s) after the look, so a
// hazard that moves faster than a person reacts still catches it.
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/match/character.h"
#include "game/match/colliders.h"
#include "game/match/match_autoplay.h"
#include "game/minigames/wacky_run/wacky_run_manager.h"

namespace game {

namespace {

using engine::input::PointerEvent;

constexpr double kLookEvery = 0.1;
constexpr double kReaction = 0.2;
constexpr float kHorizon = 1.4f;
// The body's half width and a person's safety margin round a lethal part.
constexpr float kMargin = 0.55f;
constexpr float kBodyHeight = 1.6f;

struct Bounds {
  glm::vec3 min{0.0f}, max{0.0f};
  glm::vec3 centre() const { return (min + max) * 0.5f; }
};

// The world-space box round a collider's shape, as drawn on screen.
Bounds WorldBounds(const engine::physics::Collider& c) {
  const engine::physics::ShapeDesc d = c.Describe();
  glm::vec3 half = d.size * 0.5f;
  if (d.kind == engine::physics::ShapeKind::Sphere) half = glm::vec3(d.radius);
  if (d.kind == engine::physics::ShapeKind::Capsule) {
    half = glm::vec3(d.radius);
    half[d.axis] = std::max(d.radius, d.height * 0.5f);
  }
  const glm::mat4& m = c.object().localToWorld();
  Bounds b{glm::vec3(1e30f), glm::vec3(-1e30f)};
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner =
        c.center() + glm::vec3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
    b.min = glm::min(b.min, w);
    b.max = glm::max(b.max, w);
  }
  return b;
}

struct SeenHazard {
  Bounds box;
  glm::vec3 velocity{0.0f};
  glm::vec3 acceleration{0.0f};
  // Where its centre has been seen to turn back, per axis (none yet: -/+ a large number).
  glm::vec3 lo{-1e30f}, hi{1e30f};

  // The space the box may take `t` seconds on: moving on as it moves, turned back at the ends of
  // the travel seen; a part seen travelling that rests now (a pounder waiting up high) may set
  // off at any moment, so all of its travel counts.
  Bounds At(float t) const {
    Bounds out = box;
    const glm::vec3 c = box.centre();
    for (int a = 0; a < 3; ++a) {
      const bool travels = hi[a] - lo[a] > 0.2f && hi[a] < 1e29f && lo[a] > -1e29f;
      if (travels && std::fabs(velocity[a]) < 0.3f) {
        out.min[a] += std::min(0.0f, lo[a] - c[a]);
        out.max[a] += std::max(0.0f, hi[a] - c[a]);
        continue;
      }
      float p = c[a] + velocity[a] * t + 0.5f * acceleration[a] * t * t;
      if (hi[a] - lo[a] > 0.2f) {
        for (int k = 0; k < 4 && (p < lo[a] || p > hi[a]); ++k) p = p > hi[a] ? 2.0f * hi[a] - p : 2.0f * lo[a] - p;
      }
      out.min[a] += p - c[a];
      out.max[a] += p - c[a];
    }
    return out;
  }
};

struct Track {
  glm::vec3 last{0.0f}, lo{-1e30f}, hi{1e30f};
  glm::vec3 velocity{0.0f};
  bool moving = false;
};

// The first moment within the horizon at which the runner meets a lethal part or steps where no
// floor holds it, when it keeps its present pace (`now`, running or not) for the reaction time
// and then runs (`run`) or waits; past the horizon when nothing is met.
// The floor under a point `t` seconds on, as seen: none where nothing holds a runner. A plank
// on the water seen sinking goes on sinking.
class Floor {
 public:
  Floor(const engine::physics::PhysicsWorld* physics, const engine::core::Object* self)
      : physics_(physics), self_(self) {}

  void Look(double now) {
    if (now == now_) return;
    now_ = now;
    before_ = std::move(seen_);
    seen_.clear();
  }

  std::optional<float> HeightAt(const glm::vec3& q, float t) {
    if (physics_ == nullptr) return q.y;
    const auto hit = physics_->Raycast(q + glm::vec3(0.0f, 1.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 2.5f,
                                       engine::physics::kAllLayers, self_);
    if (!hit) return std::nullopt;
    if (hit->rigidbody() == nullptr) return hit->point.y;
    const float y = hit->collider->object().position().y;
    seen_[hit->collider] = y;
    float vy = 0.0f;
    if (auto it = before_.find(hit->collider); it != before_.end())
      vy = (y - it->second) / static_cast<float>(kLookEvery);
    return hit->point.y + std::min(vy, 0.0f) * t;
  }

 private:
  const engine::physics::PhysicsWorld* physics_;
  const engine::core::Object* self_;
  double now_ = -1.0;
  std::map<const engine::physics::Collider*, float> seen_, before_;
};

float FirstTrouble(const std::vector<SeenHazard>& lethal, Floor& floor, const glm::vec3& at, float speed, bool now,
                   bool run) {
  for (float t = 0.0f; t <= kHorizon + 1e-4f; t += 0.1f) {
    const float early = std::min(t, static_cast<float>(kReaction));
    const float ran = (now ? early : 0.0f) + (run ? t - early : 0.0f);
    const glm::vec3 q = at + glm::vec3(0.0f, 0.0f, speed * ran);
    for (const SeenHazard& s : lethal) {
      const Bounds b = s.At(t);
      const glm::vec3 lo = b.min, hi = b.max;
      if (q.x < lo.x - kMargin || q.x > hi.x + kMargin || q.z < lo.z - kMargin || q.z > hi.z + kMargin) continue;
      if (hi.y < q.y + 0.05f || lo.y > q.y + kBodyHeight) continue;
      return t;
    }
    const std::optional<float> ground = floor.HeightAt(q, t);
    if (!ground || *ground < at.y - 0.35f) return t;
  }
  return kHorizon + 1.0f;
}

engine::time::Routine PlayWackyRun(AutoplayFinger f) {
  auto* pointer = f.pointer;
  bool held = true;  // the start press is still down
  std::map<const Collider_KillChar*, Track> seen;
  // Decisions waiting for the reaction time: when they apply, and whether to hold.
  std::vector<std::pair<double, bool>> pending;
  double now = 0.0;
  Character* runner = f.manager ? f.manager->character(0) : nullptr;
  Floor floor(f.world->Service<engine::physics::PhysicsWorld>(), runner != nullptr ? &runner->object() : nullptr);
  while (!f.over()) {
    co_await engine::time::WaitSeconds(kLookEvery);
    now += kLookEvery;
    if (f.over()) break;
    Minigame_Manager* m = f.manager.get();
    Character* me = m->character(0);
    if (me == nullptr) break;
    if (!me->isAlive || me->isFinish) {
      // Nothing to steer while down or over the line: the finger rests.
      pending.clear();
      if (held) pointer->Push({PointerEvent::Kind::Up, f.start});
      held = false;
      continue;
    }
    std::vector<Collider_KillChar*> kills;
    m->object().GetComponentsInChildren(kills);
    const glm::vec3 at = me->object().position();
    std::vector<SeenHazard> lethal;
    for (Collider_KillChar* k : kills) {
      // Switched-off parts count too: a pounder up high or a mine in its hatch is out of the
      // body's way by its height, and one on its way down is seen coming.
      if (!k->collider) continue;
      SeenHazard s;
      s.box = WorldBounds(*k->collider);
      // Only what is on screen ahead of and round the runner.
      if (s.box.max.z < at.z - 1.5f || s.box.min.z > at.z + 8.0f) continue;
      const glm::vec3 c = s.box.centre();
      auto it = seen.find(k);
      if (it == seen.end()) {
        Track t;
        t.last = c;
        seen[k] = t;
      } else {
        s.velocity = (c - it->second.last) / static_cast<float>(kLookEvery);
        Track& tr = it->second;
        if (tr.moving) {
          s.acceleration = (s.velocity - tr.velocity) / static_cast<float>(kLookEvery);
          // A turn seen on an axis marks that end of the part's travel.
          for (int a = 0; a < 3; ++a) {
            if (tr.velocity[a] < -0.3f && s.velocity[a] > 0.3f) tr.lo[a] = std::min(tr.last[a], c[a]);
            if (tr.velocity[a] > 0.3f && s.velocity[a] < -0.3f) tr.hi[a] = std::max(tr.last[a], c[a]);
          }
        }
        tr.velocity = s.velocity;
        tr.moving = true;
        tr.last = c;
        s.lo = tr.lo;
        s.hi = tr.hi;
      }
      lethal.push_back(s);
    }
    floor.Look(now);
    const float speed = me->speed * (me->isBooster ? 1.5f : 1.0f);
    // What the finger does until a new decision lands: the last one still waiting, or the present.
    const bool going = pending.empty() ? held : pending.back().second;
    const float running = FirstTrouble(lethal, floor, at, speed, going, true);
    const float waiting = FirstTrouble(lethal, floor, at, speed, going, false);
    const bool run = running > kHorizon || running >= waiting;
    pending.emplace_back(now + kReaction, run);
    while (!pending.empty() && pending.front().first <= now + 1e-6) {
      const bool want = pending.front().second;
      pending.erase(pending.begin());
      if (want && !held) pointer->Push({PointerEvent::Kind::Down, f.start});
      if (!want && held) pointer->Push({PointerEvent::Kind::Up, f.start});
      held = want;
    }
  }
  if (held) pointer->Push({PointerEvent::Kind::Up, f.start});
}

}  // namespace

AutoplayPolicy WackyRun_Manager::autoplayPolicy() const { return &PlayWackyRun; }

}  // namespace game
