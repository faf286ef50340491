#pragma once
// A boss of the ghost hall: a big creature walking on the hall's navigation mesh, driven by a
// small machine of state objects. It walks in through the door and screams (Intro), waits
// (Idle), walks to its side of the hall when the match starts (GoSide), then hunts (Chase): it
// follows its target and, as soon as the target or anybody else still in the running comes
// within its attack range, stops, turns to that character and slams its hand down (Hit). The
// hand's lethal volume is on only while the slam comes down. After each slam it hunts the player
// again; when the clock is out it stands still.
//
// Whom a chase step swings at when several characters are in range at once: the last of them
// in the hall's list of the living. The step enters the swing once, so one step never stacks
// several turns and slams.
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_agent.h"
#include "game/minigames/ghost_chaser/ghost_chaser_boss_model.h"

namespace engine::anim {
class Animator;
}

namespace game {

class Character;
class GhostChaser_BossManager;

class GhostChaser_BossStateBase {
 public:
  virtual ~GhostChaser_BossStateBase() = default;
  virtual void EnterState(GhostChaser_BossManager& boss) = 0;
  virtual void UpdateState(GhostChaser_BossManager& boss) = 0;
};

class GhostChaser_BossStateIdle : public GhostChaser_BossStateBase {
 public:
  void EnterState(GhostChaser_BossManager& boss) override;
  void UpdateState(GhostChaser_BossManager&) override {}
};

class GhostChaser_BossStateChase : public GhostChaser_BossStateBase {
 public:
  void EnterState(GhostChaser_BossManager& boss) override;
  void UpdateState(GhostChaser_BossManager& boss) override;
};

class GhostChaser_BossStateHit : public GhostChaser_BossStateBase {
 public:
  void EnterState(GhostChaser_BossManager& boss) override;
  void UpdateState(GhostChaser_BossManager&) override {}
};

class GhostChaser_BossStateIntro : public GhostChaser_BossStateBase {
 public:
  bool isCheck = false;
  void EnterState(GhostChaser_BossManager& boss) override;
  void UpdateState(GhostChaser_BossManager& boss) override;
};

class GhostChaser_bossStateGoTo2Side : public GhostChaser_BossStateBase {
 public:
  bool isCheck = false;
  void EnterState(GhostChaser_BossManager& boss) override;
  void UpdateState(GhostChaser_BossManager& boss) override;
};

// Kept for models that have a "taken" pose; nothing switches to it.
class GhostChaser_BossStateTaken : public GhostChaser_BossStateBase {
 public:
  void EnterState(GhostChaser_BossManager& boss) override;
  void UpdateState(GhostChaser_BossManager&) override {}
};

class GhostChaser_BossManager : public engine::core::Component {
 public:
  enum class State { Idle, Chase, Hit, Intro, GoSide, Taken };

  struct BossSkin_Info {
    BossSkin idSkin = BossSkin::Wumbo;
    engine::core::Template model;
  };

  // Within this distance (world units) of its intro or side point the boss has arrived there:
  // about its own half width, as close as its agent brings it.
  static constexpr float kArrived = 1.25f;

  BossSkin bossSkin = BossSkin::Wumbo;
  std::vector<BossSkin_Info> RefBossSkins;
  engine::core::Handle<engine::core::Object> effectPos;
  State state = State::Idle;
  GhostChaser_BossStateBase* currentState = nullptr;
  GhostChaser_BossStateIdle IdleState;
  GhostChaser_BossStateHit HitState;
  GhostChaser_BossStateChase ChaseState;
  GhostChaser_BossStateIntro IntroState;
  GhostChaser_bossStateGoTo2Side GoSideState;
  GhostChaser_BossStateTaken TakenState;
  engine::core::Handle<engine::nav::NavAgent> navMeshAgent;
  engine::core::Handle<engine::anim::Animator> anim;
  engine::core::Handle<Character> target;
  engine::core::Handle<engine::physics::Collider> colHandAttack;
  float rangeAttack = 2.6f;
  float timeLookAtTarget = 0.2f;
  float spdAttack = 1.5f;
  bool isIntroDone = false;
  glm::vec3 targetIntro{0.0f};
  glm::vec3 targetIntro2{0.0f};
  engine::core::Handle<GhostChaser_BossAnimEvent> bossAnimEvent;
  float rangeDetectAI = 8.0f;
  // The stopping distance of the hunt, set on arrival at the side: the boss halts this far from
  // its target, inside its attack range.
  float stoppingDistanceChase = 2.0f;
  // The smoke's scale as the pool hands it out.
  glm::vec3 smokeScale{1.0f};

  void SwitchState(GhostChaser_BossStateBase& next);
  // The skin set-up: the model of `bossSkin` under the boss, made or kept.
  void UpdateBossSkin();
  // The trigger of a state: the other state triggers are cleared first, so one set while its
  // state was already playing can never fire later in the middle of another.
  void SetStateTrigger(const std::string& name);
  // Swings taken (the hand came down) since the match began.
  int swings() const { return swings_; }
  // At its intro or side point: near enough, or as near as the mesh lets it get (a point it
  // cannot quite reach must not hold up the match).
  bool ArrivedAt(const glm::vec3& point) const;
  // The match clock is out (or the match is over where there is no clock).
  bool ClockOut() const;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  void SetUpModelActions();
  engine::core::Handle<engine::core::Object> model_;
  int swings_ = 0;
};

}  // namespace game
