#pragma once
// AIBot: a computer-controlled contestant. The general brain runs, attacks and idles in a
// rhythm drawn from the controller's ranges; the movement walks towards pos_TargetMove on the
// navigation mesh while grounded and in a straight line otherwise. Minigames with a brain of
// their own (timed taps, safe blocks) and their target pickers plug in through the controller's
// hooks.
#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/nav/nav_agent.h"
#include "game/match/character.h"

namespace game {

class AIBot : public Character {
 public:
  int pointIntelligence = 50;
  int idBlockTarget = -1;
  int amountRevive = 0;
  float timeIdle = 0.0f;
  float timeRun = 0.0f;
  bool isState_CanAttack = false;
  bool isState_WaitingAttack = false;
  glm::vec3 pos_TargetMove{0.0f};
  engine::core::Handle<engine::nav::NavAgent> agent;

  static constexpr float kRecovery = 0.8f;
  static constexpr float kDeathReviveDelay = 2.0f;
  static constexpr float kDeathFreezeDelay = 2.5f;

  void Main() override;
  void ReloadAnimation() override;

  // Moves straight towards (target x, own height, target z) by speed x step (the lane run).
  void MoveStraight(float dt);
  float DistanceToTarget() const;

 protected:
  void OnCreate() override;
  float RecoveryTime() const override { return kRecovery; }
  float KnockbackFactor() const override;
  void OnEnterState(Char_State state) override;
  void OnRecovered() override { idleAfterHit_ = true; }

 private:
  void Move(float dt);
  void SetAgent(bool on);
  bool idleAfterHit_ = false;
};

}  // namespace game
