/*
 * Runs the match rules of the uphill climb: start poses and speeds, bot steering from waypoint to
 * waypoint, the surface check, and the finish. DriveCharacters is the hub: it sends a character
 * either to its own Main or, once finished, to FinishRun, and then lifts it back to the surface if
 * it sank. FinishRun counts down timeRunToWin, switches to the win state and, for the player, asks
 * for the win popup. Two flags, winRequested_ and confettiFired_, keep the popup request and the
 * confetti to one time each.
 */
#include "game/minigames/sidestep_slope/sidestep_slope_manager.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/time/clock.h"
#include "engine/time/timer.h"
#include "game/core/game_manager.h"
#include "game/match/ai_bot.h"
#include "game/audio/sound_object.h"
#include "game/match/cam_follower.h"
#include "game/match/character.h"
#include "game/match/player.h"
#include "game/ui/form_gameplay.h"
#include "game/ui/scene_manager.h"

namespace game {

void SidestepSlope_Manager::OnCreate() {
  Minigame_Manager::OnCreate();
  RegisterIns(*this);
  if (auto* settings = world().Service<engine::render::RenderSettings>()) settings->skyColor = skyColor;
}

void SidestepSlope_Manager::InitGame() {
  InitGameBase();
  if (Character* p = character(0)) {
    p->speed = speedChar;
    p->speedBack = speedDamagedChar;
  }
}

void SidestepSlope_Manager::PrepareMinigame() {
  if (Character* p = character(0)) {
    if (!nodes_Start.empty()) p->object().SetPosition(nodes_Start[0]);
    p->timeRunToWin = p->isBooster ? 0.75f : 1.0f;
    // Facing up the slope until the first drag.
    if (p->tran_Rotate) p->tran_Rotate->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  if (camFollower* cam = camFollower::ins()) {
    // The intro flies to the start pose and the camera stays there all the climb: the slope's
    // own framing goes there, high and far enough back to show the rocks well up the slope.
    cam->localPositionStartGame = localPositionPlayGame;
    cam->angleStartGame = anglePlayGame;
    cam->localPositionPlayGame = localPositionPlayGame;
    cam->anglePlayGame = anglePlayGame;
    cam->localPositionInGame_0 = localPositionPlayGame;
    cam->angleInGame_0 = anglePlayGame;
    cam->localPositionWinGame = localPositionWinGame;
    cam->angleWinGame = angleWinGame;
  }
}

// Takes height and z from the waypoint and x from the start point: a start x of 2 and a waypoint
// at (0, 3.5, 20) give (3, 3.5, 20). The index is clamped to the list; with no list or a dead node
// the bot's own start comes back.
glm::vec3 SidestepSlope_Manager::LaneTarget(const glm::vec3& start, int i) const {
  if (listTargetMove.empty()) return start;
  const int last = static_cast<int>(listTargetMove.size()) - 1;
  const auto& node = listTargetMove[static_cast<std::size_t>(std::clamp(i, 0, last))];
  if (!node) return start;
  const glm::vec3 w = node->position();
  return {start.x * 1.5f, w.y, w.z};
}

// idBlockTarget and pos_TargetMove must agree, so both begin at waypoint 0. posStart has to be set
// before this runs, as the lane is derived from it. The random timeRunToWin spreads out the
// moments at which finished bots celebrate.
void SidestepSlope_Manager::SetUpBot(AIBot& bot, int k) {
  bot.idCheckpoint = -1;
  bot.idBlockTarget = 0;
  bot.pos_TargetMove = LaneTarget(bot.posStart, 0);
  bot.speed = speedChar;
  bot.speedBack = speedDamagedChar;
  bot.timeRunToWin = engine::core::Random::Shared().Range(0.8f, 1.2f);
  if (bot.tran_Rotate) bot.tran_Rotate->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void SidestepSlope_Manager::OnCharacterDied(Character& c) {
  if (c.player != nullptr && sound_Hit) sound_Hit->PlaySound(0);
}

void SidestepSlope_Manager::PlaceIntroCamera() {
  camFollower* cam = camFollower::ins();
  if (cam == nullptr) return;
  cam->object().SetLocalPosition(pos_CameraIntro);
  cam->object().SetLocalEulerAngles(cam->angleIntroGame);
}

// Moves on by at most one waypoint per call. At the last one the index stays put, so the bot keeps
// that target.
void SidestepSlope_Manager::RefreshBotTarget(AIBot& bot) {
  if (listTargetMove.empty() || bot.DistanceToTarget() > rangeWaypointReached) return;
  const int last = static_cast<int>(listTargetMove.size()) - 1;
  bot.idBlockTarget = std::min(bot.idBlockTarget + 1, last);
  bot.pos_TargetMove = LaneTarget(bot.posStart, bot.idBlockTarget);
}

// timeUndying is left as the caller set it, which keeps the usual immunity time.
glm::vec3 SidestepSlope_Manager::RevivePosition(const Character& c, float& timeUndying) const {
  return c.object().position() + glm::vec3(0.0f, reviveLift, 0.0f);
}

// Answers just the clear case. Over ground at height 2, a bot at 2.5 is reported as not grounded,
// while one at 2.3 gives nullopt and leaves the decision to the caller.
std::optional<bool> SidestepSlope_Manager::IsBotGrounded(const AIBot& bot) const {
  const glm::vec3 p = bot.object().position();
  if (p.y > SurfaceHeight(p.z) + 0.4f) return false;
  return std::nullopt;
}

void SidestepSlope_Manager::KeepOnSlope(Character& c) const {
  if (!c.isAlive) return;
  if (c.aiBot != nullptr && c.aiBot->agent && c.aiBot->agent->enabled()) return;  // the mesh carries it
  glm::vec3 p = c.object().position();
  const float ground = SurfaceHeight(p.z);
  if (p.y >= ground) return;
  p.y = ground;
  c.object().SetPosition(p);
  if (c.myRigidbody && !c.myRigidbody->isKinematic()) {
    glm::vec3 v = c.myRigidbody->velocity();
    // Cancels downward speed alone, so the body doesn't sink again on the next step while an
    // upward motion goes on untouched.
    if (v.y < 0.0f) {
      v.y = 0.0f;
      c.myRigidbody->SetVelocity(v);
    }
  }
}

void SidestepSlope_Manager::DriveCharacters() {
  for (int i = 0; i < characterCount(); ++i) {
    Character* c = character(i);
    if (c == nullptr) continue;
    if (c->isFinish && c->state_Apply != Char_State::Win) {
      FinishRun(*c);
    } else {
      c->Main();
    }
    KeepOnSlope(*c);
  }
  if (Character* p = character(0); p != nullptr && p->isFinish && !confettiFired_) {
    confettiFired_ = true;
    for (auto& fx : confettiFinish) {
      if (fx) fx->Play();
    }
  }
}

// Takes one fixed step off the timer per call, so it must run once per physics step; calling it
// per frame would tie the run-out to the frame rate. state_New is set on both branches before
// ReloadAnimation is called.
void SidestepSlope_Manager::FinishRun(Character& c) {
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
  KeepOnSlope(c);
}

// The flag is set before either path is chosen, so repeated calls can't open or schedule a second
// popup.
void SidestepSlope_Manager::RequestWinPopup() {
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
    // Checked again because another popup may have appeared during the 3 s wait. The screen is
    // also looked up now, not captured earlier, so one that has gone is simply null.
    if (EndPopupExists()) return;
    if (Form_Gameplay* form = Form_Gameplay::ins()) form->RequestEndPopup(true);
  });
}

}  // namespace game
