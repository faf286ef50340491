// The cutting board played by the autoplay as a careful person plays it: stand still, and when
// the patch under you lights up, run off it.
//
// Ten times a second it looks at the board as drawn: its patches and which of them show their
// warning (only those the camera has in view count). When the player stands in a lit patch, or
// within a step of one, it drags towards the nearest point of the board clear of every lit patch
// and lifts the finger there. While nothing is lit it waits where the patches meet, so the way
// out of any of them is one step. Each decision reaches the finger a reaction time after the look
// that prompted it.
#include <algorithm>
#include <cmath>
#include <deque>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/match/character.h"
#include "game/match/match_autoplay.h"
#include "game/minigames/cutting_board/cutting_board_manager.h"
#include "game/minigames/cutting_board/cutting_board_map.h"

namespace game {

// Named, not anonymous: the game library builds in unity batches beside the other autoplays.
namespace cutting_board_play {

using engine::input::PointerEvent;

constexpr double kLookEvery = 0.1;
constexpr double kReaction = 0.3;
constexpr float kDrag = 120.0f;
// How far from a lit area's edge the player still feels unsafe (a body's width and a bit).
constexpr float kMargin = 0.6f;

struct Rect {
  glm::vec2 center, half;
  bool Contains(const glm::vec2& p, float margin) const {
    return std::abs(p.x - center.x) <= half.x + margin && std::abs(p.y - center.y) <= half.y + margin;
  }
};

bool OnScreen(const engine::core::World& world, const glm::vec3& at) {
  const engine::render::Camera* cam = engine::render::Camera::Main(world);
  const auto* screen = world.Service<engine::render::Screen>();
  if (cam == nullptr || screen == nullptr) return true;
  const glm::vec3 p = cam->WorldToScreenPoint(at);
  return p.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x <= static_cast<float>(screen->width) &&
         p.y <= static_cast<float>(screen->height);
}

// The areas as the board draws them (its patches), lit ones only when asked, as rectangles.
std::vector<Rect> Areas(const OnTheCuttingBoard_Manager& m, const engine::core::World& world, bool litOnly) {
  std::vector<Rect> out;
  const OnTheCuttingBoard_Map* map = m.mapManager.get();
  if (map == nullptr) return out;
  for (const auto* list : {&map->areasAttackLeft, &map->areasAttackRight}) {
    for (const auto& h : *list) {
      const OnTheCuttingBoard_AttackArea* a = h.get();
      if (a == nullptr || !a->DangerAlert) continue;
      if (litOnly && !a->DangerAlert->activeInHierarchy()) continue;
      const glm::vec3 c = a->object().position();
      if (litOnly && !OnScreen(world, c)) continue;
      // The warning's patch (its first part) is as large as the area.
      const glm::vec3 s = a->DangerAlert->childCount() > 0 ? a->DangerAlert->child(0).localScale() : glm::vec3(1.0f);
      out.push_back({{c.x, c.z}, {s.x * 0.5f, s.z * 0.5f}});
    }
  }
  return out;
}

// Where to wait for the next strike: the nearest crossing of the lines between patches, where
// one step leaves whichever patch lights up.
std::optional<glm::vec2> RestSpot(const std::vector<Rect>& areas, const glm::vec2& at) {
  std::optional<glm::vec2> best;
  float bestScore = 0.0f;
  for (const Rect& r : areas) {
    for (const float sx : {-1.0f, 1.0f}) {
      for (const float sz : {-1.0f, 1.0f}) {
        const glm::vec2 corner = r.center + glm::vec2(sx * (r.half.x + 0.12f), sz * (r.half.y + 0.12f));
        int meeting = 0;
        for (const Rect& o : areas) meeting += o.Contains(corner, 0.3f) ? 1 : 0;
        if (meeting < 3) continue;  // the board's edge or a lone side: no way out on every side
        const float score = static_cast<float>(meeting) * 2.0f - glm::distance(corner, at);
        if (!best || score > bestScore) {
          best = corner;
          bestScore = score;
        }
      }
    }
  }
  return best;
}

// The nearest spot on the board clear of every lit area (by a margin), among a grid of spots.
std::optional<glm::vec2> SafeSpot(const OnTheCuttingBoard_Manager& m, const std::vector<Rect>& lit, const glm::vec2& at) {
  const engine::core::Object* board = m.mapManager ? m.mapManager->Board.get() : nullptr;
  if (board == nullptr) return std::nullopt;
  const glm::vec3 c = board->position();
  const glm::vec3 s = board->localScale();
  std::optional<glm::vec2> best;
  float bestD = 0.0f;
  constexpr int kSteps = 14;
  for (int i = 0; i <= kSteps; ++i) {
    for (int j = 0; j <= kSteps; ++j) {
      const glm::vec2 p{c.x - s.x * 0.5f + s.x * static_cast<float>(i) / kSteps,
                        c.z - s.z * 0.5f + s.z * static_cast<float>(j) / kSteps};
      bool clear = true;
      for (const Rect& r : lit) clear = clear && !r.Contains(p, kMargin + 0.1f);
      if (!clear) continue;
      const float d = glm::distance(p, at);
      if (!best || d < bestD) {
        best = p;
        bestD = d;
      }
    }
  }
  return best;
}

// Where to run, decided at one look and carried out a reaction time later; the steering towards
// it follows the player's own character as it moves, as a person's eye does.
struct Intent {
  double at = 0.0;
  bool hold = false;
  glm::vec2 to{0.0f};
};

engine::time::Routine PlayCuttingBoard(AutoplayFinger f) {
  auto* pointer = f.pointer;
  glm::vec2 finger = f.start;
  double now = 0.0;
  // What it saw and decided, each carried out a reaction time after its look.
  std::deque<Intent> decided;
  // Nothing lit yet: the finger comes up and the player stands where it started.
  pointer->Push({PointerEvent::Kind::Up, finger});
  bool held = false;
  std::optional<glm::vec2> fleeTo;
  bool resting = false;
  while (!f.over()) {
    co_await engine::time::WaitSeconds(kLookEvery);
    now += kLookEvery;
    if (f.over()) break;
    auto* m = dynamic_cast<OnTheCuttingBoard_Manager*>(f.manager.get());
    Character* me = m != nullptr ? m->character(0) : nullptr;
    if (me == nullptr || f.world == nullptr) break;
    Intent want{now + kReaction, false, glm::vec2(0.0f)};
    const glm::vec3 p = me->object().position();
    const glm::vec2 at{p.x, p.z};
    if (me->isAlive) {
      const std::vector<Rect> lit = Areas(*m, *f.world, true);
      const auto litAt = [&lit](const glm::vec2& q) {
        return std::any_of(lit.begin(), lit.end(), [&q](const Rect& r) { return r.Contains(q, kMargin); });
      };
      if (litAt(at) && (!fleeTo || litAt(*fleeTo))) fleeTo = SafeSpot(*m, lit, at);
      // There, or the strike is over: stand where it left you.
      if (fleeTo && (glm::distance(*fleeTo, at) < 0.25f || lit.empty())) fleeTo.reset();
      if (fleeTo) {
        want.hold = true;
        want.to = *fleeTo;
      } else if (lit.empty()) {
        // Calm: over to the nearest crossing of the patches, unless already there.
        const std::optional<glm::vec2> rest = RestSpot(Areas(*m, *f.world, false), at);
        const float d = rest ? glm::distance(*rest, at) : 0.0f;
        if (rest && d > (resting ? 0.9f : 0.3f)) {
          want.hold = true;
          want.to = *rest;
          resting = false;
        } else {
          resting = true;
        }
      }
    }
    decided.push_back(want);
    std::optional<Intent> go;
    while (!decided.empty() && decided.front().at <= now + 1e-6) {
      go = decided.front();
      decided.pop_front();
    }
    if (!go) continue;
    const glm::vec2 way = go->to - at;
    if (go->hold && glm::length(way) < 0.2f) go->hold = false;  // already there
    if (go->hold) {
      if (!held) {
        // The drag is measured from where the finger lands: land first, then drag.
        finger = f.start;
        pointer->Push({PointerEvent::Kind::Down, finger});
        held = true;
        co_await engine::time::WaitNextFrame();
        if (f.over()) break;
      }
      finger = f.start + glm::normalize(way) * kDrag;
      pointer->Push({PointerEvent::Kind::Move, finger});
    } else if (held) {
      pointer->Push({PointerEvent::Kind::Up, finger});
      held = false;
    }
  }
  if (held) pointer->Push({PointerEvent::Kind::Up, finger});
}

}  // namespace cutting_board_play

engine::time::Routine CuttingBoardAutoplay(AutoplayFinger finger) { return cutting_board_play::PlayCuttingBoard(finger); }

}  // namespace game
