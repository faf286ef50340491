/*
 * Runs a match from set-up to finish and steers its bots. InitGame sizes the list of BotMind
 * notes, StartGame sets the map's trap cycle going, and EndGame celebrates only a player who is
 * still alive. BotBrain turns an idle bot into a running one and notes the block under it and
 * whether it runs smart; RefreshBotTarget relies on those notes when it picks a new target near
 * the old one. The map's clear list and isActive flag are only read here.
 */
#include "game/minigames/skewer_scurry/skewer_scurry_manager.h"

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/runtime/engine.h"
#include "engine/time/clock.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/player.h"
#include "game/minigames/skewer_scurry/skewer_scurry_map.h"
#include "game/ui/form_gameplay.h"

namespace game {

void SkewerScurry_Manager::OnCreate() {
  minigame = Minigame::SkewerScurry;
  Minigame_Manager::OnCreate();
  RegisterIns(*this);
}

void SkewerScurry_Manager::TimeScale1() {
  if (auto* engine = engine::runtime::EngineOf(*this)) engine->clock().SetTimeScale(TimeScale);
}

void SkewerScurry_Manager::PrepareMinigame() {
  if (camFollower* cam = camFollower::ins()) {
    cam->localPositionStartGame = pos_CameraStart;
    cam->angleStartGame = angle_CameraStart;
    cam->localPositionWinGame = pos_CameraWin;
    cam->angleWinGame = angle_CameraWin;
  }
}

void SkewerScurry_Manager::InitGame() {
  InitGameBase();
  AssignIntelligence();
  // One entry exists even with an empty roster, and assign also wipes the notes of an earlier
  // match.
  minds_.assign(static_cast<std::size_t>(std::max(characterCount(), 1)), BotMind{});
  if (Character* player = character(0)) {
    // The scene puts the player at the origin, which may be an obstacle of this board.
    if (!nodes_Start.empty()) player->object().SetPosition(nodes_Start[0]);
    player->speedBack = speedDamagedChar;
    if (player->tran_Rotate) player->tran_Rotate->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  }
}

// The bot turns towards the target it was given, at its own height so that it doesn't tilt, and
// then takes its own position as target. Being already there, it gets a block at the first
// RefreshBotTarget.
void SkewerScurry_Manager::SetUpBot(AIBot& bot, int k) {
  bot.speed = speedChar;
  bot.speedBack = speedDamagedChar;
  const glm::vec3 p = bot.object().position();
  const glm::vec3 to{bot.pos_TargetMove.x, p.y, bot.pos_TargetMove.z};
  // A target right on the bot gives no direction to face.
  if (glm::distance(to, p) > 1e-4f) bot.object().LookAt(to);
  bot.pos_TargetMove = p;
}

void SkewerScurry_Manager::StartGame() {
  if (!StartGameBase()) return;
  if (Character* player = character(0); player != nullptr && player->modelChar && player->modelChar->sprite_ArrowForward) {
    player->modelChar->sprite_ArrowForward->object().SetActive(true);
  }
  if (mapManager) mapManager->StartActiveTraps();
}

void SkewerScurry_Manager::EndGame() {
  Character* player = character(0);
  const bool alive = player != nullptr && player->isAlive;
  if (!EndGameBase(alive)) return;
  if (EndPopupExists() || !alive) return;
  // From here on alive is true, which also proves that player is not null.
  if (player->tran_Rotate) player->tran_Rotate->SetEulerAngles({0.0f, 180.0f, 0.0f});
  if (camFollower* cam = camFollower::ins()) cam->state = 4;
  if (Form_Gameplay* form = Form_Gameplay::ins(); form != nullptr && form->confetiFx) form->confetiFx->SetActive(true);
}

// The list grows on demand: id 7 in a list of 4 makes it 8 long. A negative id shares entry 0.
// Growth can move the entries, so a returned reference must not be kept across a call for another
// bot.
SkewerScurry_Manager::BotMind& SkewerScurry_Manager::mind(const AIBot& bot) {
  const auto i = static_cast<std::size_t>(std::max(bot.idChar, 0));
  if (i >= minds_.size()) minds_.resize(i + 1);
  return minds_[i];
}

bool SkewerScurry_Manager::BotBrain(AIBot& bot) {
  const float dt = static_cast<float>(engine::time::Clock::kFixedStep);
  BotMind& m = mind(bot);
  if (m.timeAttack > 0.0f) m.timeAttack -= dt;
  if (bot.state_New == Char_State::Win || bot.state_New == Char_State::Lose) return true;
  if (!bot.isAlive) {
    if (bot.state_New != Char_State::Death) bot.state_New = Char_State::Death;
  } else if (bot.state_New == Char_State::Idle && bot.state_Apply == Char_State::Idle && mapManager) {
    const SkewerScurry_map& map = *mapManager;
    auto& random = engine::core::Random::Shared();
    m.blockOn = map.NearestBlock(bot.object().position());
    const SkewerScurry_Block* on = m.blockOn.get();
    // Between firings the bot runs at once, with isRunSmart as its last decision left it.
    if (!map.isActive) {
      bot.state_New = Char_State::Run;
    } else if (on != nullptr && on->isDanger) {
      // On a warned block the bot runs whatever it rolls; the roll only decides how well. With
      // pointIntelligence 60, rolls 0 to 60 head for the nearest clear block and higher ones for a
      // random clear block.
      const int r = random.Range(0, 100);
      bot.state_New = Char_State::Run;
      m.isRunSmart = r <= bot.pointIntelligence;
    } else {
      // On a safe block the roll is made once and kept until the bot runs from there. A fresh roll
      // every step would soon let even a dull bot through, and idleTime would hardly count.
      if (!m.isOneTime) {
        m.rand = random.Range(0, 100);
        m.isOneTime = true;
      }
      if (m.rand <= bot.pointIntelligence) {
        bot.state_New = Char_State::Run;
        m.isRunSmart = true;
        m.isOneTime = false;
      } else if (m.idleTime > 0.0f) {
        m.idleTime -= dt;
      }
      // A failed roll costs the bot its idle time, after which it runs smart anyway. The 2 seconds
      // are refilled for the next failed roll.
      if (m.idleTime <= 0.0f) {
        m.isOneTime = false;
        bot.state_New = Char_State::Run;
        m.isRunSmart = true;
        m.idleTime = 2.0f;
        m.timeAttack = random.Range(1.0f, 4.0f);
      }
    }
  }
  bot.ReloadAnimation();
  return true;
}

void SkewerScurry_Manager::RefreshBotTarget(AIBot& bot) {
  if (bot.DistanceToTarget() <= rangeTargetReached) SkewerScurryTargetNextBlock(bot);
}

void SkewerScurry_Manager::SkewerScurryTargetNextBlock(AIBot& bot) {
  BotMind& m = mind(bot);
  auto& random = engine::core::Random::Shared();
  // An attack doesn't replace the move: the same call goes on to choose a target.
  if (m.timeAttack <= 0.0f) {
    bot.state_New = Char_State::Attack;
    m.timeAttack = random.Range(1.0f, 4.0f);
  }
  if (!mapManager) return;
  const SkewerScurry_map& map = *mapManager;
  // A board swept everywhere at once has no safe block: the bot keeps its target.
  if (map.blocksClear.empty()) return;
  // If the block noted while idle is itself clear, its distance is 0 and it wins, so the bot just
  // shifts about on it.
  if (m.isRunSmart) {
    const SkewerScurry_Block* from = m.blockOn ? m.blockOn.get() : map.NearestBlock(bot.object().position());
    const glm::vec3 at = from != nullptr ? from->object().position() : bot.object().position();
    const SkewerScurry_Block* best = nullptr;
    float bestD = 0.0f;
    for (const auto& h : map.blocksClear) {
      if (!h) continue;
      const float d = glm::distance(h->object().position(), at);
      if (best == nullptr || d <= bestD) {
        best = h.get();
        bestD = d;
      }
    }
    if (best == nullptr) return;
    const glm::vec3 c = best->object().position();
    // Spreads the targets over the whole block, so bots bound for the same one don't all aim at
    // its centre. A widthBlock of 2.4 gives up to 1.2 either way.
    bot.pos_TargetMove = c + glm::vec3(random.Range(-0.5f * map.widthBlock, 0.5f * map.widthBlock), 0.0f,
                                       random.Range(-0.5f * map.heightBlock, 0.5f * map.heightBlock));
  } else {
    const auto& pick = map.blocksClear[static_cast<std::size_t>(random.Range(0, static_cast<int>(map.blocksClear.size())))];
    if (pick) bot.pos_TargetMove = pick->object().position();
  }
}

}  // namespace game

