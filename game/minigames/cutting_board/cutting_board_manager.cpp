#include "game/minigames/cutting_board/cutting_board_manager.h"

#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_manager.h"
#include "game/core/model_char.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/player.h"
#include "game/minigames/cutting_board/cutting_board_boss.h"
#include "game/minigames/cutting_board/cutting_board_map.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/scene_manager.h"

namespace game {

void OnTheCuttingBoard_Manager::OnCreate() {
  Minigame_Manager::OnCreate();
  RegisterIns(*this);
}

void OnTheCuttingBoard_Manager::InitGame() {
  if (camFollower* cam = camFollower::ins()) {
    cam->localPositionIntroGame = localPositionIntroGame;
    cam->angleIntroGame = angleIntroGame;
    if (auto* lens = cam->object().GetComponent<engine::render::Camera>()) lens->fieldOfView = fieldOfView;
  }
  InitGameBase();
  if (Character* player = character(0)) {
    // The scene puts the player at the origin; the board has a start point of its own for it.
    if (!nodes_Start.empty()) player->object().SetPosition(nodes_Start[0]);
    player->speedBack = speedDamagedChar * 1.2f;
    if (player->tran_Rotate) player->tran_Rotate->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  }
  if (camFollower* cam = camFollower::ins()) {
    cam->localPositionWinGame = pos_CameraWin;
    cam->angleWinGame = angle_CameraWin;
    cam->localPositionStartGame = localPositionStartGame;
    cam->angleStartGame = angleStartGame;
  }
  // The cook's entrance; its landing shakes the camera.
  if (Game9_BossController* boss = bossController.get()) {
    if (engine::anim::Animator* anim = boss->anim.get()) {
      for (int layer = 0; layer < 3; ++layer) anim->Play("Spawn", layer);
    }
  }
}

void OnTheCuttingBoard_Manager::SetUpBot(AIBot& bot, int k) {
  const glm::vec3 p = bot.object().position();
  const glm::vec3 to{bot.pos_TargetMove.x, p.y, bot.pos_TargetMove.z};
  if (glm::distance(to, p) > 1e-4f) bot.object().LookAt(to);
  bot.speed = speedChar * 0.9f;
  bot.speedBack = speedDamagedChar * 1.2f;
  bot.pos_TargetMove = p;
}

void OnTheCuttingBoard_Manager::DressBot(Character& c, int k, int color) {
  if (!c.modelChar) return;
  ModelChar& model = *c.modelChar;
  GameManager* gm = GameManager::existing();
  auto& random = engine::core::Random::Shared();
  model.idSkin_Full = -1;
  model.idSkin_Hand = gm != nullptr ? random.Range(0, static_cast<int>(gm->catalog.arrayDataSkin_Hand.size())) : -1;
  model.idSkin_Hair = gm != nullptr ? random.Range(0, static_cast<int>(gm->catalog.arrayDataSkin_Hair.size())) : -1;
  // The body by slot number; a slot past the end of a short body catalogue wraps round it, so
  // every bot still wears a body and its name tag the colour of that body.
  const int bodies = gm != nullptr ? static_cast<int>(gm->catalog.arrayDataSkin_Body.size()) : 0;
  model.idSkin_Body = bodies > 0 ? k % bodies : -1;
  model.WearSkinByIDCur(false);
}

void OnTheCuttingBoard_Manager::StartGame() {
  if (!StartGameBase()) return;
  if (Character* player = character(0); player != nullptr && player->modelChar && player->modelChar->sprite_ArrowForward) {
    player->modelChar->sprite_ArrowForward->object().SetActive(true);
  }
  if (Game9_BossController* boss = bossController.get()) boss->StartAttack();
}

void OnTheCuttingBoard_Manager::EndGame() {
  if (isGameplay_End) return;
  if (Game9_BossController* boss = bossController.get()) boss->StopAll();
  Character* player = character(0);
  // The result is fixed now, at the clock, whatever happens during the popup's delay.
  const bool alive = player != nullptr && player->isAlive;
  EndGameBase(alive);
  if (EndPopupExists()) return;
  if (alive) {
    if (player->tran_Rotate) player->tran_Rotate->SetEulerAngles({0.0f, 180.0f, 0.0f});
    if (camFollower* cam = camFollower::ins()) cam->state = 4;
    if (Form_Gameplay* form = Form_Gameplay::ins(); form != nullptr && form->confetiFx) form->confetiFx->SetActive(true);
  }
  // Asked for at once, shown three seconds later: a death meanwhile finds the popup already
  // there and offers no revive.
  if (SceneManager* sm = SceneManager::ins()) sm->ShowPopup_EndGame(alive, timeDelayEndPopup);
}

void OnTheCuttingBoard_Manager::OnTheCuttingBoardTargetNextPosMove(AIBot& bot) {
  const engine::core::Object* board = mapManager ? mapManager->Board.get() : nullptr;
  if (board == nullptr) {
    bot.pos_TargetMove = bot.object().position();
    return;
  }
  auto& random = engine::core::Random::Shared();
  const glm::vec3 c = board->position();
  const glm::vec3 s = board->localScale();
  bot.pos_TargetMove = {random.Range(c.x - s.x * 0.5f, c.x + s.x * 0.5f), c.y + s.y * 0.5f,
                        random.Range(c.z - s.z * 0.5f, c.z + s.z * 0.5f)};
}

void OnTheCuttingBoard_Manager::RefreshBotTarget(AIBot& bot) {
  if (bot.DistanceToTarget() <= rangeTargetReached) OnTheCuttingBoardTargetNextPosMove(bot);
}

AutoplayPolicy OnTheCuttingBoard_Manager::autoplayPolicy() const { return &CuttingBoardAutoplay; }

}  // namespace game
