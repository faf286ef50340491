// The arena's autoplay: it keeps the finger down (everybody runs all the time) and, a human
// moment after each look at the screen, drags towards the best heading. A heading earns points
// for pointing at the nearest free pellet in view and loses them for every pellet of somebody
// else's chain lying ahead of it, and for the water or a wall close ahead. It sees only what
// the camera shows: pellets and chains projected on the screen, and the floor.
#include <cmath>
#include <cstdint>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "game/match/character.h"
#include "game/match/match_autoplay.h"
#include "game/minigames/slither/slither_food.h"
#include "game/minigames/slither/slither_manager.h"
#include "game/minigames/slither/slither_map.h"

namespace game {

namespace {

using engine::input::PointerEvent;

constexpr int kHeadings = 24;
constexpr float kLookAhead = 3.5f;
constexpr float kDangerWidth = 1.1f;
constexpr float kDragPixels = 120.0f;

bool OnScreen(const engine::render::Camera& cam, const glm::vec3& p) {
  const glm::vec3 s = cam.WorldToScreenPoint(p);
  const glm::vec2 size = cam.pixelSize();
  return s.z > 0.0f && s.x >= 0.0f && s.y >= 0.0f && s.x <= size.x && s.y <= size.y;
}

// The heading (unit, in the floor's x and z) the player should run along now; none: keep on.
std::optional<glm::vec2> ChooseHeading(const Slither_Manager& m, const engine::render::Camera& cam, const glm::vec2& current) {
  const Character* player = m.character(0);
  if (player == nullptr || !player->isAlive || !m.slither_Map) return std::nullopt;
  const Slither_Map& map = *m.slither_Map;
  const glm::vec3 p3 = player->object().position();
  const glm::vec2 p(p3.x, p3.z);

  // The nearest free pellet in view, a little nearer for lying straight ahead.
  const Slither_Food* target = nullptr;
  float bestCost = 0.0f;
  for (const auto& h : map.listFood_NotUsed) {
    const Slither_Food* f = h.get();
    if (f == nullptr || !f->object().activeInHierarchy()) continue;
    const glm::vec3 q = f->object().position();
    if (!OnScreen(cam, q)) continue;
    const glm::vec2 d = glm::vec2(q.x, q.z) - p;
    const float len = glm::length(d);
    const float ahead = len > 1e-4f && glm::length(current) > 0.5f ? glm::dot(d / len, current) : 0.0f;
    const float cost = len * (1.25f - 0.35f * ahead);
    if (target == nullptr || cost < bestCost) {
      target = f;
      bestCost = cost;
    }
  }
  glm::vec2 toTarget(0.0f);
  if (target != nullptr) {
    const glm::vec3 q = target->object().position();
    toTarget = glm::vec2(q.x, q.z) - p;
    if (glm::length(toTarget) > 1e-4f) toTarget = glm::normalize(toTarget);
  }

  glm::vec2 best = current;
  float bestScore = -1e30f;
  for (int k = 0; k < kHeadings; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(kHeadings);
    const glm::vec2 u(std::cos(a), std::sin(a));
    float score = 2.0f * glm::dot(u, toTarget) + 0.3f * glm::dot(u, current);
    // Somebody else's pellets ahead: the closer and the more in the way, the worse.
    for (const auto& h : map.listFoodsAll) {
      const Slither_Food* f = h.get();
      if (f == nullptr || !f->myChar || f->myChar.get() == player) continue;
      const glm::vec3 q3 = f->object().position();
      const glm::vec2 rel = glm::vec2(q3.x, q3.z) - p;
      const float along = glm::dot(rel, u);
      if (along < -0.3f || along > kLookAhead) continue;
      const float perp = glm::length(rel - along * u);
      if (perp > kDangerWidth || !OnScreen(cam, q3)) continue;
      score -= 6.0f * (1.0f - perp / kDangerWidth) * (1.0f - std::max(along, 0.0f) / kLookAhead);
    }
    // The floor's edge ahead: water drowns, a wall only stops.
    for (float reach : {0.8f, 1.8f}) {
      const glm::vec2 ahead = p + u * reach;
      if (std::abs(ahead.x) > m.halfFloor.x - 0.4f || std::abs(ahead.y) > m.halfFloor.y - 0.4f) {
        score -= m.isEdgeWater ? 12.0f / reach : 1.5f / reach;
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
  std::uint32_t seed = static_cast<std::uint32_t>(engine::core::Random::Shared().Range(1, 1 << 30));
  auto delay = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return 0.2 + 0.15 * static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
  };
  glm::vec2 held = finger.start;
  glm::vec2 heading(0.0f, 1.0f);
  while (!finger.over()) {
    std::optional<glm::vec2> next;
    if (auto* m = dynamic_cast<Slither_Manager*>(finger.manager.get())) {
      if (const engine::render::Camera* cam = engine::render::Camera::Main(*finger.world)) next = ChooseHeading(*m, *cam, heading);
    }
    // A person reacts a moment after seeing.
    co_await engine::time::WaitSeconds(delay());
    if (finger.over()) break;
    if (next) {
      heading = *next;
      held = finger.start + heading * kDragPixels;
      finger.pointer->Push({PointerEvent::Kind::Move, held});
    }
  }
  finger.pointer->Push({PointerEvent::Kind::Up, held});
}

}  // namespace game
