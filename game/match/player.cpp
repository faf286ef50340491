/*
 * Turns the held pointer into the player's state, moves the body while it runs, and deals with
 * what follows a hit or a death. Main chooses state_New from the finger and the match's control
 * scheme, then ReloadAnimation takes a running step if needed and hands over to ApplyState. The
 * running direction comes from the static facing that TouchRotateSingle keeps. Death schedules
 * DeathContinuation, which revives the player at once or offers the revive popup.
 */
#include "game/match/player.h"

#include "engine/core/world.h"
#include "engine/haptics/vibration.h"
#include "engine/input/pointer.h"
#include "engine/time/clock.h"
#include "engine/time/timer.h"
#include "game/core/data_manager.h"
#include "game/core/game_save.h"
#include "game/match/match_view.h"
#include "game/match/minigame_manager.h"
#include "game/match/touch_rotate_single.h"

namespace game {

bool EndPopupExists() {
  const MatchView* view = MatchView::Current();
  return view != nullptr && view->EndPopupShown();
}

void Player::OnCreate() {
  Character::OnCreate();
  player = this;
}

bool Player::PointerHeld() const {
  const auto* pointer = world().Service<engine::input::Pointer>();
  return pointer != nullptr && pointer->held();
}

void Player::Main() {
  if (!object().activeInHierarchy()) return;
  Minigame_Manager* m = manager();
  if (m == nullptr || !m->isGameplay_Start) return;
  // Checked before isAlive and the finger, so neither can replace a Win or Lose state here.
  if (state_New == Char_State::Win || state_New == Char_State::Lose) {
    ReloadAnimation();
    return;
  }
  if (!isAlive) {
    if (state_Apply != Char_State::Death) {
      state_New = Char_State::Death;
      ReloadAnimation();
    }
    return;
  }
  const bool held = PointerHeld();
  const MatchControls controls = m->rules().controls;
  if (controls == MatchControls::PressToAttack) {
    if (held) {
      // isMouseDown lets only the first frame of a press ask for Attack; held frames after it
      // leave state_New alone until the lift sets Idle.
      if (!isMouseDown) state_New = Char_State::Attack;
      isMouseDown = true;
    } else {
      isMouseDown = false;
      state_New = Char_State::Idle;
    }
  } else if (state_New != Char_State::Damaged) {
    if (controls == MatchControls::AlwaysRun) {
      state_New = Char_State::Run;
    } else if (held && (state_Apply == Char_State::Idle || state_Apply == Char_State::Run)) {
      // Tests state_Apply rather than state_New: while Attack is applied, a held finger asks for
      // no run.
      state_New = Char_State::Run;
    } else if (!held && state_Apply == Char_State::Run) {
      state_New = Char_State::Attack;
    }
  }
  ReloadAnimation();
}

void Player::Run(float dt) {
  Minigame_Manager* m = manager();
  const MinigameRules& rules = m != nullptr ? m->rules() : RulesOf(Minigame::None);
  if (rules.controls == MatchControls::PressToAttack || !tran_Rotate) return;
  glm::vec3 dir;
  const glm::vec3 facing = TouchRotateSingle::eulerRotation;
  // A zero facing gives no direction to look along, so the body then keeps its present rotation.
  const bool steered = facing != glm::vec3(0.0f);
  switch (rules.steering) {
    case MatchSteering::NeverBackward:
      if (steered)
        tran_Rotate->SetLocalRotation(engine::core::Object::LookRotation(TouchRotateSingle::eulerRotation_Forward));
      dir = tran_Rotate->forward();
      break;
    case MatchSteering::StraightAhead:
      dir = tran_Rotate->forward();
      break;
    case MatchSteering::Free:
      if (steered) tran_Rotate->SetLocalRotation(engine::core::Object::LookRotation(facing));
      dir = tran_Rotate->TransformDirection(rules.runDirection);
      break;
  }
  // The direction is in world axes, so it is applied in world axes: correct even on a turned root.
  object().Translate(dir * dt * speed * (isBooster ? 1.5f : 1.0f), engine::core::Space::World);
}

void Player::ReloadAnimation() {
  // Each call in the Run state moves one fixed step whatever the real frame time, so a second call
  // in the same frame would move the body twice.
  if (state_New == Char_State::Run) Run(static_cast<float>(engine::time::Clock::kFixedStep));
  ApplyState();
}

void Player::Vibrate() {
  if (EndPopupExists()) return;
  if (!DataManager::exists()) return;
  DataManager* dm = DataManager::ins();
  if (!dm->gameSave || !dm->gameSave->isVibrate) return;
  if (auto* v = world().Service<engine::haptics::Vibration>()) v->Vibrate();
}

void Player::OnEnterState(Char_State state) {
  if (state == Char_State::Damaged) {
    Vibrate();
  } else if (state == Char_State::Death) {
    Vibrate();
    const Minigame_Manager* m = manager();
    const double delay = (m != nullptr ? m->rules() : RulesOf(Minigame::None)).deathContinuation;
    engine::time::Timer::Schedule(*this, delay, [this] { DeathContinuation(); });
  }
}

void Player::DeathContinuation() {
  // The end popup may have appeared during the delay; then no revive is made or offered.
  if (EndPopupExists()) return;
  if (modelChar) modelChar->LockModelDeath(colliderKillChar);
  Minigame_Manager* m = manager();
  if (m != nullptr && m->isPlayerReviveFree) {
    Reborn();
    return;
  }
  if (MatchView* view = MatchView::Current()) {
    // The popup may call back after this player is gone, so the callback holds a handle and tests
    // it instead of keeping a bare this.
    engine::core::Handle<Player> self(this);
    view->ShowPopupRevive([self] {
      if (self) self->Reborn();
    });
  }
}

}  // namespace game
