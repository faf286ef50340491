/*
 * Sets up the race, keeps bots in their lanes and carries runners from the finish line to the win
 * screen. PrepareMinigame and SetUpBot give the player and the bots their start values;
 * DriveCharacters then calls Main for a runner still racing and FinishRun for one past the line.
 * FinishRun counts down timeRunToWin, switches the runner to Win and, for the player, asks for the
 * end popup.
 */
#include "game/minigames/wacky_run/wacky_run_manager.h"

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/time/clock.h"
#include "engine/time/timer.h"
#include "game/core/game_manager.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/colliders.h"
#include "game/match/player.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/scene_manager.h"

namespace game {

void WackyRun_Manager::OnCreate() {
  minigame = Minigame::WackyRun;
  Minigame_Manager::OnCreate();
  RegisterIns(*this);
  if (auto* settings = world().Service<engine::render::RenderSettings>()) settings->skyColor = skyColor;
}

// An id out of range or an empty checkpoint handle gives nullopt, so callers need a fallback.
std::optional<glm::vec3> WackyRun_Manager::CheckpointPosition(int id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= listCheckpoint.size()) return std::nullopt;
  const auto& cp = listCheckpoint[static_cast<std::size_t>(id)];
  if (!cp) return std::nullopt;
  return cp->object().position();
}

void WackyRun_Manager::PrepareMinigame() {
  for (std::size_t i = 0; i < listCheckpoint.size(); ++i) {
    // The id is made equal to the list index, which is what CheckpointPosition looks up.
    if (listCheckpoint[i]) listCheckpoint[i]->idCheckpoint = static_cast<int>(i);
  }
  if (Character* p = character(0)) {
    // The player's own lane: the scene put it at the origin.
    if (!nodes_Start.empty()) p->object().SetPosition(nodes_Start[0]);
    // Seconds the runner keeps running after the finish before the win pose; FinishRun counts it
    // down.
    p->timeRunToWin = p->isBooster ? 0.75f : 1.0f;
    // No steering in the race: the runner faces down the course.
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

// The target takes y and z from the last checkpoint but x from the bot's own start, so the path
// runs straight down its lane. Without a last checkpoint the target is the start position itself.
void WackyRun_Manager::SetUpBot(AIBot& bot, int k) {
  const glm::vec3 end =
      !listCheckpoint.empty() && listCheckpoint.back() ? listCheckpoint.back()->object().position() : bot.posStart;
  bot.pos_TargetMove = {bot.posStart.x, end.y, end.z};
  bot.speed = speedChar * 0.95f;
  // A random run-out time keeps bots that cross together from striking the win pose at the same
  // instant.
  bot.timeRunToWin = engine::core::Random::Shared().Range(0.8f, 1.2f);
  if (bot.tran_Rotate) bot.tran_Rotate->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void WackyRun_Manager::PlaceIntroCamera() {
  camFollower* cam = camFollower::ins();
  if (cam == nullptr) return;
  cam->object().SetLocalPosition(pos_CameraIntro);
  cam->object().SetLocalEulerAngles(cam->angleIntroGame);
}

void WackyRun_Manager::EndGame() { EndGameBase(false); }

void WackyRun_Manager::DriveCharacters() {
  for (int i = 0; i < characterCount(); ++i) {
    Character* c = character(i);
    if (c == nullptr) continue;
    if (c->aiBot != nullptr) {
      // Its lane, whatever pushed it.
      glm::vec3 p = c->object().position();
      // Exact float comparison works here because x is restored from the very same value, so an
      // undisturbed bot is not written to.
      if (p.x != c->posStart.x) {
        p.x = c->posStart.x;
        c->object().SetPosition(p);
        // And nothing left of the push to carry it off again.
        if (c->myRigidbody && !c->myRigidbody->isKinematic()) {
          glm::vec3 v = c->myRigidbody->velocity();
          v.x = 0.0f;
          c->myRigidbody->SetVelocity(v);
        }
      }
    }
    // Once Win has been applied the runner goes back to Main, so FinishRun handles only the
    // stretch between the line and the pose.
    if (c->isFinish && c->state_Apply != Char_State::Win) {
      FinishRun(*c);
    } else {
      c->Main();
    }
  }
  // The line's confetti for the first runner across, and again for the player's own finish.
  Character* p = character(0);
  const bool playerIn = p != nullptr && p->isFinish;
  // The two flags allow at most two bursts. If a bot crosses first, the second waits for the
  // player; if the player is already in at the first burst, both flags are set and it is the only
  // one.
  if ((hasCharFinishLine && !confettiFired_) || (playerIn && !confettiForPlayer_)) {
    confettiFired_ = true;
    confettiForPlayer_ = playerIn;
    for (auto& fx : confettiFinish) {
      if (fx) fx->Play();
    }
  }
}

// Must run once per physics step, as it takes one fixed step off the timer each time. A timer of
// 0.75 gives about 0.75 s of running before Win.
void WackyRun_Manager::FinishRun(Character& c) {
  if (c.state_Apply == Char_State::Win) return;
  c.timeRunToWin -= static_cast<float>(engine::time::Clock::kFixedStep);
  if (c.timeRunToWin < 0.0f) {
    // Turned round to face the camera.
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

// The flag lets one request through per manager, and an end popup that already exists blocks it as
// well. Both routes below wait 3 seconds.
void WackyRun_Manager::RequestWinPopup() {
  if (winRequested_ || EndPopupExists()) return;
  winRequested_ = true;
  SceneManager* sm = SceneManager::ins();
  const bool hasTemplate = GameManager::exists() && static_cast<bool>(GameManager::ins()->popup_EndGame);
  if (sm != nullptr && hasTemplate) {
    sm->ShowPopup_EndGame(true, 3.0f);
    return;
  }
  // Without the end-of-match screen the gameplay screen books the match itself, at the same moment.
  engine::time::Timer::Schedule(*this, 3.0, [] {
    // Checked again because another end popup may have appeared during the wait. The form is
    // looked up when the timer fires, so no pointer has to stay valid for 3 seconds.
    if (EndPopupExists()) return;
    if (Form_Gameplay* form = Form_Gameplay::ins()) form->RequestEndPopup(true);
  });
}

}  // namespace game
