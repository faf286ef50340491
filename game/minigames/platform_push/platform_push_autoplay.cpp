// The brawl played by the autoplay as a careful person plays it: drag to run, lift to push.
//
// Ten times a second it looks at the floor as drawn: which blocks stand calm, which flicker
// (about to drop) and where the others are. It picks a calm block well inside the floor (the
// most calm neighbours, then the nearest) and drags towards it; on the block it lifts the
// finger and stands. When a rival stands close in front of it, it lifts to push it off, then
// presses again. Every decision reaches the finger a reaction time (0.25 s) after the look, so
// it plans from where its own run will have taken it by then, as a person leads their run; a
// new press slides at once, since a press alone runs on the way the character last faced.
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "game/match/character.h"
#include "game/match/match_autoplay.h"
#include "game/minigames/platform_push/platform_push_block.h"
#include "game/minigames/platform_push/platform_push_manager.h"
#include "game/minigames/platform_push/platform_push_map.h"

namespace game {

namespace {

using engine::input::PointerEvent;

constexpr double kLookEvery = 0.1;
constexpr double kReaction = 0.25;
// How far ahead it places itself: the reaction time and half a look.
constexpr double kLead = kReaction + 0.5 * kLookEvery;
// A drag this long sets the heading; the game reads only its direction.
constexpr float kDrag = 120.0f;

// Where to run next, from what the floor shows now: the calm block to stand on (the most calm
// neighbours, then the nearest) among those reachable over calm blocks, and the first block of
// the way there, so the run never cuts across a hole.
std::optional<glm::vec3> NextStep(const PlatformPush_Map& map, const glm::vec3& at) {
  const int n = map.blockCount();
  auto calm = [&map](int i) {
    const PlatformPush_Block* b = map.block(i);
    return b != nullptr && !b->isFell && !b->isFlicker;
  };
  const int from = map.FindIDBlockByPosition(at);
  if (from < 0 || from >= n) return std::nullopt;
  std::vector<int> cameFrom(static_cast<std::size_t>(n), -2);
  std::vector<int> queue{from};
  cameFrom[static_cast<std::size_t>(from)] = -1;
  const float width = static_cast<float>(std::max(map.widthBlock, 1));
  int best = -1;
  float bestScore = -1e30f;
  for (std::size_t q = 0; q < queue.size(); ++q) {
    const int i = queue[q];
    int calmAround = 0;
    for (int nb : map.FindIDBlocksNeighborNoFall(i)) {
      if (!calm(nb)) continue;
      ++calmAround;
      if (cameFrom[static_cast<std::size_t>(nb)] == -2) {
        cameFrom[static_cast<std::size_t>(nb)] = i;
        queue.push_back(nb);
      }
    }
    if (!calm(i)) continue;
    const float score =
        10.0f * static_cast<float>(calmAround) - glm::distance(map.block(i)->object().position(), at) / width;
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  if (best < 0) return std::nullopt;
  int step = best;
  while (cameFrom[static_cast<std::size_t>(step)] >= 0 && cameFrom[static_cast<std::size_t>(step)] != from) {
    step = cameFrom[static_cast<std::size_t>(step)];
  }
  return map.block(step)->object().position();
}

// A living rival close in front: worth a push.
bool RivalInReach(const Minigame_Manager& m, const Character& me, float reach) {
  if (!me.tran_Rotate) return false;
  glm::vec3 facing = me.tran_Rotate->forward();
  facing.y = 0.0f;
  if (glm::length(facing) < 1e-3f) return false;
  facing = glm::normalize(facing);
  const glm::vec3 at = me.object().position();
  for (int i = 1; i < m.characterCount(); ++i) {
    const Character* c = m.character(i);
    if (c == nullptr || !c->isAlive) continue;
    glm::vec3 to = c->object().position() - at;
    to.y = 0.0f;
    const float d = glm::length(to);
    if (d > 1e-3f && d < reach && glm::dot(to / d, facing) > 0.6f) return true;
  }
  return false;
}

struct Intent {
  double at = 0.0;
  bool hold = false;
  glm::vec2 heading{0.0f};
};

engine::time::Routine PlayPlatformPush(AutoplayFinger f) {
  auto* pointer = f.pointer;
  bool held = true;  // the start press is still down
  glm::vec2 finger = f.start;
  double now = 0.0;
  double liftedAt = -1.0;
  std::optional<Intent> pending;
  std::optional<glm::vec3> lastSeen;
  // The first drag comes with the start press: the floor was in view all through the intro.
  if (auto* m = dynamic_cast<PlatformPush_Manager*>(f.manager.get()); m != nullptr && m->platformPush_Map) {
    if (const Character* me = m->character(0)) {
      const glm::vec3 at = me->object().position();
      if (const std::optional<glm::vec3> goal = NextStep(*m->platformPush_Map, at)) {
        const glm::vec2 to(goal->x - at.x, goal->z - at.z);
        if (glm::length(to) > 1e-3f) {
          finger = f.start + glm::normalize(to) * kDrag;
          pointer->Push({PointerEvent::Kind::Move, finger});
        }
      }
    }
  }
  while (!f.over()) {
    co_await engine::time::WaitSeconds(kLookEvery);
    now += kLookEvery;
    if (f.over()) break;
    auto* m = dynamic_cast<PlatformPush_Manager*>(f.manager.get());
    Character* me = m != nullptr ? m->character(0) : nullptr;
    if (me == nullptr || !m->platformPush_Map) break;
    Intent want{now + kReaction, false, glm::vec2(0.0f)};
    const glm::vec3 seen = me->object().position();
    // Where the character will be when the finger acts, from how it moved since the last look:
    // a person leads their own run, or overshoots onto the hole they meant to stop short of.
    glm::vec3 at = seen;
    if (lastSeen) {
      glm::vec3 moved = seen - *lastSeen;
      moved.y = 0.0f;
      // A run covers well under a block a look; a longer jump is a revive, not a run.
      if (glm::length(moved) < 2.0f) at += moved * static_cast<float>(kLead / kLookEvery);
    }
    lastSeen = seen;
    if (me->isAlive) {
      const float width = static_cast<float>(std::max(m->platformPush_Map->widthBlock, 1));
      const std::optional<glm::vec3> goal = NextStep(*m->platformPush_Map, at);
      glm::vec2 to(0.0f);
      if (goal) to = glm::vec2(goal->x - at.x, goal->z - at.z);
      const bool push = held && RivalInReach(*m, *me, 1.4f);
      // After a push the finger stays up a moment, as a person's does.
      const bool resting = liftedAt >= 0.0 && now - liftedAt < 0.35;
      if (!push && !resting && glm::length(to) > 0.35f * width) {
        want.hold = true;
        want.heading = glm::normalize(to);
      }
    }
    if (!pending) pending = want;
    if (pending->at > now + 1e-6) continue;
    const Intent go = *pending;
    pending.reset();
    if (go.hold) {
      if (!held) {
        // Press and slide in one motion: a press alone runs on the way the character last
        // faced, which may be over a hole.
        finger = f.start;
        pointer->Push({PointerEvent::Kind::Down, finger});
        held = true;
        co_await engine::time::WaitNextFrame{};
        if (f.over()) break;
      }
      finger = f.start + go.heading * kDrag;
      pointer->Push({PointerEvent::Kind::Move, finger});
    } else if (held) {
      pointer->Push({PointerEvent::Kind::Up, finger});
      held = false;
      liftedAt = now;
    }
  }
  if (held) pointer->Push({PointerEvent::Kind::Up, finger});
}

}  // namespace

AutoplayPolicy PlatformPush_Manager::autoplayPolicy() const { return &PlayPlatformPush; }

}  // namespace game
