#pragma once
// The giant cook behind the cutting board. It stays in place and strikes the board, one hand at
// a time, over and over (I_WaitDoneAction):
//   1. pick the area to strike (CalculateTarget: 51 strikes in 100 the area nearest the player,
//      the others the area nearest a bot drawn at random, alive or not; of equally near areas
//      the later one in the scan, left list then right);
//   2. raise that side's hand (an animation trigger) and wait for the clip to say it is up;
//   3. light the area's warning, and wait TIME_HOLD_UP;
//   4. guide the hand down onto the area's interaction object with the hand IK; at the impact
//      the object's first event plays the dust, shakes the camera and switches the area's lethal
//      volume on for TIME_OFF_TRIGGER (OnEndAction), and the hand stays pressed on the board;
//   5. TIME_HOLD_DOWN later lift the hand (resume the interaction), put the warning out and rest
//      TIME_WAIT before the next strike.
// The loop and the volume's switch-off are routines of this component, so the match's end stops
// both; the end then switches off a volume still on (StopAll), as a stopped switch-off would
// leave it lethal for the rest of the scene.
//
// The look is one of two skins, each a model of its own (ChangeSkin): a replacement model is
// placed exactly as the first, so the cook faces the board whichever skin it wears.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/anim/anim_event.h"
#include "engine/anim/animator.h"
#include "engine/anim/reach_solver.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "engine/time/routine.h"

namespace game {

class Character;
class Minigame_Manager;
class OnTheCuttingBoard_AttackArea;
class OnTheCuttingBoard_Manager;
class OnTheCuttingBoard_Map;
class OnTheCuttingBoard_BossAnimEvent;

// On every boss model: the operations its clips' events call, each running the action of the
// matching name when one is set.
class OnTheCuttingBoard_BossAnimEvent : public engine::core::Component, public engine::anim::AnimEventReceiver {
 public:
  std::function<void()> OnEndIdle, BeginHit, OnEndHit, OnEndHandUp, OnStartHandUpLeft, OnHitIntro;

  void OnEndIdle_Anim() { Run(OnEndIdle); }
  void BeginHit_Anim() { Run(BeginHit); }
  void OnEndHit_Anim() { Run(OnEndHit); }
  void OnEndHandUp_Anim() { Run(OnEndHandUp); }
  void OnStartHandUpLeft_AnimEvent() { Run(OnStartHandUpLeft); }
  void OnHit() { Run(OnHitIntro); }

  bool ReceiveAnimationEvent(const engine::anim::AnimEvent& e) override;

 private:
  static void Run(const std::function<void()>& action) {
    if (action) action();
  }
};

// On the root of every boss model.
class OnTheCuttingBoard_RefBoss : public engine::core::Component {
 public:
  int bossId = 0;
  engine::core::Handle<engine::anim::ReachSolver> fullBodyIK;
  // The same solver: its interaction side.
  engine::core::Handle<engine::anim::ReachSolver> interactionSys;
  engine::core::Handle<engine::anim::Animator> anim;
  engine::core::Handle<OnTheCuttingBoard_BossAnimEvent> animEvent;
};

class Game9_BossController : public engine::core::Component, public engine::anim::AnimEventReceiver {
 public:
  enum BossSkin { Tallma = 0, Gaunto = 1 };
  enum class BossState { Idle = 0, LeftHandUp = 1, LeftHit = 2, RightHandUp = 3, RightHit = 4 };

  struct SkinBoss {
    int skinId = Tallma;
    engine::core::Template refBoss;
    // The hand poses this skin takes on the areas (interaction-target templates).
    engine::core::Template leftHand, rightHand;
  };

  int skin = Tallma;
  std::vector<SkinBoss> bossSkinDatas;
  engine::core::Handle<engine::anim::ReachSolver> fullBodyIK;
  engine::core::Handle<engine::anim::ReachSolver> interactionSystem;
  // Entry 0: the limb used on left areas; entry 1: on right areas.
  std::vector<std::string> effectors{"LeftHand", "RightHand"};
  engine::core::Handle<engine::anim::Animator> anim;
  engine::core::Handle<OnTheCuttingBoard_BossAnimEvent> BossAnimEvent;
  std::string HandUpLeft = "HandUpLeft", HandUpRight = "HandUpRight";
  std::string EndHandUpLeft = "EndHandUpLeft", EndHandUpRight = "EndHandUpRight";
  BossState state = BossState::Idle;  // declared for the models' sake; the loop does not update it
  bool isDoneHandUp = false;
  bool isTouchGround = false;
  float spdSmash = 1.5f;
  float TIME_HOLD_UP = 0.75f;
  float TIME_HOLD_DOWN = 0.3f;
  float TIME_WAIT = 1.0f;
  float TIME_OFF_TRIGGER = 0.2f;
  float ChanceTargetPlayer = 50.0f;
  engine::core::Handle<engine::anim::InteractionObject> target;
  engine::core::Handle<OnTheCuttingBoard_AttackArea> targetArea;
  bool isToolInteraction = false, isRightTest = false;
  // The match and the board it strikes (the roster and the areas).
  engine::core::Handle<Minigame_Manager> manager_;
  engine::core::Handle<OnTheCuttingBoard_Map> map_;

