// The arena's autoplay: it keeps the finger down (everybody runs all the time) and, a human
// moment after each look at the screen, drags towards the best heading. A heading earns points
// for pointing at the nearest free pellet in view and loses them for every pellet of somebody
// else's chain lying ahead of it, and for the water or a wall close ahead. It sees only what
// the camera shows: pellets and chains projected on the screen, and the floor.
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/runtime/engine.h"
#include "game/match/character.h"
#include "game/match/match_autoplay.h"
#include "game/minigames/slither/slither_chain.h"
#include "game/minigames/slither/slither_food.h"
#include "game/minigames/slither/slither_manager.h"
#include "game/minigames/slither/slither_map.h"

namespace game {

namespace {

using engine::input::PointerEvent;

constexpr int kHeadings = 32;
// How far ahead a heading is judged (about 0.6 s of running) and how close a lethal pellet may
// pass: a character's body and a pellet touch at about 0.62.
constexpr float kLookAhead = 3.6f;
constexpr float kClearance = 1.3f;
constexpr float kTouch = 0.75f;
constexpr float kClearanceHead = 2.0f;
constexpr float kTouchHead = 1.2f;
constexpr float kDragPixels = 120.0f;
// How far ahead in time a heading is judged, in steps of kStep, and how late the finger follows
// a look (about the mean of the waits below).
constexpr float kHorizon = 0.8f;
constexpr float kStep = 0.05f;
constexpr float kReaction = 0.28f;

bool OnScreen(const engine::render::Camera& cam, const glm::vec3& p) {
  const glm::vec3 s = cam.WorldToScreenPoint(p);
  const glm::vec2 size = cam.pixelSize();
  return s.z > 0.0f && s.x >= 0.0f && s.y >= 0.0f && s.x <= size.x && s.y <= size.y;
}

// What the autoplay remembers between two looks: where each rival and each pellet of a chain
// was, to see how they move.
struct Memory {
  struct Seen {
    glm::vec2 at{0.0f};
    int owner = -1;
  };
  struct Danger {
    glm::vec2 at{0.0f};
    glm::vec2 velocity{0.0f};
    // A rival's own body: its newest pellet lands right behind it, so it is given a wider berth.
    bool head = false;
  };
  std::vector<Danger> danger;
  std::vector<glm::vec2> rivals;
  std::vector<glm::vec2> seenAt;
  std::vector<bool> seen;
  std::vector<Seen> pellets;
  double seenTime = -1.0;
};

// The heading (unit, in the floor's x and z) the player should run along now; none: keep on.
// The finger follows a reaction time after the look, so a new heading is judged from where the
// runner will be by then on its present one.
std::optional<glm::vec2> ChooseHeading(const Slither_Manager& m, const engine::render::Camera& cam, const glm::vec2& current,
                                       Memory& memory, double now) {
  const Character* player = m.character(0);
  if (player == nullptr || !player->isAlive || !m.slither_Map) return std::nullopt;
  const Slither_Map& map = *m.slither_Map;
  const glm::vec3 p3 = player->object().position();
  const glm::vec2 p(p3.x, p3.z);
  const float speed = std::max(m.speedChar, 0.1f);
  const double dt = memory.seenTime >= 0.0 ? now - memory.seenTime : 0.0;
  const bool fresh = dt > 1e-3 && dt < 0.8;

  // What can kill: somebody else's pellets in view, each moving on as it moved since the last
  // look (a chain slides along its owner's path), and the spot right behind a rival that drags
  // a chain (its next pellet lands there).
  auto& danger = memory.danger;
  danger.clear();
  memory.pellets.resize(map.listFoodsAll.size());
  for (std::size_t i = 0; i < map.listFoodsAll.size(); ++i) {
    const Slither_Food* f = map.listFoodsAll[i].get();
    Memory::Seen& was = memory.pellets[i];
    const int owner = f != nullptr && f->myChar && f->object().activeInHierarchy() ? f->myChar->idChar : -1;
    const glm::vec3 q3 = f != nullptr ? f->object().position() : glm::vec3(0.0f);
    const glm::vec2 q(q3.x, q3.z);
    const bool visible = owner >= 0 && OnScreen(cam, q3);
    glm::vec2 v(0.0f);
    if (visible && fresh && was.owner == owner) v = (q - was.at) / static_cast<float>(dt);
    if (glm::length(v) > 25.0f) v = glm::vec2(0.0f);
    was.at = q;
    was.owner = visible ? owner : -1;
    if (!visible || f->myChar.get() == player) continue;
    if (glm::distance(q, p) < kLookAhead + kClearance + 25.0f * kHorizon) danger.push_back({q, v});
  }
  const auto n = static_cast<std::size_t>(m.characterCount());
  memory.seenAt.resize(n);
  memory.seen.resize(n, false);
  memory.rivals.clear();
  for (std::size_t i = 1; i < n; ++i) {
    const Character* c = m.character(static_cast<int>(i));
    const Slither_Chain* ch = m.chain(static_cast<int>(i));
    const glm::vec3 q3 = c != nullptr ? c->object().position() : glm::vec3(0.0f);
    const glm::vec2 q(q3.x, q3.z);
    const bool visible = c != nullptr && c->isAlive && OnScreen(cam, q3);
    // A rival seen last time too moves on as it moved: its chain will lie where it is heading.
    glm::vec2 v(0.0f);
    if (visible && memory.seen[i] && fresh) v = (q - memory.seenAt[i]) / static_cast<float>(dt);
    if (glm::length(v) > 12.0f) v = glm::vec2(0.0f);  // it respawned: no motion to go by
    memory.seenAt[i] = q;
    memory.seen[i] = visible;
    if (!visible) continue;
    memory.rivals.push_back(q);
    // Bumping into a rival is meeting its newest pellet, or the one it is about to take.
    danger.push_back({q, v, true});
    if (ch == nullptr || ch->count() == 0) continue;
    for (float t = 0.15f; t <= 0.61f; t += 0.15f) danger.push_back({q + v * t, glm::vec2(0.0f)});
  }
  memory.seenTime = now;

  // The runner's way along `u`: on the present heading until the finger has moved, then along u.
  auto along = [&](const glm::vec2& u, float t) {
    const float react = glm::dot(u, current) > 0.999f ? 0.0f : kReaction;
    return p + current * speed * std::min(t, react) + u * speed * std::max(t - react, 0.0f);
  };
  auto risk = [&](const glm::vec2& u, float horizon) {
    float r = 0.0f;
    for (const auto& d : danger) {
      float worst = 1e9f;
      float when = horizon;
      for (float t = kStep; t <= horizon + 1e-4f; t += kStep) {
        const float gap = glm::length(along(u, t) - (d.at + d.velocity * t));
        if (gap < worst) {
          worst = gap;
          when = t;
        }
      }
      const float clearance = d.head ? kClearanceHead : kClearance;
      const float touch = d.head ? kTouchHead : kTouch;
      if (worst >= clearance) continue;
      // A touch soon is a death; a near miss further on is only unpleasant.
      const float soon = 1.0f - when / horizon;
      r += worst < touch ? 40.0f * (0.5f + soon) : 6.0f * (1.0f - worst / clearance) * (0.3f + soon);
    }
    return r;
  };

  // The free pellet in view that is cheapest to reach: near, with a clear way there, and not
  // one a rival is about to take (the runner would meet it as the rival's).
  glm::vec2 toTarget(0.0f);
  float bestCost = 1e30f;
  for (const auto& h : map.listFood_NotUsed) {
    const Slither_Food* f = h.get();
    if (f == nullptr || !f->object().activeInHierarchy()) continue;
    const glm::vec3 q = f->object().position();
    if (!OnScreen(cam, q)) continue;
    const glm::vec2 q2(q.x, q.z);
    const glm::vec2 d = q2 - p;
    const float len = glm::length(d);
    if (len < 1e-3f) continue;
    bool contested = false;
    for (const glm::vec2& r : memory.rivals) contested = contested || glm::distance(r, q2) < std::min(len, 2.5f) + 0.5f;
    if (contested) continue;
    const glm::vec2 u = d / len;
    const float cost = len + 2.0f * risk(u, std::min(len / speed, kHorizon));
    if (cost < bestCost) {
      bestCost = cost;
      toTarget = u;
    }
  }

  glm::vec2 best = current;
  float bestScore = -1e30f;
  for (int k = 0; k < kHeadings; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(kHeadings);
    const glm::vec2 u(std::cos(a), std::sin(a));
    float score = 2.0f * glm::dot(u, toTarget) + 0.4f * glm::dot(u, current) - risk(u, kHorizon);
    // The floor's edge ahead: water drowns, a wall only stops; solid blocks stop too.
    // A look and the reaction after it take about 0.6 s, some 3.6 units of running: water is
    // judged further ahead than that.
    for (float reach : {0.8f, 1.8f, 3.0f, 4.5f}) {
      const glm::vec2 ahead = along(u, reach / speed);
      if (std::abs(ahead.x) > m.halfFloor.x - 0.4f || std::abs(ahead.y) > m.halfFloor.y - 0.4f) {
        score -= m.isEdgeWater ? 40.0f / reach : 1.5f / reach;
      }
      for (const glm::vec4& o : map.listAreasNoFood) {
        if (std::abs(ahead.x - o.x) <= o.z && std::abs(ahead.y - o.y) <= o.w) score -= 1.5f / reach;
      }
    }
    if (score > bestScore) {
      bestScore = score;
      best = u;
    }
  }
  return best;
}

}  // namespace

engine::time::Routine SlitherAutoplay(AutoplayFinger finger) {
  std::uint32_t seed = static_cast<std::uint32_t>(finger.diceSeed % (1u << 30)) + 1;
  auto delay = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return 0.2 + 0.15 * static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
  };
  glm::vec2 held = finger.start;
  glm::vec2 heading(0.0f, 1.0f);
  bool down = true;
  Memory memory;
  auto player = [&finger]() -> const Character* {
    return finger.manager ? finger.manager->character(0) : nullptr;
  };
  while (!finger.over()) {
    // Knocked out: the finger comes off the screen (the revive offer wants it), and goes down
    // again once the character is back.
    if (const Character* p = player(); p == nullptr || !p->isAlive) {
      if (down) {
        finger.pointer->Push({PointerEvent::Kind::Up, held});
        down = false;
      }
      co_await engine::time::WaitSeconds(delay());
      continue;
    }
    if (!down) {
      held = finger.start;
      finger.pointer->Push({PointerEvent::Kind::Down, held});
      down = true;
      co_await engine::time::WaitNextFrame{};
      continue;
    }
    std::optional<glm::vec2> next;
    if (auto* m = dynamic_cast<Slither_Manager*>(finger.manager.get())) {
      const engine::render::Camera* cam = engine::render::Camera::Main(*finger.world);
      // Without a renderer no camera is registered; the rig's camera still knows what it shows.
      if (cam == nullptr) cam = finger.world->FindComponent<engine::render::Camera>();
      if (cam != nullptr) next = ChooseHeading(*m, *cam, heading, memory, engine::runtime::ClockOf(*m).gameTime());
    }
    // A person reacts a moment after seeing.
    co_await engine::time::WaitSeconds(delay());
    if (finger.over()) break;
    if (next && down) {
      heading = *next;
      held = finger.start + heading * kDragPixels;
      finger.pointer->Push({PointerEvent::Kind::Move, held});
    }
  }
  if (down) finger.pointer->Push({PointerEvent::Kind::Up, held});
}

}  // namespace game
