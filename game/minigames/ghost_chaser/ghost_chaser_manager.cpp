/*
 * Runs a hall match from set-up to the win pose and steers the bots in between. InitGame lists the
 * living, starts the bosses' entrance and a routine that waits for its end; StartGame sends the
 * bosses to their sides, and EndGame celebrates a surviving player. Flight records, indexed by
 * character id, hold the boss a bot last noticed and whether it has already turned away on its
 * present run; RefreshBotTarget uses them to choose between wandering and fleeing.
 */
#include "game/minigames/ghost_chaser/ghost_chaser_manager.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/time/routine.h"
#include "engine/time/timer.h"
#include "game/audio/sound_object.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/match_view.h"
#include "game/match/player.h"
#include "game/minigames/ghost_chaser/ghost_chaser_boss.h"
#include "game/minigames/ghost_chaser/ghost_chaser_map.h"

namespace game {

void GhostChaser_Manager::OnCreate() {
  Minigame_Manager::OnCreate();
  RegisterIns(*this);
}

// Grows the table on demand; a negative id shares slot 0. Growing moves the records, so a
// reference from an earlier call survives a later one only if the later id already has a slot.
GhostChaser_Manager::Flight& GhostChaser_Manager::FlightOf(int idChar) {
  const auto i = static_cast<std::size_t>(std::max(idChar, 0));
  if (flights_.size() <= i) flights_.resize(i + 1);
  return flights_[i];
}

const GhostChaser_BossManager* GhostChaser_Manager::bossNearest(int idChar) const {
  const auto i = static_cast<std::size_t>(idChar);
  return idChar >= 0 && i < flights_.size() ? flights_[i].bossNearest.get() : nullptr;
}

bool GhostChaser_Manager::isCheck_GhostChaser(int idChar) const {
  const auto i = static_cast<std::size_t>(idChar);
  return idChar >= 0 && i < flights_.size() && flights_[i].isCheck;
}

void GhostChaser_Manager::InitGame() {
  flights_.assign(static_cast<std::size_t>(std::max(maxCharacter, 1)), Flight{});
  listCharAlive.clear();
  listCharAlive.reserve(static_cast<std::size_t>(std::max(maxCharacter, 1)));
  // 1. The player, first in the list of the living.
  if (Character* player = character(0)) {
    player->speedBack = speedDamagedChar;
    if (player->tran_Rotate) player->tran_Rotate->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    listCharAlive.emplace_back(player);
  }
  // 4. The camera's poses; it stays on the door until the bosses are in.
  if (camFollower* cam = camFollower::ins()) {
    cam->localPositionWinGame = pos_CameraWin;
    cam->angleWinGame = angle_CameraWin;
    if (localPositionIntroGame) cam->localPositionIntroGame = *localPositionIntroGame;
    if (angleIntroGame) cam->angleIntroGame = *angleIntroGame;
    if (localPositionStartGame) cam->localPositionStartGame = *localPositionStartGame;
    if (angleStartGame) cam->angleStartGame = *angleStartGame;
  }
  // 2, 3 (the bots, in SetUpBot) and the skeleton.
  InitGameBase();
  if (Character* player = character(0)) {
    // The scene puts the player at the origin; the hall has a start point of its own for it.
    if (!nodes_Start.empty()) player->object().SetPosition(nodes_Start[0]);
  }
  // 5. The door opens.
  engine::core::Handle<GhostChaser_Manager> self(this);
  engine::time::Timer::Schedule(*this, 0.5, [self] {
    if (!self || !self->map) return;
    self->map->OpenDoor();
    if (self->sound_Door) self->sound_Door->PlaySound(0);
  });
  // 6. The bosses walk in.
  const bool several = boss.size() >= 2;
  // The index ties a boss to its points, so a missing boss does not shift the others'. Targets are
  // set before the switch, so IntroState starts with them in place.
  for (std::size_t i = 0; i < boss.size(); ++i) {
    GhostChaser_BossManager* b = boss[i].get();
    if (b == nullptr) continue;
    if (several) {
      if (i < nodeStartBoss.size()) b->targetIntro = nodeStartBoss[i];
      if (i < nodeGoto2Side.size()) b->targetIntro2 = nodeGoto2Side[i];
    } else {
      b->targetIntro = nodeStartOneBoss;
    }
    b->SwitchState(b->IntroState);
  }
  // 7.
  engine::time::StartRoutine(*this, I_Intro_WaitBossGoOutsideDone(), "GhostChaser_Manager.I_Intro");
}

// The incoming pos_TargetMove only tells the bot where to face, so it is read before being
// overwritten with the bot's own position. With a speedChar of 6 the bot runs at 5.7.
void GhostChaser_Manager::SetUpBot(AIBot& bot, int k) {
  bot.speed = speedChar * 0.95f;
  bot.speedBack = speedDamagedChar;
  const glm::vec3 p = bot.object().position();
  const glm::vec3 to{bot.pos_TargetMove.x, p.y, bot.pos_TargetMove.z};
  if (glm::distance(to, p) > 1e-4f) bot.object().LookAt(to);
  bot.pos_TargetMove = p;
  listCharAlive.emplace_back(&bot);
}

engine::time::Routine GhostChaser_Manager::I_Intro_WaitBossGoOutsideDone() {
  // Waiting on one boss after another still ends with the slowest: done at 4 s and 6 s, the door
  // closes at 6 s. A boss that no longer exists holds nothing up.
  for (std::size_t i = 0; i < boss.size(); ++i) {
    while (boss[i] && !boss[i]->isIntroDone) co_await engine::time::WaitNextFrame{};
  }
  if (map) {
    if (map->borderUp) map->borderUp->SetActive(true);
    map->CloseDoor();
    if (sound_Door) sound_Door->PlaySound(0);
  }
  if (camFollower* cam = camFollower::ins()) cam->state = 1;
}

void GhostChaser_Manager::StartGame() {
  if (!StartGameBase()) return;
  if (Character* player = character(0); player != nullptr && player->modelChar && player->modelChar->sprite_ArrowForward) {
    player->modelChar->sprite_ArrowForward->object().SetActive(true);
  }
  for (const auto& h : boss) {
    if (GhostChaser_BossManager* b = h.get()) b->SwitchState(b->GoSideState);
  }
}

void GhostChaser_Manager::EndGame() {
  Character* player = character(0);
  // Settled before EndGameBase runs, which receives it as the result. The pose, camera and
  // confetti follow only for a living player with no end popup present.
  const bool alive = player != nullptr && player->isAlive;
  if (!EndGameBase(alive)) return;
  if (EndPopupExists() || !alive) return;
  if (player->tran_Rotate) player->tran_Rotate->SetEulerAngles({0.0f, 180.0f, 0.0f});
  if (camFollower* cam = camFollower::ins()) cam->state = 4;
  if (MatchView* view = MatchView::Current()) view->ShowConfetti();
}

// Also drops handles whose character is gone, and an absent character is no error. Erasing
// invalidates iterators, so a loop over listCharAlive must not call this midway.
void GhostChaser_Manager::RemoveCharFromListAlive(Character& c) {
  listCharAlive.erase(std::remove_if(listCharAlive.begin(), listCharAlive.end(),
                                     [&c](const engine::core::Handle<Character>& h) { return h.get() == &c || !h; }),
                      listCharAlive.end());
}

glm::vec3 GhostChaser_Manager::zoneCenter() const {
  return map && map->zoneNavMesh ? map->zoneNavMesh->position() : glm::vec3(0.0f);
}

// The zone's scale is its full size: 11 by 20 gives halves of 5.5 and 10. The result's y runs
// along world z.
glm::vec2 GhostChaser_Manager::zoneHalf() const {
  if (!map || !map->zoneNavMesh) return glm::vec2(5.0f);
  const glm::vec3 s = map->zoneNavMesh->localScale();
  return {s.x * 0.5f, s.z * 0.5f};
}

// A flight is drawn once and kept until the bot arrives, which clears isCheck; otherwise each call
// near a boss would draw a new direction. The range test comes before isCheck, so bossNearest is
// refreshed even during a flight. That call cannot move f, whose slot already exists.
void GhostChaser_Manager::RefreshBotTarget(AIBot& bot) {
  Flight& f = FlightOf(bot.idChar);
  if (bot.DistanceToTarget() <= rangeTargetReached) {
    GhostChaserTargetNextPos(bot);
    f.isCheck = false;
  } else if (GhostChaserCheckDistanceALlBoss(bot) && !f.isCheck) {
    if (const GhostChaser_BossManager* b = f.bossNearest.get()) GhostChaserTargetNextPosFarFormBoss(bot, *b);
    f.isCheck = true;
  }
}

void GhostChaser_Manager::GhostChaserTargetNextPos(AIBot& bot) {
  auto& random = engine::core::Random::Shared();
  const glm::vec3 c = zoneCenter();
  const glm::vec2 h = zoneHalf();
  bot.pos_TargetMove = {random.Range(c.x - h.x, c.x + h.x), bot.object().position().y, random.Range(c.z - h.y, c.z + h.y)};
}

// With ranges of 8, boss 0 at distance 7 is taken over boss 1 at 3. When none is in range, the
// earlier bossNearest stays.
bool GhostChaser_Manager::GhostChaserCheckDistanceALlBoss(AIBot& bot) {
  for (const auto& h : boss) {
    GhostChaser_BossManager* b = h.get();
    if (b == nullptr) continue;
    if (glm::distance(b->object().position(), bot.object().position()) <= b->rangeDetectAI) {
      FlightOf(bot.idChar).bossNearest = b;
      return true;
    }
  }
  return false;
}

void GhostChaser_Manager::GhostChaserTargetNextPosFarFormBoss(AIBot& bot, const GhostChaser_BossManager& threat) {
  auto& random = engine::core::Random::Shared();
  glm::vec3 dir{random.Range(-1.0f, 1.0f), 0.0f, random.Range(-1.0f, 1.0f)};
  // A draw of (0, 0) has no direction: straight away from the boss instead.
  if (glm::length(dir) < 1e-4f) dir = bot.object().position() - threat.object().position();
  // The fallback direction may carry a height difference. Normalizing a zero vector would give
  // NaN, so a bot on the boss's very spot gets +x.
  dir.y = 0.0f;
  dir = glm::length(dir) > 1e-4f ? glm::normalize(dir) : glm::vec3(1.0f, 0.0f, 0.0f);
  const float distance = random.Range(distanceFlee.x, distanceFlee.y);
  const glm::vec3 from = threat.object().position();
  const glm::vec3 c = zoneCenter();
  const glm::vec2 h = zoneHalf();
  glm::vec3 to = from + dir * distance;
  // Each axis is clamped alone: with centre 0 and half width 5.5, 20 units along +x from x = 2
  // gives 22, cut to 5.5, while z is unchanged.
  to.x = std::clamp(to.x, c.x - h.x, c.x + h.x);
  to.z = std::clamp(to.z, c.z - h.y, c.z + h.y);
  to.y = from.y;
  bot.pos_TargetMove = to;
}

void GhostChaser_Manager::OnBossSlam(GhostChaser_BossManager&) {
  if (sound_Slam) sound_Slam->PlaySound(0);
}

void GhostChaser_Manager::OnBossScream(GhostChaser_BossManager&) {
  if (sound_Scream) sound_Scream->PlaySound(0);
}

}  // namespace game
