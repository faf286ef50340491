/*
 * Drives a boss through its states: one state object is current, SwitchState enters it, and every
 * physics step runs its update. Entering a state sets up the nav agent and fires an animation
 * trigger, while the updates decide on arrival, reach and the clock. The way out of a swing or a
 * scream comes from animation events instead, wired to the model in SetUpModelActions. States
 * share the boss's target, agent and state field, so a model must be in place and wired before its
 * events can move the boss on.
 */
#include "game/minigames/ghost_chaser/ghost_chaser_boss.h"

#include "engine/anim/animator.h"
#include "engine/core/name_hash.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/tween/tweens.h"
#include "game/match/character.h"
#include "game/match/effects.h"
#include "game/match/match_view.h"
#include "game/minigames/ghost_chaser/ghost_chaser_manager.h"
#include "game/minigames/ghost_chaser/ghost_chaser_map.h"

namespace game {

namespace log = engine::platform::log;
using engine::core::Object;
using State = GhostChaser_BossManager::State;

namespace {

// The literal triggers of the entrance, which every boss controller defines.
constexpr const char* kTriggerIntroWalk = "IsChase";
constexpr const char* kTriggerScream = "IsScream";

// Measured in three dimensions, so height counts towards reach: a character 3 units across and 4
// up is 5 away.
float Distance(const GhostChaser_BossManager& boss, const glm::vec3& p) { return glm::distance(boss.object().position(), p); }

// Leaves the agent stopped as well as without a path, so a state that walks again has to call
// SetStopped(false) first, as the chase does.
void HaltAgent(GhostChaser_BossManager& boss) {
  if (engine::nav::NavAgent* agent = boss.navMeshAgent.get()) {
    agent->SetStopped(true);
    agent->ResetPath();
  }
}

// The stopping distance stays on the agent after the walk. The entrance walks pass 0 to reach
// their exact point and must put stoppingDistanceChase back on arrival.
void Head(GhostChaser_BossManager& boss, const glm::vec3& to, float stoppingDistance) {
  if (engine::nav::NavAgent* agent = boss.navMeshAgent.get()) {
    agent->SetStoppingDistance(stoppingDistance);
    agent->SetDestination(to);
  }
}

}  // namespace

// --- the states ----------------------------------------------------------------------------

void GhostChaser_BossStateIdle::EnterState(GhostChaser_BossManager& boss) {
  HaltAgent(boss);
  boss.state = State::Idle;
  if (boss.bossAnimEvent) boss.SetStateTrigger(boss.bossAnimEvent->idle);
}

void GhostChaser_BossStateChase::EnterState(GhostChaser_BossManager& boss) {
  if (engine::nav::NavAgent* agent = boss.navMeshAgent.get()) {
    agent->SetStopped(false);
    agent->ResetPath();
  }
  boss.state = State::Chase;
  if (boss.bossAnimEvent) boss.SetStateTrigger(boss.bossAnimEvent->chase);
}

void GhostChaser_BossStateChase::UpdateState(GhostChaser_BossManager& boss) {
  // The clock is looked at only while chasing, so a swing under way at time-out plays to its end,
  // returns to the chase and goes idle on the next step.
  if (boss.ClockOut()) {
    boss.SwitchState(boss.IdleState);
    return;
  }
  Character* target = boss.target.get();
  if (target == nullptr) return;
  if (engine::nav::NavAgent* agent = boss.navMeshAgent.get()) agent->SetDestination(target->object().position());
  // The current target has priority over anyone else in reach. Returning after the switch keeps
  // this step from entering the hit state twice.
  if (Distance(boss, target->object().position()) <= boss.rangeAttack) {
    boss.SwitchState(boss.HitState);
    return;
  }
  // Everybody still in the running who is in reach: the last of them in the list is swung at,
  // once, rather than one turn and slam begun for each of them in the same step.
  GhostChaser_Manager* m = GhostChaser_Manager::ins();
  if (m == nullptr) return;
  Character* chosen = nullptr;
  for (const auto& h : m->listCharAlive) {
    Character* c = h.get();
    if (c != nullptr && Distance(boss, c->object().position()) <= boss.rangeAttack) chosen = c;
  }
  if (chosen != nullptr) {
    // Set before the switch, because entering the hit state reads the target to know which way to
    // turn.
    boss.target = chosen;
    boss.SwitchState(boss.HitState);
  }
}

// The swing comes in two parts: the boss turns for timeLookAtTarget, and only the end of that turn
// fires the hit trigger. The target's position is read once, so a character who moves during the
// turn is not followed.
void GhostChaser_BossStateHit::EnterState(GhostChaser_BossManager& boss) {
  HaltAgent(boss);
  boss.state = State::Hit;
  engine::anim::Animator* anim = boss.anim.get();
  if (anim != nullptr && boss.bossAnimEvent) anim->SetFloat(boss.bossAnimEvent->spdAttack, boss.spdAttack);
  Object& self = boss.object();
  glm::vec3 at = boss.target ? boss.target->object().position() : self.position() + self.forward();
  // Level with the boss: a boss turns round, it never tips over towards a character.
  at.y = self.position().y;
  // A target straight above or below ends up at the boss's own position once levelled, which gives
  // no direction to look in; the current facing is used instead.
  if (glm::distance(at, self.position()) < 1e-3f) at = self.position() + self.forward();
  engine::core::Handle<GhostChaser_BossManager> handle(&boss);
  engine::tween::LookAt(self, at, boss.timeLookAtTarget).SetEase(engine::tween::Ease::Linear).OnComplete([handle] {
    // The turn can outlast the boss or the state, so the swing starts only if the boss still
    // exists and is still in Hit.
    if (handle && handle->bossAnimEvent && handle->state == State::Hit) handle->SetStateTrigger(handle->bossAnimEvent->hit);
  });
}

void GhostChaser_BossStateIntro::EnterState(GhostChaser_BossManager& boss) {
  boss.state = State::Intro;
  if (GhostChaser_Manager* m = GhostChaser_Manager::ins(); m != nullptr && m->map && m->map->borderUp) {
    m->map->borderUp->SetActive(false);
  }
  boss.SetStateTrigger(kTriggerIntroWalk);
  Head(boss, boss.targetIntro, 0.0f);
}

void GhostChaser_BossStateIntro::UpdateState(GhostChaser_BossManager& boss) {
  // The boss stays in this state while the scream plays, so the update keeps running after
  // arrival. The latch keeps the scream, the manager's notice and the turn from starting again on
  // each step.
  if (isCheck || !boss.ArrivedAt(boss.targetIntro)) return;
  isCheck = true;
  log::Info("Done Boss Intro");
  if (engine::nav::NavAgent* agent = boss.navMeshAgent.get()) agent->SetStoppingDistance(boss.stoppingDistanceChase);
  boss.SetStateTrigger(kTriggerScream);
  if (GhostChaser_Manager* m = GhostChaser_Manager::ins()) m->OnBossScream(boss);
  engine::tween::Rotate(boss.object(), {0.0f, 180.0f, 0.0f}, 0.75).SetEase(engine::tween::Ease::Linear);
}

void GhostChaser_bossStateGoTo2Side::EnterState(GhostChaser_BossManager& boss) {
  if (engine::nav::NavAgent* agent = boss.navMeshAgent.get()) {
    agent->SetEnabled(true);
    agent->SetStopped(false);
  }
  boss.state = State::GoSide;
  if (boss.bossAnimEvent) boss.SetStateTrigger(boss.bossAnimEvent->chase);
  Head(boss, boss.targetIntro2, 0.0f);
}

void GhostChaser_bossStateGoTo2Side::UpdateState(GhostChaser_BossManager& boss) {
  if (isCheck || !boss.ArrivedAt(boss.targetIntro2)) return;
  isCheck = true;
  if (engine::nav::NavAgent* agent = boss.navMeshAgent.get()) agent->SetStoppingDistance(boss.stoppingDistanceChase);
  boss.SwitchState(boss.ChaseState);
}

void GhostChaser_BossStateTaken::EnterState(GhostChaser_BossManager& boss) {
  HaltAgent(boss);
  boss.state = State::Taken;
  if (boss.bossAnimEvent) boss.SetStateTrigger(boss.bossAnimEvent->taken);
}

// --- the boss ------------------------------------------------------------------------------

void GhostChaser_BossManager::SwitchState(GhostChaser_BossStateBase& next) {
  // Set before EnterState runs, so a switch made from inside EnterState would not be overwritten.
  // Only the address is kept, so the state object must outlive its turn.
  currentState = &next;
  next.EnterState(*this);
}

// A trigger stays set until a transition uses it up, so a leftover one could later pull the
// animator into an old state. The others are therefore cleared before the new one is set. Names
// are compared by content, so one trigger serving two roles is not cleared, and those the
// controller lacks are skipped.
void GhostChaser_BossManager::SetStateTrigger(const std::string& name) {
  engine::anim::Animator* a = anim.get();
  if (a == nullptr) return;
  if (const GhostChaser_BossAnimEvent* e = bossAnimEvent.get()) {
    for (const std::string* t : {&e->idle, &e->chase, &e->hit, &e->intro, &e->taken}) {
      if (*t != name && a->HasParameter(engine::core::NameHash(*t))) a->ResetTrigger(*t);
    }
  }
  for (const char* t : {kTriggerIntroWalk, kTriggerScream}) {
    if (name != t && a->HasParameter(engine::core::NameHash(t))) a->ResetTrigger(t);
  }
  a->SetTrigger(name);
}

// Near enough counts, and so does the agent reporting the end of its path, which covers a point it
// can't reach exactly. A path still being worked out does not count.
bool GhostChaser_BossManager::ArrivedAt(const glm::vec3& point) const {
  if (glm::distance(object().position(), point) <= kArrived) return true;
  const engine::nav::NavAgent* agent = navMeshAgent.get();
  return agent != nullptr && agent->hasDestination() && agent->hasArrived() && !agent->pathPending();
}

// A clock reading settles it alone: 1 second left is false, 0 is true. The manager's end flag is
// asked only when there is no view or no reading.
bool GhostChaser_BossManager::ClockOut() const {
  if (MatchView* view = MatchView::Current()) {
    if (std::optional<int> left = view->ClockSeconds()) return *left <= 0;
  }
  const GhostChaser_Manager* m = GhostChaser_Manager::ins();
  return m != nullptr && m->isGameplay_End;
}

void GhostChaser_BossManager::UpdateBossSkin() {
  for (const BossSkin_Info& row : RefBossSkins) {
    if (row.idSkin != bossSkin) continue;
    if (model_ && bossAnimEvent) {
      // A model already wearing the wanted skin is kept, so calling this again does not rebuild
      // it.
      if (bossAnimEvent->bossSkin == bossSkin) {
        log::Info("Ok");
        continue;
      }
      world().Destroy(*model_);
      model_ = nullptr;
    }
    Object& made = world().Instantiate(row.model, &object());
    made.SetLocalPosition(glm::vec3(0.0f));
    made.SetLocalEulerAngles(glm::vec3(0.0f));
    model_ = &made;
    anim = made.GetComponent<engine::anim::Animator>();
    bossAnimEvent = made.GetComponent<GhostChaser_BossAnimEvent>();
    colHandAttack = bossAnimEvent ? bossAnimEvent->colHandAttack.get() : nullptr;
    // The hand starts harmless; only the swing's own event switches its collider on.
    if (colHandAttack) colHandAttack->SetEnabled(false);
  }
  SetUpModelActions();
}

// Must run again for each new model, as the callbacks live on the model's event component. They
// hold a handle to the boss rather than a bare pointer, so an event arriving after the boss is
// gone does nothing.
void GhostChaser_BossManager::SetUpModelActions() {
  GhostChaser_BossAnimEvent* e = bossAnimEvent.get();
  if (e == nullptr) return;
  engine::core::Handle<GhostChaser_BossManager> self(this);
  e->OnHit_AnimEvent = [self] {
    if (!self) return;
    if (self->colHandAttack) self->colHandAttack->SetEnabled(true);
    ++self->swings_;
    if (GhostChaser_Manager* m = GhostChaser_Manager::ins()) m->OnBossSlam(*self);
    Brenu_ObjectPooler* pool = Brenu_ObjectPooler::instance();
    if (pool != nullptr && self->effectPos) {
      pool->SpawnFromPool("SmokeEffect", self->effectPos->position(), engine::core::EulerToQuat({-90.0f, 0.0f, 0.0f}),
                          self->smokeScale);
    }
  };
  e->OnEndHit_AnimEvent = [self] {
    if (self && self->colHandAttack) self->colHandAttack->SetEnabled(false);
  };
  e->OnEndAnimHit_AnimEvent = [self] {
    if (!self) return;
    self->SwitchState(self->ChaseState);
    const GhostChaser_Manager* m = GhostChaser_Manager::ins();
    // The swing may have been aimed at another character in reach; from here the chase goes back
    // to character 0.
    self->target = m != nullptr ? m->character(0) : nullptr;
  };
  e->OnEndScream_AnimEvent = [self] {
    if (!self) return;
    self->SwitchState(self->IdleState);
    self->isIntroDone = true;
  };
}

void GhostChaser_BossManager::OnCreate() {
  if (!navMeshAgent) navMeshAgent = object().GetComponent<engine::nav::NavAgent>();
  UpdateBossSkin();
}

void GhostChaser_BossManager::OnStart() {
  // A target assigned before the start is kept.
  if (target) return;
  if (const GhostChaser_Manager* m = GhostChaser_Manager::ins()) target = m->character(0);
}

void GhostChaser_BossManager::OnPhysicsStep() {
  if (currentState != nullptr) currentState->UpdateState(*this);
}

}  // namespace game
