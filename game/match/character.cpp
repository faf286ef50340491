/*
 * Carries a contestant through hits, death, finishing and revival. Trigger handlers and animation
 * events mostly set flags, notify the controller or leave a request in state_New; ApplyState later
 * turns that request into face, animator and physics changes. Being hit opens two timed spans that
 * close themselves, while dying holds until Reborn undoes what the death entry switched off.
 * Reborn also starts the blink routine, which counts timeUndying down. The controller is looked up
 * on each use and may be absent, so its users test for null.
 */
#include "game/match/character.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "engine/time/timer.h"
#include "game/audio/sound_object.h"
#include "game/core/shown.h"
#include "game/match/ai_bot.h"
#include "game/match/cam_follower.h"
#include "game/match/indicator.h"
#include "game/match/minigame_manager.h"

namespace game {

namespace log = engine::platform::log;
using engine::time::Timer;

namespace {
std::string_view ParamName(AniParam p) { return kAniParamNames[static_cast<std::size_t>(p)]; }
const char* StateName(Char_State s) {
  // Indexed by the numeric value of Char_State, so the entries must stay in the enum's order, and
  // a new state needs its name at the same position.
  static constexpr const char* names[] = {"None",    "Attack", "Damaged", "Death", "Idle",
                                          "Ragdoll", "Run",    "Win",     "Lose"};
  return names[static_cast<int>(s)];
}
}  // namespace

void Character::OnCreate() {
  isAlive = true;
  // state_Apply starts as None, so this request differs from it and the first ApplyState really
  // runs the Idle entry.
  state_New = Char_State::Idle;
}

Minigame_Manager* Character::manager() const { return Minigame_Manager::Current(); }

Minigame Character::minigame() const {
  Minigame_Manager* m = manager();
  return m != nullptr ? m->minigame : Minigame::None;
}

void Character::SetAnimBool(AniParam p, bool on) {
  if (modelChar && modelChar->animator) modelChar->animator->SetBool(ParamName(p), on);
}
void Character::SetAnimFloat(AniParam p, float v) {
  if (modelChar && modelChar->animator) modelChar->animator->SetFloat(ParamName(p), v);
}
void Character::SetAnimTrigger(AniParam p) {
  if (modelChar && modelChar->animator) modelChar->animator->SetTrigger(ParamName(p));
}

// Only stores the ids on the model; ApplyState calls ReloadFace after the table entry and the
// subclass hook have run.
void Character::SetFace(int brown, int eye, int lid, int mouth) {
  if (!modelChar) return;
  modelChar->idBrown = brown;
  modelChar->idEye = eye;
  modelChar->idLid = lid;
  modelChar->idMounth = mouth;
}

// --- animation events ---

void Character::AniEvent_ApplyDamage() {
  // With no controller the swing still hurts; only a minigame whose rules clear attackHurts stops
  // it here.
  if (Minigame_Manager* m = manager(); m != nullptr && !m->rules().attackHurts) return;
  if (modelChar && modelChar->obj_AttackVolume) {
    engine::core::Object& volume = *modelChar->obj_AttackVolume;
    // Switching it on over a victim must enter again, so an active volume is cycled.
    if (volume.activeSelf()) volume.SetActive(false);
    volume.SetActive(true);
  }
}

void Character::AniEvent_EndAttack() { state_New = Char_State::Idle; }

// --- trigger handlers ---

void Character::OnTriggerEnter_Damaged(Character& attacker) {
  // One hit at a time: isDamaged stays set until recovery or the Idle entry, so further hits in
  // that span neither replace the attacker nor restart the timers. The idChar test keeps a
  // character's own attack volume from hurting it.
  if (attacker.idChar == idChar || !isAlive || isDamaged) return;
  if (Minigame_Manager* m = manager(); m != nullptr && !m->rules().takesHits) return;
  charAttacker = &attacker;
  state_New = Char_State::Damaged;
}

void Character::OnTriggerEnter_Die(ColliderKillChar kind) {
  // The first kill marks the death and tells the controller once. A second kind arriving before
  // the Death state is applied skips that part but still replaces colliderKillChar.
  if (isAlive) {
    isAlive = false;
    if (modelChar && modelChar->effect_TrailBooster) modelChar->effect_TrailBooster->Stop();
    if (Minigame_Manager* m = manager()) m->OnCharacterDied(*this);
  } else if (state_Apply == Char_State::Death) {
    // The death presentation already follows the first kind; a drowned body drifting into a
    // blade must not be revived or frozen as a sliced one.
    return;
  }
  colliderKillChar = kind;
}

void Character::OnTriggerEnter_Checkpoint(int id) {
  idCheckpoint = id;
  if (Minigame_Manager* m = manager()) m->OnCheckpointPassed(*this, id);
}

void Character::OnTriggerEnter_ChangeCamera(int idStateCamera) {
  if (camFollower* cam = camFollower::ins()) cam->state = idStateCamera;
}

void Character::OnTriggerEnter_Balloon() {
  if (Minigame_Manager* m = manager()) m->OnBalloon(*this);
}

void Character::OnTriggerEnter_Finish() {
  if (!isAlive || isFinish) return;
  isFinish = true;
  Minigame_Manager* m = manager();
  if (m == nullptr) return;
  // The list holds each finisher once, so a character already entered, by whatever route, is not
  // appended again.
  for (const auto& c : m->listCharsWon) {
    if (c.get() == this) return;
  }
  m->hasCharFinishLine = true;
  m->listCharsWon.emplace_back(this);
}

// --- state application ---

Char_State Character::ApplyState() {
  // Stands before the unchanged-state return on purpose, because the push must be renewed on each
  // call while it lasts. On the call that enters Damaged the flag is normally still false, since
  // EnterDamaged sets it further down, so the push starts with the next call and ends when the 0.1
  // s timer clears isVelocityDamaged.
  if (state_New == Char_State::Damaged && isVelocityDamaged && myRigidbody && charAttacker) {
    glm::vec3 away = object().position() - charAttacker->object().position();
    const float len = glm::length(away);
    // When both stand on the same point there is no direction to normalise; a zero vector avoids
    // dividing by zero and simply stops the body.
    away = len > 1e-5f ? away / len : glm::vec3(0.0f);
    myRigidbody->SetVelocity(away * speedBack * KnockbackFactor());
  }
  if (state_New == state_Apply) return Char_State::None;
  state_Apply = state_New;
  switch (state_New) {
    case Char_State::Attack:
      SetAnimTrigger(AniParam::T_Attack);
      break;
    case Char_State::Damaged:
      SetFace(2, 1, -1, 1);
      EnterDamaged();
      break;
    case Char_State::Death:
      EnterDeath();
      break;
    case Char_State::Idle:
      SetFace(0, 0, -1, 7);
      // Entering Idle ends a hit early, whatever its timers still have to run.
      isVelocityDamaged = isDamaged = false;
      SetAnimFloat(AniParam::F_Speed, 0.0f);
      SetAnimBool(AniParam::B_Drown, false);
      break;
    case Char_State::Ragdoll:
      break;
    case Char_State::Run:
      SetAnimFloat(AniParam::F_Speed, 1.0f);
      break;
    case Char_State::Win:
      SetFace(4, 0, 0, 2);
      SetAnimBool(AniParam::B_Win, true);
      break;
    case Char_State::Lose:
      SetFace(0, 0, 2, 0);
      SetAnimBool(AniParam::B_Lose, true);
      break;
    case Char_State::None:
      log::Failure("ReloadAnimation() Player", StateName(state_New));
      break;
  }
  OnEnterState(state_New);
  if (modelChar) modelChar->ReloadFace();
  return state_New;
}

// Starts the push and the longer recovery together. For an AIBot the push lasts 0.1 s and recovery
// 0.8 s, so it spends about 0.7 s still damaged but no longer driven back.
void Character::EnterDamaged() {
  isVelocityDamaged = isDamaged = true;
  if (Minigame_Manager* m = manager()) m->Create_EffectDamaged(object().position(), *this);
  SetAnimBool(AniParam::B_Damaged, true);
  bool front = false;
  if (charAttacker && tran_Rotate) {
    const glm::vec3 fromAttacker = object().position() - charAttacker->object().position();
    const glm::vec3 facing = tran_Rotate->forward();
    // Below 90 degrees: a positive dot product.
    front = glm::dot(fromAttacker, facing) > 0.0f;
  }
  SetAnimTrigger(front ? AniParam::T_FrontHit : AniParam::T_BackHit);
  // Both timers remember this hit's number. If a newer hit or a revive has raised damageToken_,
  // they do nothing, so an old timer cannot cut short a newer hit.
  const int token = ++damageToken_;
  Timer::Schedule(*this, kKnockbackSeconds, [this, token] {
    if (token == damageToken_) isVelocityDamaged = false;
  });
  Timer::Schedule(*this, RecoveryTime(), [this, token] {
    if (token != damageToken_) return;
    isDamaged = false;
    SetAnimBool(AniParam::B_Damaged, false);
    // Only a character still in Damaged is sent to Idle; one that has since entered another state,
    // such as Death, keeps it.
    if (state_Apply == Char_State::Damaged) state_New = Char_State::Idle;
    OnRecovered();
  });
}

void Character::EnterDeath() {
  isAnimationDyning = true;
  if (indicator) indicator->OnDeath();
  // Drowning keeps the model, collider and rigidbody as they are and returns early. Other kinds
  // freeze the body and swap the animated model for the death model. Reborn branches on the same
  // kind, so a change to one side needs its counterpart in the other.
  if (colliderKillChar == ColliderKillChar::Water) {
    if (sound_DieWater) sound_DieWater->PlaySound(0);
    SetShown(obj_Shadow, false);
    SetAnimBool(AniParam::B_Drown, true);
    return;
  }
  if (myCollider) myCollider->SetEnabled(false);
  if (myRigidbody) myRigidbody->SetKinematic(true);
  SetShown(obj_Shadow, false);
  SetShown(effectBlood, true);
  if (modelChar) {
    SetShown(modelChar->obj_Animation, false);
    SetShown(modelChar->obj_Death, true);
    modelChar->ReloadModelDeath(colliderKillChar);
  }
}

// --- revive ---

void Character::Reborn() {
  isAnimationDyning = isDamaged = isVelocityDamaged = false;
  isAlive = true;
  ++damageToken_;  // a hit's pending timers belong to the life that ended
  if (aiBot != nullptr) aiBot->amountRevive -= 1;
  if (indicator) indicator->OnReborn();
  state_New = Char_State::Idle;
  // Applied at once rather than on the next step, so the character has left the Death state before
  // it is moved to its revive point.
  ReloadAnimation();
  timeUndying = kUndyingAfterRevive;
  // The booster flag is read when the timer fires, so a booster lost within the half second does
  // not restart the trail.
  Timer::Schedule(*this, 0.5, [this] {
    if (isBooster && modelChar && modelChar->effect_TrailBooster) modelChar->effect_TrailBooster->Play();
  });

  Minigame_Manager* m = manager();
  const glm::vec3 pos = m != nullptr ? m->RevivePosition(*this, timeUndying) : glm::vec3(0.0f);
  object().SetPosition(pos);
  // Drops the speed left from the previous life, which would otherwise carry the body away from
  // the revive point.
  if (myRigidbody) myRigidbody->SetVelocity(glm::vec3(0.0f));

  // colliderKillChar still tells how the last life ended and picks what to restore, so it may be
  // reset only after this branch.
  if (colliderKillChar == ColliderKillChar::Water) {
    SetAnimBool(AniParam::B_Drown, false);
  } else {
    if (myCollider) myCollider->SetEnabled(true);
    if (myRigidbody) myRigidbody->SetKinematic(false);
    SetShown(obj_Shadow, true);
    SetShown(effectBlood, false);
    if (modelChar) {
      SetShown(modelChar->obj_Animation, true);
      SetShown(modelChar->obj_Death, false);
    }
  }
  colliderKillChar = ColliderKillChar::None;
  blinkCount_ = 0;
  // Two blink routines running together would both toggle the model and both subtract from
  // timeUndying, ending the immunity too soon.
  if (blink_) engine::time::StopRoutine(*this, blink_);
  blink_ = engine::time::StartRoutine(*this, Undying(), "Character.Undying");
}

engine::time::Routine Character::Undying() {
  while (timeUndying > 0.0f) {
    co_await engine::time::WaitSeconds(kBlinkHalf);
    if (modelChar) SetShown(modelChar->obj_Animation, false);
    SetShown(obj_Shadow, false);
    ++blinkCount_;
    co_await engine::time::WaitSeconds(kBlinkHalf);
    if (modelChar) SetShown(modelChar->obj_Animation, true);
    SetShown(obj_Shadow, true);
    // Each round takes 0.24 s. Starting from 1.25, five rounds leave 0.05, so a sixth runs and
    // ends at about -0.19 after 1.44 s. Finishing below zero matters, because kill volumes that
    // respect immunity spare a body whose timeUndying is exactly 0.
    timeUndying -= 2.0f * kBlinkHalf;
  }
}

// Answers in order of precedence: the controller's own verdict for a bot if it gives one, then the
// alwaysGrounded rule, then a downward ray. Without a physics service the answer is false.
bool Character::IsGrounded() {
  Minigame_Manager* m = manager();
  if (aiBot != nullptr && m != nullptr) {
    if (auto grounded = m->IsBotGrounded(*aiBot)) return *grounded;
  }
  if (m != nullptr && m->rules().alwaysGrounded) return true;
  auto* physics = world().Service<engine::physics::PhysicsWorld>();
  if (physics == nullptr) return false;
  // From a little above the pivot, which stands at the feet, so a foot on the floor still hits it.
  constexpr float kLift = 0.1f;
  const glm::vec3 from = object().position() + glm::vec3(0.0f, kLift, 0.0f);
  // The lift is added to the length as well, so the ray still ends 2.0 below the pivot: it starts
  // 0.1 above and runs 2.1.
  return physics->RaycastAny(from, glm::vec3(0.0f, -1.0f, 0.0f), kGroundRay + kLift, engine::physics::kAllLayers,
                             &object(), &groundHint_);
}

}  // namespace game
