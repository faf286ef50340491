#pragma once
// The cutting board and its attack areas. An area is one patch of the board a hand can strike:
// its warning marking, the dust of the impact, the interaction object the hand is guided to
// (with one hand pose under it per hand) and its lethal volume, which the boss switches on for a
// moment after the impact.
#include <vector>

#include "engine/anim/reach_solver.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/render/particle_system.h"

namespace game {

class OnTheCuttingBoard_AttackArea : public engine::core::Component {
 public:
  bool isLeft = false;
  engine::core::Handle<engine::core::Object> DangerAlert;
  engine::core::Handle<engine::render::ParticleSystem> smokeGroundImpact;
  engine::core::Handle<engine::anim::InteractionObject> interactObj;
  engine::core::Handle<engine::anim::InteractionTarget> interactTarget_Left, interactTarget_Right;
  engine::core::Handle<engine::physics::Collider> colliderTriggerKill;

  // Shows (true) or hides (false) the warning marking.
  void Danger(bool isDanger);
  // Restarts the impact dust from its beginning.
  void Effect();

 protected:
  // Each area keeps only the pose of the hand that strikes it.
  void OnCreate() override;
};

class OnTheCuttingBoard_Map : public engine::core::Component {
 public:
  std::vector<engine::core::Handle<OnTheCuttingBoard_AttackArea>> areasAttackLeft;
  std::vector<engine::core::Handle<OnTheCuttingBoard_AttackArea>> areasAttackRight;
  // A box over the board's surface: its position is the board's centre, its local scale the
  // board's size. Bots pick their run targets inside it.
  engine::core::Handle<engine::core::Object> Board;
};

}  // namespace game