  // Where the model sits under the controller, and how it is turned and scaled.
  static inline const glm::vec3 kModelPosition{5.4f, -2.8f, -23.5f};
  static inline const glm::vec3 kModelAngles{0.0f, 331.96198f, 0.0f};
  static constexpr float kModelScale = 120.0f;

  void StartAttack();
  // The impact, sent by the struck area's interaction object.
  void OnEndAction();
  void CalculateTarget();
  bool AnyBotAlive() const;
  // The character a strike aims near for a draw `roll` of 0..99 and a bot slot `botIndex` drawn
  // from 1 .. roster size - 1.
  Character* ReferenceFor(int roll, int botIndex) const;
  // The area nearest `at`; of equally near ones the later in the scan (left list, then right).
  OnTheCuttingBoard_AttackArea* NearestArea(const glm::vec3& at) const;
  void ChangeSkin();
  void ChangeInteractTransformLeft(const engine::core::Template& target);
  void ChangeInteractTransformRight(const engine::core::Template& target);
  // The end of the match: every routine stops where it is, and a lethal volume still on goes off.
  void StopAll();
  // "OnEndAction", the message of an area's impact event.
  bool ReceiveAnimationEvent(const engine::anim::AnimEvent& e) override;

  // The model worn now (none before ChangeSkin found a row).
  OnTheCuttingBoard_RefBoss* model() const { return model_.get(); }
  // Strikes begun, and impacts, since the loop started.
  int strikeCount() const { return strikes_; }
  int impactCount() const { return impacts_; }
  // The area whose lethal volume is on now (none between impacts).
  OnTheCuttingBoard_AttackArea* lethalArea() const { return lethalArea_.get(); }

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  engine::time::Routine I_WaitDoneAction();
  engine::time::Routine I_OffTrigger(engine::core::Handle<OnTheCuttingBoard_AttackArea> area);
  void WearModel(const SkinBoss& row);
  int EffectorIndex(bool isLeft) const;
  std::vector<OnTheCuttingBoard_AttackArea*> AllAreas() const;

  engine::core::Handle<OnTheCuttingBoard_RefBoss> model_;
  engine::core::Handle<OnTheCuttingBoard_AttackArea> lethalArea_;
  engine::time::RoutineHandle loop_;
  int strikes_ = 0;
  int impacts_ = 0;
};

// The hand sequencer some boss models carry: strokes driven by the model's clips through the
// rig's IK targets (Dap_Tay starts the wind-up, OnEndLoadingHand the stroke across an area of
// that hand's side and back to the anchor).
class CuttingOnTheBoard_AnimEventBoss : public engine::core::Component, public engine::anim::AnimEventReceiver {
 public:
  engine::core::Handle<engine::anim::Animator> anim;
  std::string handLeftLoading = "HandLeftLoading", handLeftAttack = "HandLeftAttack", handLeftToIdle = "HandLeftToIdle";
  std::string handRightLoading = "HandRightLoading", handRightAttack = "HandRightAttack",
              handRightToIdle = "HandRightToIdle";
  // Blends the hand IK targets over the animation by its rigWeight (0 or 1).
  engine::core::Handle<engine::anim::ReachSolver> rig1;
  engine::core::Handle<engine::core::Object> targetLeft, targetRight;
  engine::core::Handle<engine::core::Object> rigHandLeft, rigHandRight;
  engine::core::Handle<engine::core::Object> diemNeo_TayTrai, diemNeo_TayPhai;
  float timeHoldToAttack = 1.0f;
  float timeHoldToReverseAttack = 1.0f;
  float timeAnim_Attack = 0.22f;
  float offSet_HandToFinger = 3.0f;
  bool isOnRightHand = false;
  bool isDoneAnAttack = false;
  glm::vec3 leftOriginalPos{0.0f}, rightOriginalPos{0.0f}, leftIdlePos{0.0f}, rightIdlePos{0.0f};

  void Dap_Tay(bool isRightHand);
  void OnEndLoadingHand(bool isRightHand);
  bool ReceiveAnimationEvent(const engine::anim::AnimEvent& e) override;

 private:
  engine::time::Routine I_Stroke(bool isRightHand);
  engine::time::Routine I_EndHandAttack(bool isRightHand);
  // Moves `node` linearly to `to` over `seconds` of game time.
  engine::time::Routine I_MoveLinear(engine::core::Handle<engine::core::Object> node, glm::vec3 to, float seconds);
};

}  // namespace game
