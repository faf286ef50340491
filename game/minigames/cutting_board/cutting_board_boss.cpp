/*
 * Runs the cook's attack on the board: choose a character, take the area nearest to it, raise a
 * hand, warn, strike, hold and withdraw, then start again. The loop is a routine that waits on two
 * flags, one set by the model's animation event and one by the impact event of the struck area. At
 * the impact the area's lethal volume is switched on and a timer puts it out. The model must be
 * worn before those callbacks are attached, since the animator, the solver and the event receiver
 * all come from it. A second component plays single hand strokes by moving rig targets with
 * tweens.
 */
#include "game/minigames/cutting_board/cutting_board_boss.h"

#include <algorithm>
#include <memory>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/platform/log.h"
#include "engine/render/camera_shake.h"
#include "engine/time/timer.h"
#include "engine/tween/tweens.h"
#include "game/audio/sound_object.h"
#include "game/match/character.h"
#include "game/minigames/cutting_board/cutting_board_manager.h"
#include "game/minigames/cutting_board/cutting_board_map.h"

namespace game {

namespace log = engine::platform::log;
using engine::core::Handle;
using engine::core::Object;

namespace {

// Does nothing in a world without a camera shake service.
void CookShakesTheCamera(engine::core::World& world, float strength) {
  if (auto* shake = world.Service<engine::render::CameraShake>()) shake->Shake(strength, 0.4f);
}

}  // namespace

// Maps the event names in the animation clips to methods. The names must match letter for letter;
// for an unknown one the result is false and nothing is called.
bool OnTheCuttingBoard_BossAnimEvent::ReceiveAnimationEvent(const engine::anim::AnimEvent& e) {
  if (e.function == "OnEndIdle_Anim") {
    OnEndIdle_Anim();
  } else if (e.function == "BeginHit_Anim") {
    BeginHit_Anim();
  } else if (e.function == "OnEndHit_Anim") {
    OnEndHit_Anim();
  } else if (e.function == "OnEndHandUp_Anim") {
    OnEndHandUp_Anim();
  } else if (e.function == "OnStartHandUpLeft_AnimEvent") {
    OnStartHandUpLeft_AnimEvent();
  } else if (e.function == "OnHit") {
    OnHit();
  } else {
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Skin

void Game9_BossController::WearModel(const SkinBoss& row) {
  // A row without a model returns before anything is created, so the handles of the current model
  // stay as they are.
  if (!row.refBoss) {
    log::Failure("ChangeSkin", "the skin row " + std::to_string(row.skinId) + " has no model");
    return;
  }
  Object& o = world().Instantiate(row.refBoss, &object());
  // Every model, the first and any replacement, sits and faces the same way.
  o.SetLocalPosition(kModelPosition);
  o.SetLocalEulerAngles(kModelAngles);
  o.SetLocalScale(glm::vec3(kModelScale));
  OnTheCuttingBoard_RefBoss* ref = o.GetComponent<OnTheCuttingBoard_RefBoss>();
  if (ref == nullptr) {
    log::Failure("ChangeSkin", "the model of skin " + std::to_string(row.skinId) + " carries no boss reference");
    return;
  }
  // All these handles must come from the same model, so they are replaced together, and not before
  // its reference has been found.
  model_ = ref;
  fullBodyIK = ref->fullBodyIK;
  interactionSystem = ref->interactionSys;
  anim = ref->anim;
  BossAnimEvent = ref->animEvent;
}

// The first call puts on the model of the chosen skin; later calls swap it if the id differs. The
// old model is destroyed inside the loop, after a matching row was found, so a skin without a row
// leaves the current cook standing.
void Game9_BossController::ChangeSkin() {
  if (!model_) {
    for (const SkinBoss& row : bossSkinDatas) {
      if (row.skinId == skin) WearModel(row);
    }
  } else if (model_->bossId != skin) {
    for (const SkinBoss& row : bossSkinDatas) {
      if (row.skinId != skin) continue;
      if (model_) world().DestroyNow(model_->object());
      WearModel(row);
    }
  }
  // The areas are built with Tallma's hand poses, so Gaunto needs his own put in their place. This
  // runs on the first call as well as after a swap.
  if (skin == Gaunto) {
    for (const SkinBoss& row : bossSkinDatas) {
      if (row.skinId != Gaunto) continue;
      ChangeInteractTransformLeft(row.leftHand);
      ChangeInteractTransformRight(row.rightHand);
    }
  }
}

namespace {

// Replaces one hand's pose on an area with one made from `pose`, under the area's interaction
// object; the old pose goes at once.
void ReplaceHandPose(engine::core::World& world, OnTheCuttingBoard_AttackArea& area, const engine::core::Template& pose,
                 Handle<engine::anim::InteractionTarget>& slot, const std::string& effector) {
  engine::anim::InteractionObject* obj = area.interactObj.get();
  // Tested before the old pose is destroyed, so an empty template leaves the area with the pose it
  // had.
  if (obj == nullptr || !pose) return;
  if (engine::anim::InteractionTarget* old = slot.get()) world.DestroyNow(old->object());
  Object& made = world.Instantiate(pose, &obj->object());
  auto* t = made.GetComponent<engine::anim::InteractionTarget>();
  // A pose template may lack the component; it is then added, so the slot always gets a target
  // with the right effector name.
  if (t == nullptr) t = &made.AddComponent<engine::anim::InteractionTarget>();
  t->effector = effector;
  slot = t;
}

}  // namespace

void Game9_BossController::ChangeInteractTransformLeft(const engine::core::Template& pose) {
  OnTheCuttingBoard_Map* map = map_.get();
  if (map == nullptr) return;
  for (const auto& h : map->areasAttackLeft) {
    if (OnTheCuttingBoard_AttackArea* a = h.get()) ReplaceHandPose(world(), *a, pose, a->interactTarget_Left, effectors[0]);
  }
}

void Game9_BossController::ChangeInteractTransformRight(const engine::core::Template& pose) {
  OnTheCuttingBoard_Map* map = map_.get();
  if (map == nullptr) return;
  // With a single effector name the right areas use that one too, the same fallback as in
  // EffectorIndex. The two must agree, or the solver would be asked for a hand the poses do not
  // name.
  for (const auto& h : map->areasAttackRight) {
    if (OnTheCuttingBoard_AttackArea* a = h.get())
      ReplaceHandPose(world(), *a, pose, a->interactTarget_Right, effectors.size() > 1 ? effectors[1] : effectors[0]);
  }
}

// ---------------------------------------------------------------------------------------------
// Creation and first frame

void Game9_BossController::OnCreate() {
  // Has to come first: it fills BossAnimEvent and interactionSystem, which are used below.
  ChangeSkin();
  // The callbacks hold a handle instead of this, so one that fires after the boss is gone does
  // nothing.
  Handle<Game9_BossController> self(this);
  if (OnTheCuttingBoard_BossAnimEvent* events = BossAnimEvent.get()) {
    events->OnHitIntro = [self] {
      if (self) CookShakesTheCamera(self->world(), 0.35f);
    };
    // This flag is what the attack loop waits for after it has triggered the raising of a hand.
    events->OnEndHandUp = [self] {
      if (self) self->isDoneHandUp = true;
    };
  }
  if (engine::anim::ReachSolver* ik = interactionSystem.get()) {
    // Both speeds take spdSmash, so the board's setting governs the reach and the reset alike.
    ik->interactionSpeed = spdSmash;
    ik->resetToDefaultsSpeed = spdSmash;
  }
}

void Game9_BossController::OnStart() {
  Handle<Game9_BossController> self(this);
  // Each area's impact event gets two hooks. The listener shows the effect and releases the
  // waiting loop; the message comes back through ReceiveAnimationEvent and calls OnEndAction,
  // which makes the volume lethal.
  for (OnTheCuttingBoard_AttackArea* area : AllAreas()) {
    engine::anim::InteractionObject* obj = area->interactObj.get();
    if (obj == nullptr || obj->events.empty()) {
      log::Failure("Game9_BossController", "the area '" + area->object().name() + "' has no impact event; it is never struck");
      continue;
    }
    engine::anim::InteractionObject::Event& first = obj->events.front();
    first.listeners.emplace_back([self] {
      if (!self) return;
      // The current target can be used here because the loop does not choose another one until
      // this impact has been reported.
      if (OnTheCuttingBoard_AttackArea* struck = self->targetArea.get()) struck->Effect();
      self->isTouchGround = true;
    });
    // The event may come without any message, so one is added before the front one is filled in.
    // Further messages are left alone.
    if (first.messages.empty()) first.messages.emplace_back();
    first.messages.front().recipient = &object();
    first.messages.front().function = "OnEndAction";
  }
}

bool Game9_BossController::ReceiveAnimationEvent(const engine::anim::AnimEvent& e) {
  if (e.function != "OnEndAction") return false;
  OnEndAction();
  return true;
}

// Left areas come before right ones, and handles whose area is gone are skipped, so callers get
// pointers that are valid at this moment. NearestArea depends on the order for its ties.
std::vector<OnTheCuttingBoard_AttackArea*> Game9_BossController::AllAreas() const {
  std::vector<OnTheCuttingBoard_AttackArea*> out;
  if (const OnTheCuttingBoard_Map* map = map_.get()) {
    for (const auto& h : map->areasAttackLeft) {
      if (h) out.push_back(h.get());
    }
    for (const auto& h : map->areasAttackRight) {
      if (h) out.push_back(h.get());
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Target choice

bool Game9_BossController::AnyBotAlive() const {
  const Minigame_Manager* m = manager_.get();
  if (m == nullptr) return false;
  // Looks at all indices from 0 and passes over null entries. One living character is enough.
  for (int i = 0; i < m->characterCount(); ++i) {
    if (const Character* c = m->character(i); c != nullptr && c->isAlive) return true;
  }
  return false;
}

Character* Game9_BossController::ReferenceFor(int roll, int botIndex) const {
  const Minigame_Manager* m = manager_.get();
  if (m == nullptr) return nullptr;
  // Character 0 is taken when the roll is at or below the chance. With a chance of 30 the rolls 0
  // to 30 choose it; with -1 no roll does. It is also the fallback when nobody is alive or there
  // is no second character.
  if (static_cast<float>(roll) <= ChanceTargetPlayer || !AnyBotAlive() || m->characterCount() <= 1) return m->character(0);
  // The clamp keeps the index among the others: with 6 characters an index of 0 becomes 1 and one
  // of 9 becomes 5.
  return m->character(std::clamp(botIndex, 1, m->characterCount() - 1));
}

OnTheCuttingBoard_AttackArea* Game9_BossController::NearestArea(const glm::vec3& at) const {
  OnTheCuttingBoard_AttackArea* best = nullptr;
  float bestD = 0.0f;
  // Because the right areas come last, a character midway between a left and a right area, say at
  // x = 0 with centers at -1.5 and 1.5, draws the right hand. Without any area the result is null.
  for (OnTheCuttingBoard_AttackArea* a : AllAreas()) {
    const float d = glm::distance(a->object().position(), at);
    // An equally near area later in the scan takes the place.
    if (best == nullptr || d <= bestD) {
      best = a;
      bestD = d;
    }
  }
  return best;
}

void Game9_BossController::CalculateTarget() {
  auto& random = engine::core::Random::Shared();
  const int roll = random.Range(0, 100);
  const Minigame_Manager* m = manager_.get();
  int botIndex = 0;
  // The same conditions as in ReferenceFor, so a bot is drawn in just those cases where its index
  // will be used. Otherwise botIndex stays 0 and is ignored.
  if (static_cast<float>(roll) > ChanceTargetPlayer && m != nullptr && m->characterCount() > 1 && AnyBotAlive()) {
    botIndex = random.Range(1, m->characterCount());
  }
  const Character* ref = ReferenceFor(roll, botIndex);
  OnTheCuttingBoard_AttackArea* area = ref != nullptr ? NearestArea(ref->object().position()) : nullptr;
  // Both handles are set together and both are empty when no area was found, which the loop takes
  // as a turn without a strike.
  targetArea = area;
  target = area != nullptr ? area->interactObj : Handle<engine::anim::InteractionObject>();
}

// ---------------------------------------------------------------------------------------------
// The attack loop

int Game9_BossController::EffectorIndex(bool isLeft) const {
  const engine::anim::ReachSolver* ik = interactionSystem.get();
  // -1 means there is no hand to move; the loop then delivers the impact by itself.
  if (ik == nullptr || effectors.empty()) return -1;
  const std::string& name = isLeft || effectors.size() < 2 ? effectors[0] : effectors[1];
  return ik->FindEffector(name);
}

void Game9_BossController::StartAttack() {
  // Calling this while the loop runs changes nothing. Two loops would share the same flags and
  // target and release each other's waits.
  if (loop_ && engine::time::Routines::Of(*this) != nullptr && engine::time::Routines::Of(*this)->IsRunning(loop_)) return;
  loop_ = engine::time::StartRoutine(*this, I_WaitDoneAction(), "Game9_BossController.I_WaitDoneAction");
}

engine::time::Routine Game9_BossController::I_WaitDoneAction() {
  while (true) {
    // Cleared before the hand is raised. A flag left over from the last strike would let the waits
    // below pass at once.
    isDoneHandUp = false;
    isTouchGround = false;
    // In this mode the target is not drawn: the first area of the chosen side is struck again and
    // again.
    if (isToolInteraction) {
      const OnTheCuttingBoard_Map* map = map_.get();
      const auto& list = isRightTest ? map->areasAttackRight : map->areasAttackLeft;
      targetArea = list.empty() ? Handle<OnTheCuttingBoard_AttackArea>() : list.front();
      target = targetArea ? targetArea->interactObj : Handle<engine::anim::InteractionObject>();
    } else {
      CalculateTarget();
    }
    // The whole strike works on this copy. It turns empty if the area is destroyed during a wait,
    // which is why it is tested again after each one.
    const Handle<OnTheCuttingBoard_AttackArea> area = targetArea;
    if (!area) {
      // The wait is needed here too: without it the loop would go round without ever yielding and
      // freeze the game.
      co_await engine::time::WaitSeconds(TIME_WAIT);
      continue;
    }
    ++strikes_;
    // Remembered now, because the side is still needed for the effector and the closing animation
    // when the area may be gone.
    const bool left = area->isLeft;
    if (engine::anim::Animator* a = anim.get()) a->SetTrigger(left ? HandUpLeft : HandUpRight);
    if (auto* m = dynamic_cast<OnTheCuttingBoard_Manager*>(manager_.get()); m != nullptr && m->sound_HandUp) {
      m->sound_HandUp->PlaySound(0);
    }
    // Without an animator no event can set the flag, so the wait passes immediately instead of
    // lasting forever.
    auto handUp = [this] { return isDoneHandUp || !anim; };
    co_await engine::time::WaitUntil(handUp);

    if (area) area->Danger(true);
    // The time the characters have to leave the marked area. With 1 second here, 0.5 for the hold
    // below and 1 for the wait, a round takes 2.5 seconds plus the raising and the reach.
    co_await engine::time::WaitSeconds(TIME_HOLD_UP);

    engine::anim::ReachSolver* ik = interactionSystem.get();
    const int effector = EffectorIndex(left);
    if (ik != nullptr && target && effector >= 0) {
      // The hand now moves by itself. The impact event of the target reports its arrival through
      // the hooks set in OnStart.
      ik->StartInteraction(effector, *target, true);
    } else {
      // A model without a hand rig still strikes: the impact comes at once.
      if (area) area->Effect();
      // These steps stand in for the listener and the message. Without the flag the loop would
      // stay in the next wait.
      isTouchGround = true;
      OnEndAction();
    }
    auto touched = [this] { return isTouchGround; };
    co_await engine::time::WaitUntil(touched);
    co_await engine::time::WaitSeconds(TIME_HOLD_DOWN);

    if (engine::anim::Animator* a = anim.get()) a->SetTrigger(left ? EndHandUpLeft : EndHandUpRight);
    // Lets the solver's interactions run on after the hold, so that the hand can leave the board.
    if (engine::anim::ReachSolver* solver = interactionSystem.get()) solver->ResumeAll();
    if (area) area->Danger(false);
    co_await engine::time::WaitSeconds(TIME_WAIT);
  }
}

// Reached through the area's event message, or directly from the loop when there is no hand rig.
// The shake, the sound and the count happen even if the target area no longer exists.
void Game9_BossController::OnEndAction() {
  ++impacts_;
  CookShakesTheCamera(world(), 0.3f);
  if (auto* m = dynamic_cast<OnTheCuttingBoard_Manager*>(manager_.get()); m != nullptr && m->sound_Slam) {
    m->sound_Slam->PlaySound(0);
  }
  OnTheCuttingBoard_AttackArea* area = targetArea.get();
  if (area == nullptr) return;
  if (engine::physics::Collider* volume = area->colliderTriggerKill.get()) volume->SetEnabled(true);
  // Kept so that StopAll can put out the volume if the timer is stopped before it fires.
  lethalArea_ = area;
  const Handle<OnTheCuttingBoard_AttackArea> struck(area);
  Handle<Game9_BossController> self(this);
  // The area is held by its own handle, because targetArea may already name the next one when the
  // timer fires.
  engine::time::Timer::Schedule(*this, TIME_OFF_TRIGGER, [self, struck] {
    if (OnTheCuttingBoard_AttackArea* a = struck.get()) {
      if (engine::physics::Collider* volume = a->colliderTriggerKill.get()) volume->SetEnabled(false);
    }
    // A later impact may have made another area the lethal one in the meantime. The entry is
    // cleared just when it still names this timer's area, so the newer one stays known to StopAll.
    if (self && self->lethalArea_.get() == struck.get()) self->lethalArea_.reset();
  });
}

void Game9_BossController::StopAll() {
  if (auto* routines = engine::time::Routines::Of(*this)) routines->StopAll(*this);
  // An empty handle lets StartAttack begin a fresh loop.
  loop_ = {};
  // The switch-off just stopped would have put this volume out; without it the area would stay
  // lethal for the rest of the scene.
  if (OnTheCuttingBoard_AttackArea* a = lethalArea_.get()) {
    if (engine::physics::Collider* volume = a->colliderTriggerKill.get()) volume->SetEnabled(false);
  }
  lethalArea_.reset();
}

// ---------------------------------------------------------------------------------------------
// The hand sequencer

bool CuttingOnTheBoard_AnimEventBoss::ReceiveAnimationEvent(const engine::anim::AnimEvent& e) {
  // For both events the bool parameter names the hand: true is the right one.
  if (e.function == "Dap_Tay") {
    Dap_Tay(e.boolParameter);
  } else if (e.function == "OnEndLoadingHand") {
    OnEndLoadingHand(e.boolParameter);
  } else {
    return false;
  }
  return true;
}

// Begins a stroke: it notes where both hands rest, takes the weight off the rig and plays the
// loading animation. The stroke itself follows when that animation reports back through
// OnEndLoadingHand.
void CuttingOnTheBoard_AnimEventBoss::Dap_Tay(bool isRightHand) {
  isOnRightHand = isRightHand;
  isDoneAnAttack = false;
  if (rigHandLeft) leftIdlePos = rigHandLeft->position();
  if (rigHandRight) rightIdlePos = rigHandRight->position();
  if (rig1) rig1->rigWeight = 0.0f;
  if (anim) anim->SetTrigger(isRightHand ? handRightLoading : handLeftLoading);
}

void CuttingOnTheBoard_AnimEventBoss::OnEndLoadingHand(bool isRightHand) {
  engine::time::StartRoutine(*this, I_Stroke(isRightHand), "CuttingOnTheBoard_AnimEventBoss.I_Stroke");
}

// Moves a node at constant speed and returns when it has arrived, so that strokes can be written
// as a row of awaited moves.
engine::time::Routine CuttingOnTheBoard_AnimEventBoss::I_MoveLinear(Handle<Object> node, glm::vec3 to, float seconds) {
  if (!node) co_return;
  // Shared with the tween's callback, which may still fire after this routine has ended; a plain
  // local would be gone by then.
  auto done = std::make_shared<bool>(false);
  engine::tween::Move(*node, to, seconds).SetEase(engine::tween::Ease::Linear).OnComplete([done] { *done = true; });
  // Also ends when the node is destroyed, since its tween may then never complete.
  auto arrived = [done, node] { return *done || !node; };
  co_await engine::time::WaitUntil(arrived);
}

engine::time::Routine CuttingOnTheBoard_AnimEventBoss::I_Stroke(bool isRightHand) {
  co_await engine::time::WaitSeconds(timeHoldToAttack);
  const Handle<Object> hand = isRightHand ? rigHandRight : rigHandLeft;
  const Handle<Object> target = isRightHand ? targetRight : targetLeft;
  const Handle<Object> other = isRightHand ? targetLeft : targetRight;
  const Handle<Object> otherAnchor = isRightHand ? diemNeo_TayTrai : diemNeo_TayPhai;
  if (!hand || !target) co_return;
  // The target is moved onto the hand before the rig gets its weight back, so the hand starts from
  // where it is and does not jump.
  target->SetPosition(hand->position());
  const glm::vec3 start = hand->position();
  (isRightHand ? rightOriginalPos : leftOriginalPos) = start;
  if (anim) anim->SetTrigger(isRightHand ? handRightAttack : handLeftAttack);
  // The starting place serves as the goal if there is no manager, no map or no area for this hand.
  glm::vec3 areaAt = start;
  if (const OnTheCuttingBoard_Manager* m = OnTheCuttingBoard_Manager::ins(); m != nullptr && m->mapManager) {
    const auto& list = isRightHand ? m->mapManager->areasAttackRight : m->mapManager->areasAttackLeft;
    if (!list.empty()) {
      // The upper bound is the list's size, which Range leaves out, so the index stays valid. The
      // list was tested for being empty above.
      const auto& pick = list[static_cast<std::size_t>(engine::core::Random::Shared().Range(0, static_cast<int>(list.size())))];
      if (pick) areaAt = pick->object().position();
    }
  }
  if (rig1) rig1->rigWeight = 1.0f;
  // The idle hand's target is put on its own anchor, so the rig, which now has full weight, holds
  // that hand at rest.
  if (other && otherAnchor) other->SetPosition(otherAnchor->position());
  // First across at the starting height, then down over the area. With timeAnim_Attack 0.4, an
  // area at z = 2 and an offset of 0.5, the target reaches z = 1.5 after 0.2 seconds and z = 2.5
  // at the area's height 0.4 seconds later.
  co_await I_MoveLinear(target, {areaAt.x, start.y, areaAt.z - offSet_HandToFinger}, timeAnim_Attack * 0.5f);
  co_await I_MoveLinear(target, areaAt + glm::vec3(0.0f, 0.0f, offSet_HandToFinger), timeAnim_Attack);
  co_await I_EndHandAttack(isRightHand);
}

// Brings the hand back after a pause, and is awaited by I_Stroke, so the two run as one sequence.
engine::time::Routine CuttingOnTheBoard_AnimEventBoss::I_EndHandAttack(bool isRightHand) {
  co_await engine::time::WaitSeconds(timeHoldToReverseAttack);
  const Handle<Object> target = isRightHand ? targetRight : targetLeft;
  const Handle<Object> anchor = isRightHand ? diemNeo_TayPhai : diemNeo_TayTrai;
  if (target && anchor) co_await I_MoveLinear(target, anchor->position(), timeAnim_Attack);
  if (anim) anim->SetTrigger(isRightHand ? handRightToIdle : handLeftToIdle);
  // Set after the return move, so whoever reads the flag sees the attack as done once the hand is
  // back at its anchor. Dap_Tay clears it for the next one.
  isDoneAnAttack = true;
}

}  // namespace game
