/*
 * Runs the snake race on top of the shared match skeleton: it places and tunes the runners, steers
 * bots from checkpoint to checkpoint and plays out the finish. The index in listCheckpoint is the
 * thread through it all, since PrepareMinigame writes it into the volumes, and passing, targeting
 * and reviving look positions up by it. Bots also ask here whether the ground beneath them is an
 * open channel. FinishRun counts a finisher down to its celebration and, for the player, leads to
 * a win popup that is requested once.
 */
#include "game/minigames/snake_block/snake_block_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/render/render_settings.h"
#include "engine/render/mesh_renderer.h"
#include "engine/time/clock.h"
#include "engine/time/timer.h"
#include "game/audio/sound_object.h"
#include "game/core/game_manager.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/colliders.h"
#include "game/match/player.h"
#include "game/minigames/snake_block/snake_block.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/scene_manager.h"

namespace game {

void SnakeBlock_Manager::OnCreate() {
  Minigame_Manager::OnCreate();
  RegisterIns(*this);
  if (auto* settings = world().Service<engine::render::RenderSettings>()) settings->skyColor = skyColor;
}

// Gives nothing for an id outside the list or an empty handle, so callers supply their own
// fallback position.
std::optional<glm::vec3> SnakeBlock_Manager::CheckpointPosition(int id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= listCheckpoint.size()) return std::nullopt;
  const auto& cp = listCheckpoint[static_cast<std::size_t>(id)];
  if (!cp) return std::nullopt;
  return cp->object().position();
}

glm::vec3 SnakeBlock_Manager::RevivePosition(const Character& c, float& timeUndying) const {
  (void)timeUndying;
  glm::vec3 at = c.posStart;
  if (c.idCheckpoint >= 0) at = CheckpointPosition(c.idCheckpoint).value_or(at);
  auto& random = engine::core::Random::Shared();
  // The spread and height are numbers for cells 49 wide: with a cellSize of 1.5 the scale is about
  // 0.031, so 20 becomes roughly 0.61 units and the height 10 roughly 0.31.
  const float s = respawnScale();
  const float x = static_cast<float>(random.Range(-20, 20));
  const float z = static_cast<float>(random.Range(-20, 20));
  // The height is absolute, not added to the checkpoint's own y, which suits a course whose ground
  // lies near y = 0.
  return {at.x + s * x, s * 10.0f, at.z + s * z};
}

void SnakeBlock_Manager::InitGame() {
  InitGameBase();
  // After the indicators: the player's arrow shows which runner is the player's.
  if (Character* p = character(0); p != nullptr && p->modelChar && p->modelChar->sprite_ArrowForward) {
    p->modelChar->sprite_ArrowForward->object().SetActive(true);
  }
}

