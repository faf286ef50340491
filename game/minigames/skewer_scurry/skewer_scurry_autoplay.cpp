// The skewer board played by the autoplay as a careful person plays it: drag to run, lift to
// stand.
//
// Ten times a second it looks at the board as drawn: which blocks pulse red (a skewer is about
// to sweep them), which lines a skewer is lying across right now, where the obstacles and the
// others stand. Standing on a block that is neither, it stays near its middle; otherwise it runs
// for the nearest such block (one with nobody on it counts as nearer), along floor blocks that
// no skewer lies across, and lifts the finger once there. Every decision reaches the finger a
// reaction time (0.25 s) after the look.
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/input/pointer.h"
#include "game/match/character.h"
#include "game/match/match_autoplay.h"
#include "game/minigames/skewer_scurry/skewer_scurry_manager.h"
#include "game/minigames/skewer_scurry/skewer_scurry_map.h"
#include "game/minigames/skewer_scurry/skewer_scurry_trap.h"

namespace game {

namespace {

using engine::input::PointerEvent;

constexpr double kLookEvery = 0.1;
constexpr double kReaction = 0.25;
constexpr float kDrag = 120.0f;

// What the board shows now, block by block (row-major).
struct View {
  int rows = 0;
  int cols = 0;
  std::vector<bool> floor;    // walkable
  std::vector<bool> warned;   // pulsing
  std::vector<bool> crossed;  // a skewer lies across it
  std::vector<int> crowd;     // others standing on it
  int at(int r, int c) const { return r * cols + c; }
};

View Look(const SkewerScurry_Manager& m, const SkewerScurry_map& map) {
  View v;
  v.rows = map.rowCount();
  v.cols = map.colCount();
  const std::size_t n = static_cast<std::size_t>(v.rows * v.cols);
  v.floor.assign(n, false);
  v.warned.assign(n, false);
  v.crossed.assign(n, false);
  v.crowd.assign(n, 0);
  for (int r = 0; r < v.rows; ++r) {
    for (int c = 0; c < v.cols; ++c) {
      const SkewerScurry_Block* b = map.block(r, c);
      if (b == nullptr) continue;
      v.floor[static_cast<std::size_t>(v.at(r, c))] = !b->isObtacle;
      v.warned[static_cast<std::size_t>(v.at(r, c))] = b->isPulsing();
    }
  }
  for (const auto& g : map.trapsManager) {
    if (!g) continue;
    for (const auto& t : g->traps) {
      if (!t || !t->isLethal()) continue;
      for (const auto& b : t->BlocksDanger) {
        if (b) v.crossed[static_cast<std::size_t>(v.at(b->row, b->col))] = true;
      }
    }
  }
  for (int i = 1; i < m.characterCount(); ++i) {
    const Character* c = m.character(i);
    if (c == nullptr || !c->isAlive) continue;
    if (const SkewerScurry_Block* b = map.NearestBlock(c->object().position())) ++v.crowd[static_cast<std::size_t>(v.at(b->row, b->col))];
  }
  return v;
}

// The first block of the way to the nearest block that is neither warned nor crossed (a free one
// counts as two blocks nearer), over floor no skewer lies across; none when it stands on one.
std::optional<glm::ivec2> NextStep(const View& v, glm::ivec2 from, bool& onSafe) {
  const auto idx = [&v](glm::ivec2 rc) { return static_cast<std::size_t>(v.at(rc.x, rc.y)); };
  auto safe = [&](glm::ivec2 rc) { return v.floor[idx(rc)] && !v.warned[idx(rc)] && !v.crossed[idx(rc)]; };
  onSafe = safe(from);
  if (onSafe) return std::nullopt;
  std::vector<int> dist(v.floor.size(), -1);
  std::vector<glm::ivec2> cameFrom(v.floor.size(), glm::ivec2(-1));
  std::vector<glm::ivec2> queue{from};
  dist[idx(from)] = 0;
  std::optional<glm::ivec2> best;
  int bestScore = 1 << 30;
  for (std::size_t q = 0; q < queue.size(); ++q) {
    const glm::ivec2 rc = queue[q];
    if (safe(rc)) {
      const int score = 2 * dist[idx(rc)] + (v.crowd[idx(rc)] > 0 ? 4 : 0);
      if (score < bestScore) {
        bestScore = score;
        best = rc;
      }
    }
    static const glm::ivec2 kSteps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const glm::ivec2& s : kSteps) {
      const glm::ivec2 nb = rc + s;
      if (nb.x < 0 || nb.y < 0 || nb.x >= v.rows || nb.y >= v.cols) continue;
      if (dist[idx(nb)] >= 0 || !v.floor[idx(nb)] || v.crossed[idx(nb)]) continue;
      dist[idx(nb)] = dist[idx(rc)] + 1;
      cameFrom[idx(nb)] = rc;
      queue.push_back(nb);
    }
  }
  if (!best) return std::nullopt;
  glm::ivec2 step = *best;
  while (cameFrom[idx(step)] != glm::ivec2(-1) && cameFrom[idx(step)] != from) step = cameFrom[idx(step)];
  return step;
}

struct Intent {
  double at = 0.0;
  bool hold = false;
  glm::vec2 heading{0.0f};
};

// Where to drag now (none: stand), from what the board shows.
std::optional<glm::vec2> Heading(const SkewerScurry_Manager& m, const SkewerScurry_map& map, const Character& me) {
  const glm::vec3 at = me.object().position();
  const SkewerScurry_Block* on = map.NearestBlock(at);
  if (on == nullptr) return std::nullopt;
  const View v = Look(m, map);
  bool onSafe = false;
  const std::optional<glm::ivec2> step = NextStep(v, {on->row, on->col}, onSafe);
  glm::vec3 goal = on->object().position();
  if (step) {
    if (const SkewerScurry_Block* b = map.block(step->x, step->y)) goal = b->object().position();
  } else if (!onSafe) {
    return std::nullopt;  // nowhere better to go: stand
  }
  const glm::vec2 to(goal.x - at.x, goal.z - at.z);
  // On a safe block it only keeps off the edges, where a push or the next line's blades reach.
  const float slack = (onSafe ? 0.22f : 0.1f) * std::min(map.widthBlock, map.heightBlock);
  if (glm::length(to) <= slack) return std::nullopt;
  return glm::normalize(to);
}

engine::time::Routine PlaySkewerScurry(AutoplayFinger f) {
  auto* pointer = f.pointer;
  bool held = true;  // the start press is still down
  glm::vec2 finger = f.start;
  double now = 0.0;
  std::optional<Intent> pending;
  while (!f.over()) {
    co_await engine::time::WaitSeconds(kLookEvery);
    now += kLookEvery;
    if (f.over()) break;
    auto* m = dynamic_cast<SkewerScurry_Manager*>(f.manager.get());
    Character* me = m != nullptr ? m->character(0) : nullptr;
    if (me == nullptr || !m->mapManager) break;
    Intent want{now + kReaction, false, glm::vec2(0.0f)};
    if (me->isAlive) {
      if (const std::optional<glm::vec2> h = Heading(*m, *m->mapManager, *me)) {
        want.hold = true;
        want.heading = *h;
      }
    }
    if (!pending) pending = want;
    if (pending->at > now + 1e-6) continue;
    const Intent go = *pending;
    pending.reset();
    if (go.hold) {
      if (!held) {
        finger = f.start;
        pointer->Push({PointerEvent::Kind::Down, finger});
        held = true;
        continue;  // the drag follows on the next look, from where the finger landed
      }
      finger = f.start + go.heading * kDrag;
      pointer->Push({PointerEvent::Kind::Move, finger});
    } else if (held) {
      pointer->Push({PointerEvent::Kind::Up, finger});
      held = false;
    }
  }
  if (held) pointer->Push({PointerEvent::Kind::Up, finger});
}

}  // namespace

AutoplayPolicy SkewerScurry_Manager::autoplayPolicy() const { return &PlaySkewerScurry; }

}  // namespace game
