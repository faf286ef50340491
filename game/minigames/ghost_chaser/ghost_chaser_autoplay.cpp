// The hall's autoplay: a look at the screen every human moment, then a drag along the best way
// to run. A way earns points for where it leads: far from every boss in view (where each will
// be by then, judged from how it moved between two looks), not into a wall or a pillar, and not
// into a corner, where a boss would have the player trapped. With no boss close it lets go and
// stands, as a person catching their breath does. It sees only what the camera shows: the
// bosses and the player on the screen, and the hall's floor, walls and pillars.
#include <algorithm>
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
// How far ahead a way is judged: about what the player runs between this look and the next.
constexpr float kLookAhead = 0.6f;
// Closer than this to a boss is where its slam lands; further than kCalm, nobody hurries.
constexpr float kDanger = 3.4f;
constexpr float kCalm = 7.5f;

bool OnScreen(const engine::render::Camera& cam, const glm::vec3& p) {
  const glm::vec3 s = cam.WorldToScreenPoint(p);
  const glm::vec2 size = cam.pixelSize();
  return s.z > 0.0f && s.x >= 0.0f && s.y >= 0.0f && s.x <= size.x && s.y <= size.y;
}

struct Memory {
  std::vector<glm::vec2> seenAt;
  std::vector<bool> seen;
  double seenTime = -1.0;
  std::vector<glm::vec2> predicted;  // where each boss in view will be
};

// The way to run (unit, floor x and z), or none to stand.
std::optional<glm::vec2> ChooseHeading(const GhostChaser_Manager& m, const engine::render::Camera& cam, const glm::vec2& current,
                                       Memory& memory, double now) {
  const Character* player = m.character(0);
  if (player == nullptr || !player->isAlive) return std::nullopt;
  const glm::vec3 p3 = player->object().position();
  const glm::vec2 p(p3.x, p3.z);
  const auto n = m.boss.size();
  memory.seenAt.resize(n);
  memory.seen.resize(n, false);
  memory.predicted.clear();
  const double dt = memory.seenTime >= 0.0 ? now - memory.seenTime : 0.0;
  float nearest = 1e9f;
  for (std::size_t i = 0; i < n; ++i) {
    const GhostChaser_BossManager* b = m.boss[i].get();
    if (b == nullptr) continue;
    const glm::vec3 q3 = b->object().position();
    const glm::vec2 q(q3.x, q3.z);
    const bool visible = OnScreen(cam, q3 + glm::vec3(0.0f, 1.6f, 0.0f));
    glm::vec2 v(0.0f);
    if (visible && memory.seen[i] && dt > 1e-3) v = (q - memory.seenAt[i]) / static_cast<float>(dt);
    memory.seenAt[i] = q;
    memory.seen[i] = visible;
    if (!visible) continue;
    memory.predicted.push_back(q + v * kLookAhead);
    nearest = std::min(nearest, glm::distance(p, q));
  }
  memory.seenTime = now;
  if (memory.predicted.empty() || nearest > kCalm) return std::nullopt;

  const glm::vec2 half = m.hallHalf;
  const float run = player->speed * kLookAhead;
  auto score = [&](const glm::vec2& f) {
    float s = 0.0f;
    for (const glm::vec2& b : memory.predicted) {
      const float d = glm::distance(f, b);
      s += d < kDanger ? -30.0f * (kDanger - d) : std::min(d, kCalm) - kCalm;
    }
    // Walls and corners: the closer the floor's edge, the less room to get round a boss.
    const float edge = std::min(half.x - std::abs(f.x), half.y - std::abs(f.y));
    if (edge < 0.5f) s -= 20.0f;
    s += 0.6f * std::min(edge, 4.0f);
    const float corner = std::min(half.x - std::abs(f.x), 4.0f) + std::min(half.y - std::abs(f.y), 4.0f);
    s += 0.3f * corner;
    for (const glm::vec4& r : m.pillarRects) {
      if (std::abs(f.x - r.x) <= r.z + 0.5f && std::abs(f.y - r.y) <= r.w + 0.5f) s -= 15.0f;
    }
    return s;
  };
  glm::vec2 best = current;
  float bestScore = -1e30f;
  for (int k = 0; k < kHeadings; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(kHeadings);
    const glm::vec2 u(std::cos(a), std::sin(a));
    // Judged at two reaches: where the run leads, and the step on the way there.
    const float s = score(p + u * run) + 0.5f * score(p + u * run * 0.4f) + 0.4f * glm::dot(u, current);
    if (s > bestScore) {
      bestScore = s;
      best = u;
    }
  }
  // Standing still is a choice too, when it is as good as any run.
  if (nearest > kDanger + 1.5f && score(p) * 1.5f >= bestScore) return std::nullopt;
  return best;
}

}  // namespace

AutoplayPolicy GhostChaser_Manager::autoplayPolicy() const { return &GhostChaserAutoplay; }

engine::time::Routine GhostChaserAutoplay(AutoplayFinger finger) {
  std::uint32_t seed = static_cast<std::uint32_t>(engine::core::Random::Shared().Range(1, 1 << 30));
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