void SnakeBlock_Manager::PrepareMinigame() {
  for (std::size_t i = 0; i < listCheckpoint.size(); ++i) {
    // The list's order becomes the course order, so it must be filled from start to finish before
    // this runs.
    if (listCheckpoint[i]) listCheckpoint[i]->idCheckpoint = static_cast<int>(i);
  }
  if (Character* p = character(0)) {
    // The scene put the player at the origin, which may be over a channel.
    if (!nodes_Start.empty()) p->object().SetPosition(nodes_Start[0]);
    p->speed = speedChar;
    p->speedBack = speedDamagedChar;
    // FinishRun counts this down: a booster shortens the run past the finish from 1 s to 0.75 s.
    p->timeRunToWin = p->isBooster ? 0.75f : 1.0f;
    if (p->tran_Rotate) p->tran_Rotate->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  if (camFollower* cam = camFollower::ins()) {
    cam->localPositionPlayGame = localPositionPlayGame;
    cam->anglePlayGame = anglePlayGame;
    cam->localPositionInGame_0 = localPositionInGame_0;
    cam->angleInGame_0 = angleInGame_0;
    cam->localPositionWinGame = localPositionWinGame;
    cam->angleWinGame = angleWinGame;
  }
}

void SnakeBlock_Manager::SetUpBot(AIBot& bot, int k) {
  (void)k;
  // -1 means no checkpoint passed yet, so a bot that dies early is revived around its own start.
  bot.idCheckpoint = -1;
  bot.pos_TargetMove = CheckpointPosition(0).value_or(bot.posStart);
  bot.speed = speedChar * 1.1f;
  bot.speedBack = speedDamagedChar;
  // A different run-out for each bot keeps those that finish together from celebrating on the same
  // step.
  bot.timeRunToWin = engine::core::Random::Shared().Range(0.8f, 1.2f);
  if (bot.tran_Rotate) bot.tran_Rotate->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void SnakeBlock_Manager::OnCheckpointPassed(Character& c, int id) {
  // Once per checkpoint: the volume reports every entry, and a runner may step back and forth.
  if (c.player != nullptr && id > lastCheckpointHeard_) {
    lastCheckpointHeard_ = id;
    if (sound_Checkpoint) sound_Checkpoint->PlaySound(0);
  }
  if (c.aiBot == nullptr || listCheckpoint.empty()) return;
  // Clamped to the last index: with four checkpoints, passing 3 keeps 3 as the target. The target
  // follows the row just entered, so a bot that steps back into row 1 is sent to row 2 again.
  const int next = std::min(id + 1, static_cast<int>(listCheckpoint.size()) - 1);
  if (auto p = CheckpointPosition(next)) c.aiBot->pos_TargetMove = *p;
}

void SnakeBlock_Manager::OnCharacterDied(Character& c) {
  if (c.player != nullptr && sound_Fall) sound_Fall->PlaySound(0);
}

bool SnakeBlock_Manager::IsOverOpenChannel(const glm::vec3& at) const {
  // Cells are centred on multiples of cellSize, hence rounding rather than flooring: with 1.5, x =
  // 2.0 gives 1.33 and so column 1. The comparison below is exact and needs whole numbers in the
  // list.
  const glm::vec2 cell(std::round(at.x / cellSize), std::round(at.z / cellSize));
  for (const auto& f : listFields) {
    if (!f) continue;
    // Positions and blockers are matched by index; the smaller size keeps the loop inside both
    // lists.
    const std::size_t n = std::min(f->list_PosNavObstacles.size(), f->list_ObjNavObstacles.size());
    for (std::size_t i = 0; i < n; ++i) {
      if (f->list_PosNavObstacles[i] != cell) continue;
      const auto& blocker = f->list_ObjNavObstacles[i];
      // The first entry for this cell decides, and an empty handle counts as no open channel.
      return blocker && blocker->activeSelf();
    }
  }
  return false;
}

// Answers false or nothing, never true: an empty result leaves the decision to the caller's own
// ground test.
std::optional<bool> SnakeBlock_Manager::IsBotGrounded(const AIBot& bot) const {
  const glm::vec3 at = bot.object().position();
  if (IsOverOpenChannel(at)) return false;
  // A bot caught where the blockers have cut the mesh away (the end of a snake gliding off under
  // it) walks on by itself until it is back over the mesh.
  if (const auto* nav = world().Service<engine::nav::Navigation>(); nav != nullptr && nav->isBuilt()) {
    if (!nav->NearestPoint(at, 0.6f)) return false;
  }
  return std::nullopt;
}

void SnakeBlock_Manager::PlaceIntroCamera() {
  camFollower* cam = camFollower::ins();
  if (cam == nullptr) return;
  cam->object().SetLocalPosition(pos_CameraIntro);
  cam->object().SetLocalEulerAngles(cam->angleIntroGame);
}

// Passes false, a loss; the player's win goes through FinishRun and RequestWinPopup instead.
void SnakeBlock_Manager::EndGame() { EndGameBase(false); }

// Takes one fixed step off the timer per call, so it must be called once per fixed step for the
// run-out to last its stated seconds.
void SnakeBlock_Manager::FinishRun(Character& c) {
  // The guard reads the applied state while the code below sets the new one, so it takes hold only
  // once Win has been applied.
  if (c.state_Apply == Char_State::Win) return;
  c.timeRunToWin -= static_cast<float>(engine::time::Clock::kFixedStep);
  if (c.timeRunToWin < 0.0f) {
    if (c.tran_Rotate) c.tran_Rotate->SetEulerAngles({0.0f, 180.0f, 0.0f});
    c.state_New = Char_State::Win;
    if (c.player != nullptr) {
      if (camFollower* cam = camFollower::ins()) cam->state = 4;
      RequestWinPopup();
    }
  } else {
    c.state_New = Char_State::Run;
    if (c.player != nullptr) {
      if (Form_Gameplay* form = Form_Gameplay::ins(); form != nullptr && form->confetiFx) {
        if (!form->confetiFx->activeSelf()) form->confetiFx->SetActive(true);
      }
    }
  }
  c.ReloadAnimation();
}

void SnakeBlock_Manager::RequestWinPopup() {
  if (winRequested_ || EndPopupExists()) return;
  // Set before either route is chosen, so repeated calls can't queue a second popup.
  winRequested_ = true;
  SceneManager* sm = SceneManager::ins();
  const bool hasTemplate = GameManager::exists() && static_cast<bool>(GameManager::ins()->popup_EndGame);
  if (sm != nullptr && hasTemplate) {
    sm->ShowPopup_EndGame(true, 3.0f);
    return;
  }
  engine::time::Timer::Schedule(*this, 3.0, [] {
    // Checked again because another end popup may have opened during the 3 s wait.
    if (EndPopupExists()) return;
    if (Form_Gameplay* form = Form_Gameplay::ins()) form->RequestEndPopup(true);
  });
}

}  // namespace game
