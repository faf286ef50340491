// The hall's autoplay: a look at the screen every human moment, then a drag along the best way
// to run. A way earns points for where it leads: far from every boss in view (where each will
// be by then, judged from how it moved between two looks), not into a wall or a pillar, and not
// into a corner, where a boss would have the player trapped. With no boss close it lets go and
// stands, as a person catching their breath does. It sees only what the camera shows: the
// bosses and the player on the screen, and the hall's floor, walls and pillars.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "game/match/character.h"
#include "game/match/match_autoplay.h"
#include "game/minigames/ghost_chaser/ghost_chaser_boss.h"
#include "game/minigames/ghost_chaser/ghost_chaser_manager.h"

namespace game {

namespace {

using engine::input::PointerEvent;

constexpr int kHeadings = 24;
constexpr float kDragPixels = 120.0f;
// How far ahead a way is played forward, in steps of kTick seconds.
constexpr float kForesee = 1.6f;
constexpr float kTick = 0.1f;
// Closer than this to a boss is where its slam lands; further than kCalm, nobody hurries.
constexpr float kDanger = 3.4f;
constexpr float kCalm = 7.5f;
// The least a person expects a boss to walk, even one seen standing (it walks on after a slam).
constexpr float kBossWalk = 3.0f;

bool OnScreen(const engine::render::Camera& cam, const glm::vec3& p) {
  const glm::vec3 s = cam.WorldToScreenPoint(p);
  const glm::vec2 size = cam.pixelSize();
  return s.z > 0.0f && s.x >= 0.0f && s.y >= 0.0f && s.x <= size.x && s.y <= size.y;
}

struct Memory {
  std::vector<glm::vec2> seenAt;
  std::vector<bool> seen;
  double seenTime = -1.0;
  // The bosses in view: where each is and how fast it was seen to walk.
  std::vector<glm::vec3> threats;
};

// Where a run along `u` from `p` leaves the player after `dt`: the walls and pillars stop it, as
// they would stop the character.
glm::vec2 RunStep(const GhostChaser_Manager& m, glm::vec2 p, const glm::vec2& u, float run) {
  glm::vec2 next = p + u * run;
  next.x = std::clamp(next.x, -m.hallHalf.x + 0.5f, m.hallHalf.x - 0.5f);
  next.y = std::clamp(next.y, -m.hallHalf.y + 0.5f, m.hallHalf.y - 0.5f);
  for (const glm::vec4& r : m.pillarRects) {
    if (std::abs(next.x - r.x) <= r.z + 0.4f && std::abs(next.y - r.y) <= r.w + 0.4f) return p;
  }
  return next;
}

// The way to run (unit, floor x and z), or none to stand. Each way is played forward for a
// moment: the player running along it (stopped by walls and pillars), every boss in view
// walking straight at the player at the speed it was seen to walk. The way whose closest call
// stays furthest from any boss wins; open floor breaks ties, so a corner is never the refuge.
std::optional<glm::vec2> ChooseHeading(const GhostChaser_Manager& m, const engine::render::Camera& cam, const glm::vec2& current,
                                       Memory& memory, double now) {
  const Character* player = m.character(0);
  if (player == nullptr || !player->isAlive) return std::nullopt;
  const glm::vec3 p3 = player->object().position();
  const glm::vec2 p(p3.x, p3.z);
  const auto n = m.boss.size();
  memory.seenAt.resize(n);
  memory.seen.resize(n, false);
  memory.threats.clear();
  const double dt = memory.seenTime >= 0.0 ? now - memory.seenTime : 0.0;
  float nearest = 1e9f;
  for (std::size_t i = 0; i < n; ++i) {
    const GhostChaser_BossManager* b = m.boss[i].get();
    if (b == nullptr) continue;
    const glm::vec3 q3 = b->object().position();
    const glm::vec2 q(q3.x, q3.z);
    const bool visible = OnScreen(cam, q3 + glm::vec3(0.0f, 1.6f, 0.0f));
    float speed = kBossWalk;
    if (visible && memory.seen[i] && dt > 1e-3) speed = std::max(kBossWalk, glm::distance(q, memory.seenAt[i]) / static_cast<float>(dt));
    memory.seenAt[i] = q;
    memory.seen[i] = visible;
    if (!visible) continue;
    memory.threats.emplace_back(q.x, q.y, std::min(speed, 8.0f));
    nearest = std::min(nearest, glm::distance(p, q));
  }
  memory.seenTime = now;
  if (memory.threats.empty() || nearest > kCalm) return std::nullopt;

  const float speed = player->speed;
  auto play = [&](const glm::vec2& u, bool moving) {
    glm::vec2 at = p;
    float closest = 1e9f;
    std::array<glm::vec2, 4> bosses{};
    const std::size_t count = std::min<std::size_t>(memory.threats.size(), bosses.size());
    for (std::size_t i = 0; i < count; ++i) bosses[i] = glm::vec2(memory.threats[i].x, memory.threats[i].y);
    for (float t = 0.0f; t < kForesee; t += kTick) {
      if (moving) at = RunStep(m, at, u, speed * kTick);
      for (std::size_t i = 0; i < count; ++i) {
        const glm::vec2 d = at - bosses[i];
        const float len = glm::length(d);
        if (len > 1e-3f) bosses[i] += d / len * std::min(len, memory.threats[i].z * kTick);
        closest = std::min(closest, glm::distance(at, bosses[i]));
      }
    }
    const float edge = std::min(m.hallHalf.x - std::abs(at.x), m.hallHalf.y - std::abs(at.y));
    return std::min(closest, kCalm) + 0.25f * std::min(edge, 4.0f);
  };
  glm::vec2 best = current;
  float bestScore = -1e30f;
  for (int k = 0; k < kHeadings; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(kHeadings);
    const glm::vec2 u(std::cos(a), std::sin(a));
    const float s = play(u, true) + 0.2f * glm::dot(u, current);
    if (s > bestScore) {
      bestScore = s;
      best = u;
    }
  }
  // Standing still is a choice too, while no boss is near and it is as good as any run.
  if (nearest > kDanger + 2.0f && play(best, false) >= bestScore - 0.1f) return std::nullopt;
  return best;
}

}  // namespace

AutoplayPolicy GhostChaser_Manager::autoplayPolicy() const { return &GhostChaserAutoplay; }

engine::time::Routine GhostChaserAutoplay(AutoplayFinger finger) {
  std::uint32_t seed = static_cast<std::uint32_t>(finger.diceSeed % (1u << 30)) + 1;
  auto delay = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return 0.2 + 0.15 * static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
  };
  glm::vec2 held = finger.start;
  glm::vec2 heading(0.0f, 1.0f);
  // The start press is still down: it comes off until there is a reason to run.
  finger.pointer->Push({PointerEvent::Kind::Up, held});
  bool down = false;
  Memory memory;
  while (!finger.over()) {
    std::optional<glm::vec2> next;
    if (auto* m = dynamic_cast<GhostChaser_Manager*>(finger.manager.get())) {
      const engine::render::Camera* cam = engine::render::Camera::Main(*finger.world);
      // Without a renderer no camera is registered; the rig's camera still knows what it shows.
      if (cam == nullptr) cam = finger.world->FindComponent<engine::render::Camera>();
      if (cam != nullptr) next = ChooseHeading(*m, *cam, heading, memory, engine::runtime::ClockOf(*m).gameTime());
    }
    // A person reacts a moment after seeing.
    co_await engine::time::WaitSeconds(delay());
    if (finger.over()) break;
    if (!next) {
      if (down) {
        finger.pointer->Push({PointerEvent::Kind::Up, held});
        down = false;
      }
      continue;
    }
    heading = *next;
    if (!down) {
      held = finger.start;
      finger.pointer->Push({PointerEvent::Kind::Down, held});
      down = true;
      co_await engine::time::WaitNextFrame{};
      if (finger.over()) break;
    }
    held = finger.start + heading * kDragPixels;
    finger.pointer->Push({PointerEvent::Kind::Move, held});
  }
  if (down) finger.pointer->Push({PointerEvent::Kind::Up, held});
}

}  // namespace game
