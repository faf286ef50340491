#include "game/match/player.h"

#include "engine/core/world.h"
#include "engine/haptics/vibration.h"
#include "engine/input/pointer.h"
#include "engine/time/clock.h"
#include "engine/time/timer.h"
#include "game/core/data_manager.h"
#include "game/core/game_save.h"
#include "game/match/minigame_manager.h"
#include "game/match/touch_rotate_single.h"
#include "game/ui/popup_base.h"
#include "game/ui/scene_manager.h"

namespace game {

bool EndPopupExists() {
  SceneManager* sm = SceneManager::ins();
  return sm != nullptr && sm->popup_EndGame.alive();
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
  if (m->minigame == Minigame::HitAndRun) {
    if (held) {
      if (!isMouseDown) state_New = Char_State::Attack;
      isMouseDown = true;
    } else {
      isMouseDown = false;
      state_New = Char_State::Idle;
    }
  } else if (state_New != Char_State::Damaged) {
    if (m->minigame == Minigame::Slither) {
      state_New = Char_State::Run;
    } else if (held && (state_Apply == Char_State::Idle || state_Apply == Char_State::Run)) {
      state_New = Char_State::Run;
    } else if (!held && state_Apply == Char_State::Run) {
      state_New = Char_State::Attack;
    }
  }
  ReloadAnimation();
}

void Player::Run(float dt) {
  Minigame_Manager* m = manager();
  const Minigame mg = m != nullptr ? m->minigame : Minigame::None;
  if (mg == Minigame::HitAndRun || !tran_Rotate) return;
  glm::vec3 dir;
  const glm::vec3 facing = TouchRotateSingle::eulerRotation;
  const bool steered = facing != glm::vec3(0.0f);
  if (mg == Minigame::SidestepSlope) {
    if (steered)
      tran_Rotate->SetLocalRotation(engine::core::Object::LookRotation(TouchRotateSingle::eulerRotation_Forward));
    dir = tran_Rotate->forward();
  } else if (mg == Minigame::WackyRun) {
    dir = tran_Rotate->forward();
  } else {
    if (steered) tran_Rotate->SetLocalRotation(engine::core::Object::LookRotation(facing));
    dir = tran_Rotate->TransformDirection(mg == Minigame::SnakeBlock ? glm::vec3(0.0f, -0.5f, 1.0f)
                                                                     : glm::vec3(0.0f, 0.0f, 1.0f));
  }
  // The direction is in world axes, so it is applied in world axes: correct even on a turned root.
  object().Translate(dir * dt * speed * (isBooster ? 1.5f : 1.0f), engine::core::Space::World);
}

void Player::ReloadAnimation() {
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
    const double delay = minigame() == Minigame::HitAndRun ? kDeathContinuationHitAndRun : kDeathContinuation;
    engine::time::Timer::Schedule(*this, delay, [this] { DeathContinuation(); });
  }
}

void Player::DeathContinuation() {
  if (EndPopupExists()) return;
  if (modelChar) modelChar->LockModelDeath(colliderKillChar);
  Minigame_Manager* m = manager();
  if (m != nullptr && m->isPlayerReviveFree) {
    Reborn();
    return;
  }
  if (SceneManager* sm = SceneManager::ins()) {
    engine::core::Handle<Player> self(this);
    sm->ShowPopup_Revive([self] {
      if (self) self->Reborn();
    });
  }
}

}  // namespace game
