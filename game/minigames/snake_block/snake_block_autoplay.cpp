// The crossing's autoplay: it plays as a careful child would. It looks at the channel ahead;
// when a snake's back lies there (not the very end of a snake, which is about to slide away) it
// steers onto it and runs across; when the block is beside it along the bank it walks along the
// bank towards it; when nothing is there it lets go and waits on the bank. It decides four
// times a second, from what is on screen: the channels, the blocks and its own runner.
#include <cmath>
#include <optional>

#include "engine/input/pointer.h"
#include "engine/time/routine.h"
#include "game/match/character.h"
#include "game/match/match_autoplay.h"
#include "game/minigames/snake_block/snake_block.h"
#include "game/minigames/snake_block/snake_block_manager.h"

namespace game {

using engine::input::PointerEvent;

namespace {

struct View {
  const SnakeBlock_Manager& m;
  float cs;

  bool Channel(int x, int z) const {
    for (const auto& f : m.listFields) {
      if (!f) continue;
      for (const glm::vec2& c : f->list_PosNavObstacles) {
        if (static_cast<int>(c.x) == x && static_cast<int>(c.y) == z) return true;
      }
    }
    return false;
  }
  // A block resting on the cell with time to spare: not the gliding head, not the end of the
  // snake that slides away next.
  bool Bridge(int x, int z) const {
    for (const auto& f : m.listFields) {
      if (!f) continue;
      for (const auto& s : f->arraySnakesBlock) {
        if (!s) continue;
        const int n = static_cast<int>(s->listBlocks.size());
        for (int i = 0; i < n; ++i) {
          const auto& b = s->listBlocks[static_cast<std::size_t>(i)];
          if (!b) continue;
          const glm::vec3 p = b->localPosition();
          if (std::abs(p.x - static_cast<float>(x)) > 0.2f || std::abs(p.z - static_cast<float>(z)) > 0.2f) continue;
          const bool spare = n <= 3 ? i == 1 || (i == 0 && n == 2) : i >= 1 && i <= n - 3;
          if (spare) return true;
        }
      }
    }
    return false;
  }
  bool Safe(int x, int z) const { return !Channel(x, z) || Bridge(x, z); }
};

// Where to drag (x right, y towards the finish), or none: let go and wait.
std::optional<glm::vec2> Decide(const SnakeBlock_Manager& m, const Character& player) {
  const View v{m, m.cellSize};
  const glm::vec3 p = player.object().position() / m.cellSize;
  const int cx = static_cast<int>(std::round(p.x));
  const int cz = static_cast<int>(std::round(p.z));
  const float offX = static_cast<float>(cx) - p.x;  // towards the middle of the cell
  if (v.Safe(cx, cz + 1) || (!v.Channel(cx, cz) && !v.Channel(cx, cz + 1))) return glm::vec2(offX * 1.5f, 1.0f);
  // The cell ahead is open channel. Along the row ahead, the nearest bridge that the row we are
  // on lets us walk to.
  for (int d = 1; d <= 4; ++d) {
    for (int side : {-1, 1}) {
      const int x = cx + side * d;
      if (!v.Bridge(x, cz + 1)) continue;
      bool walkable = true;
      for (int k = 1; k <= d && walkable; ++k) walkable = v.Safe(cx + side * k, cz);
      if (!walkable) continue;
      // Along the bank, keeping off its edge.
      const float back = p.z - static_cast<float>(cz) > 0.15f ? -0.6f : 0.0f;
      return glm::vec2(static_cast<float>(side), back);
    }
  }
  if (!v.Safe(cx, cz)) {
    // The block under us is going: anywhere solid next to us.
    if (v.Safe(cx, cz - 1)) return glm::vec2(0.0f, -1.0f);
    for (int side : {-1, 1}) {
      if (v.Safe(cx + side, cz)) return glm::vec2(static_cast<float>(side), 0.0f);
    }
  }
  return std::nullopt;
}

engine::time::Routine Play(AutoplayFinger finger) {
  engine::input::Pointer* pointer = finger.pointer;
  bool down = true;
  glm::vec2 held = finger.start;
  while (!finger.over()) {
    co_await engine::time::WaitSeconds(0.25);
    if (finger.over()) break;
    const SnakeBlock_Manager* m = SnakeBlock_Manager::ins();
    const Character* player = m != nullptr ? m->character(0) : nullptr;
    // Nothing to steer while down or over the line: the finger rests.
    std::optional<glm::vec2> heading;
    if (player != nullptr && player->isAlive && !player->isFinish) heading = Decide(*m, *player);
    if (!heading) {
      if (down) pointer->Push({PointerEvent::Kind::Up, held});
      down = false;
      continue;
    }
    if (!down) {
      pointer->Push({PointerEvent::Kind::Down, finger.start});
      down = true;
      co_await engine::time::WaitNextFrame{};
    }
    held = finger.start + glm::normalize(*heading) * 120.0f;
    pointer->Push({PointerEvent::Kind::Move, held});
  }
  if (down) pointer->Push({PointerEvent::Kind::Up, held});
}

}  // namespace

AutoplayPolicy SnakeBlock_Manager::autoplayPolicy() const { return &Play; }

}  // namespace game
