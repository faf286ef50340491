/*
 * Runs the match on a floor: it places and turns the characters, starts the falling of blocks,
 * steers the bots and closes the round. The start points, facings and speeds are filled in by the
 * floor's template and must be set before InitGame. From StartGame on the map changes its blocks,
 * and the bot methods read each block's flicker and fell flags to choose targets and to tell who
 * has lost the ground. Optional results are left empty where this floor has nothing to say.
 */
#include "game/minigames/platform_push/platform_push_manager.h"

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/platform/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/player.h"
#include "game/minigames/platform_push/platform_push_block.h"
#include "game/minigames/platform_push/platform_push_map.h"
#include "game/ui/form_gameplay.h"

namespace game {

namespace log = engine::platform::log;

void PlatformPush_Manager::OnCreate() {
  Minigame_Manager::OnCreate();
  RegisterIns(*this);
  // The sky changes only when the floor sets a colour and the world offers render settings.
  if (auto* settings = world().Service<engine::render::RenderSettings>(); settings != nullptr && colorSky) {
    settings->skyColor = *colorSky;
  }
}

void PlatformPush_Manager::InitGame() {
  InitGameBase();
  if (Character* player = character(0)) {
    // The scene puts the player at the origin, which may be a hole of this floor.
    if (!nodes_Start.empty()) player->object().SetPosition(nodes_Start[0]);
    // The player gets 5 percent more than the bots: 5.25 against 5 with a floor's default.
    player->speedBack = speedDamagedChar * 1.05f;
    if (player->tran_Rotate) {
      if (!facings_Start.empty()) {
        player->tran_Rotate->SetRotation(engine::core::Object::LookRotation(facings_Start[0]));
      } else {
        player->tran_Rotate->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
      }
    }
  }
}

void PlatformPush_Manager::SetUpBot(AIBot& bot, int k) {
  bot.speed = speedChar;
  bot.speedBack = speedDamagedChar;
  // The target is chosen from the bot's current position, so the bot must already stand at its
  // start point.
  TargetBlockNext(bot);
  if (static_cast<std::size_t>(k) < facings_Start.size()) {
    bot.object().SetRotation(engine::core::Object::LookRotation(facings_Start[static_cast<std::size_t>(k)]));
    return;
  }
  const glm::vec3 p = bot.object().position();
  // The target is taken at the bot's own height so that the bot turns without tilting.
  const glm::vec3 to{bot.pos_TargetMove.x, p.y, bot.pos_TargetMove.z};
  if (glm::distance(to, p) > 1e-4f) bot.object().LookAt(to);
}

void PlatformPush_Manager::StartGame() {
  if (!StartGameBase()) return;
  if (Character* player = character(0); player != nullptr && player->modelChar && player->modelChar->sprite_ArrowForward) {
    player->modelChar->sprite_ArrowForward->object().SetActive(true);
  }
  // Blocks begin to fall only once the base class has accepted the start.
  if (platformPush_Map) platformPush_Map->StartFallBlock();
}

void PlatformPush_Manager::EndGame() {
  Character* player = character(0);
  const bool alive = player != nullptr && player->isAlive;
  // Whether the player survived is read beforehand, because the base class takes it as the result.
  if (!EndGameBase(alive)) return;
  if (EndPopupExists() || !alive) return;
  if (player->tran_Rotate) player->tran_Rotate->SetEulerAngles({0.0f, 180.0f, 0.0f});
  if (camFollower* cam = camFollower::ins()) cam->state = 4;
  if (Form_Gameplay* form = Form_Gameplay::ins(); form != nullptr && form->confetiFx) form->confetiFx->SetActive(true);
}

// Skips blocks that flicker or have fallen. If none is calm, block 0 serves whatever its state.
std::optional<glm::vec3> PlatformPush_Manager::FirstStandingBlockPosition() const {
  if (!platformPush_Map || platformPush_Map->blockCount() == 0) return std::nullopt;
  const PlatformPush_Map& map = *platformPush_Map;
  for (int i = 0; i < map.blockCount(); ++i) {
    const PlatformPush_Block* b = map.block(i);
    if (b != nullptr && !b->isFlicker && !b->isFell) return b->object().position();
  }
  if (const PlatformPush_Block* b = map.block(0)) return b->object().position();
  return std::nullopt;
}

// Answers false over a fallen block and otherwise gives no answer, never true.
std::optional<bool> PlatformPush_Manager::IsBotGrounded(const AIBot& bot) const {
  if (!platformPush_Map || platformPush_Map->blockCount() == 0) return std::nullopt;
  const PlatformPush_Block* b = platformPush_Map->block(platformPush_Map->FindIDBlockByPosition(bot.object().position()));
  if (b != nullptr && b->isFell) return false;
  return std::nullopt;
}

void PlatformPush_Manager::RefreshBotTarget(AIBot& bot) {
  if (!platformPush_Map) return;
  const PlatformPush_Block* target = platformPush_Map->block(bot.idBlockTarget);
  // A flickering target is given up even when the bot is still far from it.
  if (bot.DistanceToTarget() <= rangeTargetReached || (target != nullptr && target->isFlicker)) TargetBlockNext(bot);
}

void PlatformPush_Manager::TargetBlockNext(AIBot& bot) {
  if (!platformPush_Map) return;
  const PlatformPush_Map& map = *platformPush_Map;
  auto& random = engine::core::Random::Shared();
  int a = map.FindIDBlockByPosition(bot.object().position());
  const std::vector<int> neighbours = map.FindIDBlocksNeighborNoFall(a);
  if (!neighbours.empty()) {
    a = neighbours[static_cast<std::size_t>(random.Range(0, static_cast<int>(neighbours.size())))];
  } else if (bot.DistanceToTarget() > rangeTargetReached) {
    // With no neighbour to go to, a bot still on its way keeps its target. One that has arrived
    // goes on with its nearest block and gets a fresh point on it.
    return;
  }
  const PlatformPush_Block* b = map.block(a);
  if (a < 0 || b == nullptr) {
    log::Error("orderList = -1");
    return;
  }
  bot.idBlockTarget = b->id;
  const float half = static_cast<float>(map.widthBlock) * 0.5f;
  // The point may lie anywhere on the block's square: with width 4 and a block at x = 8, x falls
  // between 6 and 10.
  bot.pos_TargetMove = b->object().position() + glm::vec3(random.Range(-half, half), 0.0f, random.Range(-half, half));
}

}  // namespace game
