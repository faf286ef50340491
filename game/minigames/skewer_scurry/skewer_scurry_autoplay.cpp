// The skewer board played by the autoplay as a careful person plays it: drag to run, lift to
// stand.
//
// Ten times a second it looks at the board as drawn: which blocks pulse red (a skewer is about
// to sweep them), which lines a skewer is lying across right now, where the obstacles and the
// others stand. On a block that is neither it stands, stepping in from an edge that borders
// danger; otherwise it runs for the nearest such block (one with nobody on it counts as nearer),
// along floor no skewer lies across and round warned blocks where it can, a block at a time,
// lifting the finger as it gets there. Running into somebody, it lifts to push them aside. Every
// decision reaches the finger a reaction time (0.25 s) after the look.
#include <glm/glm.hpp>
#include <optional>
#include <deque>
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

constexpr double kTick = 0.05;
constexpr int kTicksPerLook = 2;
constexpr double kLookEvery = kTick * kTicksPerLook;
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
// counts as nearer), over floor no skewer lies across and round warned blocks where it can;
// none when there is no such block.
std::optional<glm::ivec2> NextStep(const View& v, glm::ivec2 from) {
  const auto idx = [&v](glm::ivec2 rc) { return static_cast<std::size_t>(v.at(rc.x, rc.y)); };
  auto safe = [&](glm::ivec2 rc) { return v.floor[idx(rc)] && !v.warned[idx(rc)] && !v.crossed[idx(rc)]; };
  const std::size_t n = v.floor.size();
  std::vector<int> cost(n, 1 << 30);
  std::vector<bool> done(n, false);
  std::vector<glm::ivec2> cameFrom(n, glm::ivec2(-1));
  cost[idx(from)] = 0;
  std::optional<glm::ivec2> best;
  int bestScore = 1 << 30;
  for (std::size_t round = 0; round < n; ++round) {
    // The cheapest block not yet settled (boards are small: a plain scan does).
    std::optional<glm::ivec2> rc;
    for (int r = 0; r < v.rows; ++r) {
      for (int c = 0; c < v.cols; ++c) {
        const std::size_t i = idx({r, c});
        if (!done[i] && cost[i] < (1 << 30) && (!rc || cost[i] < cost[idx(*rc)])) rc = glm::ivec2(r, c);
      }
    }
    if (!rc) break;
    done[idx(*rc)] = true;
    if (safe(*rc)) {
      const int score = cost[idx(*rc)] + (v.crowd[idx(*rc)] > 0 ? 3 : 0);
      if (score < bestScore) {
        bestScore = score;
        best = rc;
      }
    }
    static const glm::ivec2 kSteps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const glm::ivec2& s : kSteps) {
      const glm::ivec2 nb = *rc + s;
      if (nb.x < 0 || nb.y < 0 || nb.x >= v.rows || nb.y >= v.cols) continue;
      if (!v.floor[idx(nb)] || v.crossed[idx(nb)]) continue;
      // A warned block is crossed only when the way round is much longer: it may strike any moment.
      const int step = v.warned[idx(nb)] ? 4 : 2;
      if (cost[idx(*rc)] + step < cost[idx(nb)]) {
        cost[idx(nb)] = cost[idx(*rc)] + step;
        cameFrom[idx(nb)] = *rc;
      }
    }
  }
  if (!best) return std::nullopt;
  glm::ivec2 step = *best;
  while (cameFrom[idx(step)] != glm::ivec2(-1) && cameFrom[idx(step)] != from) step = cameFrom[idx(step)];
  return step;
}

// What the finger should do: drag towards `heading` for `seconds` (then lift), or stand.
struct Move {
  glm::vec2 heading{0.0f};
  float seconds = 0.0f;
  // A small step within a safe block, planned once and left to finish.
  bool step = false;
};

// How to move now, from what the board shows and where the player will be by the time the
// finger acts (`ahead`, from how it is seen moving). None: stand.
std::optional<Move> Decide(const SkewerScurry_Manager& m, const SkewerScurry_map& map, const Character& me,
                           const glm::vec3& ahead) {
  const glm::vec3 at = me.object().position();
  const SkewerScurry_Block* on = map.NearestBlock(at);
  if (on == nullptr) return std::nullopt;
  const View v = Look(m, map);
  auto safeAt = [&v](int r, int c) {
    if (r < 0 || c < 0 || r >= v.rows || c >= v.cols) return true;  // the rail: nothing strikes there
    const std::size_t i = static_cast<std::size_t>(v.at(r, c));
    return !v.floor[i] || (!v.warned[i] && !v.crossed[i]);
  };
  const float block = std::min(map.widthBlock, map.heightBlock);
  const float speed = std::max(me.speed, 0.1f);
  const glm::vec3 centre = on->object().position();
  if (!on->isObtacle && safeAt(on->row, on->col)) {
    // On a safe block anywhere will do but the strip along a dangerous neighbour, where the
    // blades reach a body that leans over the line: out of it with a short step to the middle.
    const glm::vec2 off(ahead.x - centre.x, ahead.z - centre.z);
    const float edge = 0.5f * block - 0.35f * block;
    const bool nearDanger = (off.x > edge && !safeAt(on->row, on->col + 1)) || (off.x < -edge && !safeAt(on->row, on->col - 1)) ||
                            (off.y > edge && !safeAt(on->row - 1, on->col)) || (off.y < -edge && !safeAt(on->row + 1, on->col));
    if (!nearDanger) return std::nullopt;
    const glm::vec2 to(centre.x - ahead.x, centre.z - ahead.z);
    if (glm::length(to) < 1e-3f) return std::nullopt;
    return Move{glm::normalize(to), glm::length(to) / speed, true};
  }
  const std::optional<glm::ivec2> step = NextStep(v, {on->row, on->col});
  if (!step) return std::nullopt;  // nowhere better: stand
  const SkewerScurry_Block* b = map.block(step->x, step->y);
  if (b == nullptr) return std::nullopt;
  const glm::vec3 goal = b->object().position();
  // Measured from where the finger will find the player: a run planned from where it was seen
  // would carry it past the goal by the reaction's worth.
  const glm::vec2 to(goal.x - ahead.x, goal.z - ahead.z);
  if (glm::length(to) < 1e-3f) return std::nullopt;
  // A run to the middle of the next block of the way; the next looks carry it on from there.
  return Move{glm::normalize(to), glm::length(to) / speed};
}

