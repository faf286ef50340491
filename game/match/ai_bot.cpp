/*
 * Drives a bot one fixed step at a time: Main counts down the timers, picks the next state, then
 * moves the body and applies the state. OnEnterState draws the random times that end Idle and Run,
 * which leads from Idle to Run to Attack. The body is carried either by the navigation agent or by
 * setting its position here, and the agent is switched off before the code moves an airborne or
 * lane-keeping bot.
 */
#include "game/match/ai_bot.h"

#include "engine/core/random.h"
#include "engine/nav/navigation.h"
#include "engine/physics/rigidbody.h"
#include "engine/runtime/engine.h"
#include "engine/time/timer.h"
#include "game/match/minigame_manager.h"

namespace game {

void AIBot::OnCreate() {
  Character::OnCreate();
  aiBot = this;
}

float AIBot::KnockbackFactor() const { return charAttacker && charAttacker->isBooster ? 1.5f : 1.0f; }

void AIBot::Main() {
  if (!object().activeInHierarchy()) return;
  Minigame_Manager* m = manager();
  if (m == nullptr || !m->isGameplay_Start) return;
  // A true result ends the step here: the timers stand still and this method neither moves the bot
  // nor applies its state.
  if (m->BotBrain(*this)) return;
  const float dt = static_cast<float>(engine::time::Clock::kFixedStep);
  if (timeIdle > 0.0f) timeIdle -= dt;
  if (timeRun > 0.0f) timeRun -= dt;
  if (state_New == Char_State::Win || state_New == Char_State::Lose) return;
  if (!isAlive) {
    state_New = Char_State::Death;
  } else if (state_New == Char_State::Attack || state_New == Char_State::Damaged) {
    // The attack ends by its animation event, the hit by its timer.
  } else if (m->rules().controls == MatchControls::AlwaysRun) {
    state_New = Char_State::Run;
  } else if (state_New == Char_State::Idle) {
    // The timer counts only once state_Apply is Idle too, since before that timeIdle can still
    // hold what an earlier idle left.
    if (state_Apply == Char_State::Idle && timeIdle <= 0.0f) state_New = Char_State::Run;
  } else if (state_New == Char_State::Run) {
    if (state_Apply == Char_State::Run && timeRun <= 0.0f) state_New = Char_State::Attack;
  }
  ReloadAnimation();
}

float AIBot::DistanceToTarget() const { return glm::length(pos_TargetMove - object().position()); }

void AIBot::SetAgent(bool on) {
  if (agent && agent->enabled() != on) agent->SetEnabled(on);
}

void AIBot::MoveStraight(float dt) {
  const glm::vec3 p = object().position();
  const glm::vec3 to{pos_TargetMove.x, p.y, pos_TargetMove.z};
  const glm::vec3 d = to - p;
  const float len = glm::length(d);
  if (len < 1e-4f) return;
  const float step = speed * dt;
  // The last step lands on the target and doesn't overshoot: with speed 5 and dt 0.02 the step is
  // 0.1, so a target 0.05 away is reached exactly.
  object().SetPosition(len <= step ? to : p + d / len * step);
}

void AIBot::Move(float dt) {
  Minigame_Manager* m = manager();
  const MinigameRules& rules = m != nullptr ? m->rules() : RulesOf(Minigame::None);
  if (state_New != Char_State::Run) {
    SetAgent(false);
    return;
  }
  if (rules.controls == MatchControls::PressToAttack) return;
  if (rules.botsKeepLane) {
    glm::vec3 p = object().position();
    p.x = posStart.x;  // its lane
    object().SetPosition(p);
    SetAgent(false);
    MoveStraight(dt);
    return;
  }
  if (m != nullptr) m->RefreshBotTarget(*this);
  // Grounded on something the mesh does not cover (a block falling away under it) is no walking
  // ground: the bot moves by itself until it is back over the mesh, or falls.
  const auto* nav = world().Service<engine::nav::Navigation>();
  engine::nav::NavAgent* navAgent = agent.get();
  // The order matters: PlaceOnMesh is tried only for an agent that is off the mesh, and a bot
  // without an agent passes.
  const bool overMesh =
      navAgent == nullptr || navAgent->isOnNavMesh() || (nav != nullptr && nav->PlaceOnMesh(*navAgent).has_value());
  if (IsGrounded() && overMesh) {
    if (rules.finishedBotsWalkStraight && isFinish) {
      MoveStraight(dt);
      return;
    }
    SetAgent(true);
    if (agent && agent->enabled()) {
      agent->SetSpeed(speed);
      // Sends a new destination only when the target has moved by more than 0.001, so the agent
      // isn't given the same one at each step.
      if (!agent->hasDestination() || glm::length(agent->destination() - pos_TargetMove) > 1e-3f) {
        agent->SetDestination(pos_TargetMove);
      }
      // The agent carries the body: gravity must not pile up under it.
      if (myRigidbody && !myRigidbody->isKinematic()) myRigidbody->SetVelocity(glm::vec3(0.0f));
    }
    return;
  }
  SetAgent(false);
  const glm::vec3 p = object().position();
  const glm::vec3 flat{pos_TargetMove.x, p.y, pos_TargetMove.z};
  if (rules.botsFaceTargetAirborne) object().LookAt(flat);
  glm::vec3 d = flat - p;
  const float len = glm::length(d);
  d = len > 1e-4f ? d / len : glm::vec3(0.0f);
  // d is a unit vector or zero, so besides the pull to the target this sinks the bot at a fifth of
  // its speed: 1 unit per second at speed 5. Right above the target only the sinking is left.
  object().Translate(speed * dt * (d - 0.2f * object().up()), engine::core::Space::World);
}

void AIBot::ReloadAnimation() {
  Move(static_cast<float>(engine::time::Clock::kFixedStep));
  ApplyState();
}

void AIBot::OnEnterState(Char_State state) {
  Minigame_Manager* m = manager();
  auto& random = engine::core::Random::Shared();
  if (state != Char_State::Run) SetAgent(false);
  switch (state) {
    case Char_State::Idle:
      // The flag serves one idle only; the short time after a hit needs no manager.
      if (idleAfterHit_) {
        timeIdle = random.Range(0.1f, 0.65f);
        idleAfterHit_ = false;
      } else if (m != nullptr) {
        timeIdle = random.Range(m->timeAI_Idle.first, m->timeAI_Idle.second);
      }
      break;
    case Char_State::Run:
      if (m != nullptr) timeRun = random.Range(m->timeAI_Run.first, m->timeAI_Run.second);
      break;
    case Char_State::Death:
      isFinish = false;
      SetAnimBool(AniParam::B_Win, false);
      // Just one of the two timers is set, by whether a revive is left.
      if (amountRevive >= 1) {
        engine::time::Timer::Schedule(*this, kDeathReviveDelay, [this] { Reborn(); });
      } else {
        engine::time::Timer::Schedule(*this, kDeathFreezeDelay, [this] {
          isAnimationDyning = false;
          if (modelChar) modelChar->LockModelDeath(colliderKillChar);
        });
      }
      break;
    default:
      break;
  }
}

}  // namespace game
