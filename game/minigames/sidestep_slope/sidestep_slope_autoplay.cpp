// The uphill dodge's autoplay: it holds the finger down to climb and steers with the drag, away
// from the rocks it can see rolling at it. Every look takes the rocks on screen, judges how each
// moves from where it was at the last look, plays a few headings forward for a second and a
// half and picks the one that stays clear while still climbing; the finger moves only after a
// person's reaction time.
#include <array>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/match_autoplay.h"
#include "game/minigames/sidestep_slope/sidestep_slope_manager.h"
#include "game/minigames/sidestep_slope/sidestep_slope_map.h"

namespace game {

using engine::input::PointerEvent;

namespace {

constexpr int kMaxSeen = 64;
constexpr float kBody = 0.45f;
// How late the finger follows a decision, about the mean of the waits below.
constexpr float kTurnReaction = 0.3f;

struct SeenRock {
  glm::vec3 at{0.0f};
  glm::vec3 velocity{0.0f, 0.0f, -8.0f};
  float radius = 0.0f;
  // Game time of the last look that saw it.
  double when = 0.0;
  bool seen = false;
};

// Headings as angles from straight uphill, degrees.
constexpr std::array<float, 9> kHeadings{-80.0f, -60.0f, -40.0f, -20.0f, 0.0f, 20.0f, 40.0f, 60.0f, 80.0f};

// The runner keeps its old heading for `react` seconds (the finger has not moved yet), then
// runs along `dir`.
float Clearance(const glm::vec3& from, const glm::vec3& old, const glm::vec3& dir, float speed, float react,
                const std::array<SeenRock, kMaxSeen>& rocks, int count) {
  float worst = 1e9f;
  for (int step = 1; step <= 15; ++step) {
    const float t = 0.1f * static_cast<float>(step);
    const glm::vec3 p = from + old * speed * std::min(t, react) + dir * speed * std::max(t - react, 0.0f);
    for (int i = 0; i < count; ++i) {
      const SeenRock& r = rocks[static_cast<std::size_t>(i)];
      if (!r.seen) continue;
      const glm::vec3 q = r.at + r.velocity * t;
      const float gap = glm::length(glm::vec2(p.x - q.x, p.z - q.z)) - r.radius - kBody;
      // Near misses count more the sooner they come.
      worst = std::min(worst, gap + 0.15f * t);
    }
  }
  return worst;
}

engine::time::Routine Play(AutoplayFinger finger) {
  engine::input::Pointer* pointer = finger.pointer;
  glm::vec2 held = finger.start + glm::vec2(0.0f, 120.0f);
  pointer->Push({PointerEvent::Kind::Move, held});
  std::array<SeenRock, kMaxSeen> rocks{};
  float heading = 0.0f;
  engine::core::Random random(finger.diceSeed);
  constexpr float kLook = 0.1f;
  while (!finger.over()) {
    auto* m = dynamic_cast<SidestepSlope_Manager*>(finger.manager.get());
    const Character* player = m != nullptr ? m->character(0) : nullptr;
    // The view the player sees: the follow rig's camera (also without a window).
    const engine::render::Camera* cam = camFollower::ins() != nullptr
                                            ? camFollower::ins()->object().GetComponent<engine::render::Camera>()
                                            : nullptr;
    if (m == nullptr || player == nullptr || cam == nullptr || !m->sidestepSlope_Map) {
      co_await engine::time::WaitSeconds(kLook);
      continue;
    }
    // What is on screen now.
    const double now = engine::runtime::ClockOf(*m).gameTime();
    const glm::vec2 screen = cam->pixelSize();
    const auto& pool = m->sidestepSlope_Map->listRocks;
    const int count = std::min(static_cast<int>(pool.size()), kMaxSeen);
    for (int i = 0; i < count; ++i) {
      SeenRock& r = rocks[static_cast<std::size_t>(i)];
      const SidestepSlope_Rock* rock = pool[static_cast<std::size_t>(i)].get();
      bool visible = rock != nullptr && rock->object().activeInHierarchy();
      glm::vec3 at(0.0f);
      if (visible) {
        at = rock->object().position();
        const glm::vec3 s = cam->WorldToScreenPoint(at);
        visible = s.z > 0.0f && s.x > -40.0f && s.x < screen.x + 40.0f && s.y > -40.0f && s.y < screen.y + 40.0f;
      }
      if (!visible) {
        r.seen = false;
        continue;
      }
      if (r.seen && now - r.when > 1e-3) r.velocity = (at - r.at) / static_cast<float>(now - r.when);
      r.at = at;
      r.when = now;
      const auto* body = rock->object().GetComponent<engine::physics::SphereCollider>();
      r.radius = (body != nullptr ? body->radius() : 1.0f) * rock->object().lossyScale().x;
      r.seen = true;
    }
    if (player->isFinish) break;
    if (!player->isAlive) {
      // Off the screen while the revive is offered and the popup wants its taps; back on after.
      pointer->Push({PointerEvent::Kind::Up, held});
      while (!finger.over() && !player->isAlive) co_await engine::time::WaitSeconds(kLook);
      if (finger.over()) co_return;
      co_await engine::time::WaitSeconds(random.Range(0.2f, 0.35f));
      pointer->Push({PointerEvent::Kind::Down, finger.start});
      co_await engine::time::WaitNextFrame{};
      pointer->Push({PointerEvent::Kind::Move, held});
      for (auto& r : rocks) r.seen = false;
      continue;
    }
    {
      const glm::vec3 at = player->object().position();
      const glm::vec3 old{std::sin(glm::radians(heading)), 0.0f, std::cos(glm::radians(heading))};
      float best = -1e9f;
      float pick = heading;
      for (float a : kHeadings) {
        const glm::vec3 dir{std::sin(glm::radians(a)), 0.0f, std::cos(glm::radians(a))};
        // Any change comes a reaction time late; keeping the heading comes at once.
        const float react = a == heading ? 0.0f : kTurnReaction;
        const float clear = std::min(Clearance(at, old, dir, m->speedChar, react, rocks, count), 1.2f);
        const float endX = at.x + old.x * m->speedChar * react + dir.x * m->speedChar * (1.0f - react);
        float score = 4.0f * clear + 0.8f * dir.z - 0.004f * std::fabs(a - heading);
        if (std::fabs(endX) > m->halfWidth - 1.2f) score -= 3.0f;
        if (score > best) {
          best = score;
          pick = a;
        }
      }
      if (pick != heading) {
        // A person's reaction before the finger follows.
        co_await engine::time::WaitSeconds(random.Range(0.2f, 0.35f));
        if (finger.over()) break;
        heading = pick;
        held = finger.start + 120.0f * glm::vec2(std::sin(glm::radians(heading)), std::cos(glm::radians(heading)));
        pointer->Push({PointerEvent::Kind::Move, held});
      }
    }
    co_await engine::time::WaitSeconds(kLook);
  }
  pointer->Push({PointerEvent::Kind::Up, held});
}

}  // namespace

AutoplayPolicy SidestepSlope_Manager::autoplayPolicy() const { return &Play; }

}  // namespace game