struct Intent {
  double at = 0.0;
  std::optional<Move> move;
  bool punch = false;
};

// A rival close in front of the player: what it bumps into when a run goes nowhere.
bool RivalAhead(const Minigame_Manager& m, const Character& me, glm::vec2 heading) {
  const glm::vec3 at = me.object().position();
  for (int i = 1; i < m.characterCount(); ++i) {
    const Character* c = m.character(i);
    if (c == nullptr || !c->isAlive) continue;
    const glm::vec2 to(c->object().position().x - at.x, c->object().position().z - at.z);
    const float d = glm::length(to);
    if (d > 1e-3f && d < 1.3f && glm::dot(to / d, heading) > 0.5f) return true;
  }
  return false;
}

engine::time::Routine PlaySkewerScurry(AutoplayFinger f) {
  auto* pointer = f.pointer;
  bool held = true;  // the start press is still down
  glm::vec2 finger = f.start;
  double now = 0.0;
  double releaseAt = 0.0;
  double busyUntil = 0.0;
  glm::vec2 heading(0.0f);
  std::deque<Intent> intents;
  std::optional<glm::vec3> seenAt;
  int stuckLooks = 0;
  int tick = 0;
  while (!f.over()) {
    co_await engine::time::WaitSeconds(kTick);
    now += kTick;
    if (f.over()) break;
    auto* m = dynamic_cast<SkewerScurry_Manager*>(f.manager.get());
    Character* me = m != nullptr ? m->character(0) : nullptr;
    if (me == nullptr || !m->mapManager) break;
    // A planned short run ends by itself.
    if (held && releaseAt > 0.0 && now >= releaseAt - 1e-6) {
      pointer->Push({PointerEvent::Kind::Up, finger});
      held = false;
      releaseAt = 0.0;
    }
    if (++tick % kTicksPerLook == 0) {
      const glm::vec3 at = me->object().position();
      // Where it will be when the finger acts, from how it was seen moving.
      const glm::vec3 moving = seenAt ? (at - *seenAt) / static_cast<float>(kLookEvery) : glm::vec3(0.0f);
      seenAt = at;
      Intent want{now + kReaction, std::nullopt, false};
      bool plan = true;
      if (me->isAlive) {
        const glm::vec3 ahead = at + glm::vec3(moving.x, 0.0f, moving.z) * static_cast<float>(kReaction);
        want.move = Decide(*m, *m->mapManager, *me, ahead);
        // A small step already on its way is not planned again from where it began.
        if (want.move && want.move->step) {
          plan = now >= busyUntil;
          if (plan) busyUntil = now + kReaction + want.move->seconds + kLookEvery;
        }
        // Pressing on and going nowhere: someone is in the way, and a push clears it.
        const bool stuck = held && releaseAt > 0.0 && glm::length(glm::vec2(moving.x, moving.z)) < 0.2f * me->speed;
        stuckLooks = stuck ? stuckLooks + 1 : 0;
        if (stuckLooks >= 2 && RivalAhead(*m, *me, heading)) {
          want.punch = true;
          stuckLooks = 0;
        }
      }
      if (plan) intents.push_back(want);
    }
    // Each look reaches the finger a reaction time later; the newest one due wins.
    std::optional<Intent> go;
    while (!intents.empty() && intents.front().at <= now + 1e-6) {
      go = intents.front();
      intents.pop_front();
    }
    if (!go) continue;
    if (go->punch || !go->move) {
      if (held) {
        pointer->Push({PointerEvent::Kind::Up, finger});
        held = false;
      }
      releaseAt = 0.0;
      continue;
    }
    if (!held) {
      // Press and drag in one stroke, as a thumb does: the drag counts from where the press
      // landed, which the game takes in on the frame after the press.
      finger = f.start;
      pointer->Push({PointerEvent::Kind::Down, finger});
      held = true;
      co_await engine::time::WaitNextFrame();
      if (f.over()) break;
    }
    heading = go->move->heading;
    finger = f.start + heading * kDrag;
    pointer->Push({PointerEvent::Kind::Move, finger});
    releaseAt = now + std::max(static_cast<double>(go->move->seconds), kTick);
  }
  if (held) pointer->Push({PointerEvent::Kind::Up, finger});
}

}  // namespace

AutoplayPolicy SkewerScurry_Manager::autoplayPolicy() const { return &PlaySkewerScurry; }

}  // namespace game
