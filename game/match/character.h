#pragma once
// Character: what every contestant has in every minigame, the player and the bots alike. The
// brain (Main, in the subclasses) only requests a state in state_New; the state application
// (ReloadAnimation) applies it when it differs from state_Apply, through the common table here
// plus the subclass's entries. Trigger volumes of the map call the OnTriggerEnter_* handlers.
//
// The rules that reach into a particular minigame (respawn on its blocks, a death in the chase,
// pellets released) go through the virtual hooks of Minigame_Manager, so this file knows no
// concrete minigame.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/time/routine.h"
#include "game/core/enums.h"
#include "game/core/model_char.h"

namespace game {

class Minigame_Manager;
class Indicator;
class Player;
class AIBot;
class SoundObject;

class Character : public engine::core::Component, public ModelCharOwner {
 public:
  static constexpr float kKnockbackSeconds = 0.1f;
  static constexpr float kUndyingAfterRevive = 1.25f;
  static constexpr float kBlinkHalf = 0.12f;
  static constexpr float kGroundRay = 2.0f;

  int idChar = 0;
  int level = 0;
  std::string username;
  bool isAlive = true;
  bool isVelocityDamaged = false;
  bool isDamaged = false;
  bool isFinish = false;
  bool isAnimationDyning = false;
  bool isBooster = false;
  // Below 0 means no immunity. Templates use -1: at 0 a never-revived character would be immune
  // to slices and smashes (those kill only below 0).
  float timeUndying = -1.0f;
  float timeRunToWin = 1.0f;
  int idCheckpoint = -1;
  int top = 100;
  Char_State state_New = Char_State::Idle;
  Char_State state_Apply = Char_State::None;
  ColliderKillChar colliderKillChar = ColliderKillChar::None;
  float speed = 6.0f;
  float speedBack = 8.0f;

  engine::core::Handle<engine::core::Object> tran_Rotate;
  engine::core::Handle<engine::physics::Collider> myCollider;
  engine::core::Handle<engine::physics::Rigidbody> myRigidbody;
  engine::core::Handle<ModelChar> modelChar;
  engine::core::Handle<engine::core::Object> obj_Shadow;
  engine::core::Handle<SoundObject> sound_DieWater;
  engine::core::Handle<engine::core::Object> tran_IndicatorTarget;
  engine::core::Handle<engine::core::Object> effectBlood;
  engine::core::Handle<engine::render::ParticleSystem> effect_SpeedUp;
  engine::core::Handle<Indicator> indicator;
  engine::core::Handle<Character> charAttacker;
  Player* player = nullptr;
  AIBot* aiBot = nullptr;

  // The character's own start point (nodes_Start[idChar]), kept by the controller's set-up.
  glm::vec3 posStart{0.0f};

  // The per-step brain and the state application; the controller calls Main once per step.
  virtual void Main() = 0;
  virtual void ReloadAnimation() = 0;

  void AniEvent_ApplyDamage() override;
  void AniEvent_EndAttack() override;

  void OnTriggerEnter_Damaged(Character& attacker);
  void OnTriggerEnter_Die(ColliderKillChar kind);
  void OnTriggerEnter_Checkpoint(int id);
  void OnTriggerEnter_ChangeCamera(int idStateCamera);
  void OnTriggerEnter_Balloon();
  void OnTriggerEnter_Finish();

  void Reborn();
  bool IsGrounded();

  // The running controller (none outside a match).
  Minigame_Manager* manager() const;
  Minigame minigame() const;

  // Times the blink routine has hidden the model since the last revive (for tests and replays).
  int blinkCount() const { return blinkCount_; }

 protected:
  void OnCreate() override;

  // The common part of the state application: knock-back, then the table entry if the state
  // changed. Returns the state entered, or None when nothing changed.
  Char_State ApplyState();
  // Subclass entries of the table.
  virtual float RecoveryTime() const = 0;
  virtual float KnockbackFactor() const { return 1.0f; }
  virtual void OnEnterState(Char_State state) {}
  // After the common Damaged entry's recovery.
  virtual void OnRecovered() {}

  engine::time::Routine Undying();
  void SetAnimBool(AniParam p, bool on);
  void SetAnimFloat(AniParam p, float v);
  void SetAnimTrigger(AniParam p);

 private:
  void EnterDamaged();
  void EnterDeath();
  void SetFace(int brown, int eye, int lid, int mouth);
  engine::time::RoutineHandle blink_;
  int blinkCount_ = 0;
  int damageToken_ = 0;
  // What the last ground check met: tried first by the next, as a runner stays on one floor.
  engine::core::Handle<engine::physics::Collider> groundHint_;
};

}  // namespace game
