#pragma once
// The skewers round the board. Each stands at one end of a row or column: on the board's call it
// pokes in, draws back (its line's blocks light up), and on the next call spins up and shoots
// across the board as far as the first obstacle, then draws home slowly while spinning, lethal
// all the way. Skewers act in groups; the board's cycle drives one group at a time.
#include <glm/glm.hpp>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/time/routine.h"
#include "engine/tween/tween.h"

namespace game {

class SkewerScurry_Block;
class SkewerScurry_map;

enum class SkewerScurry_TrapPos { Top = 0, Down = 1, Left = 2, Right = 3 };

class SkewerScurry_Trap : public engine::core::Component {
 public:
  SkewerScurry_TrapPos trapPos = SkewerScurry_TrapPos::Left;
  int row = -1;
  int col = -1;
  bool isMoveX = true;
  // The carriage travels along the line; its origin is the skewer's tip.
  engine::core::Handle<engine::core::Object> trapObjectParent;
  // The skewer body on the carriage; it tilts and spins about its own long axis (local x).
  engine::core::Handle<engine::core::Object> trapObject;
  engine::core::Handle<engine::physics::Collider> colKill;
  engine::core::Handle<SkewerScurry_map> board;
  std::vector<engine::core::Handle<SkewerScurry_Block>> BlocksDanger;
  engine::core::Handle<SkewerScurry_Block> blockTarget;
  engine::core::Handle<SkewerScurry_Block> obtacleBlock;
  float OriginalPosXZ = 0.0f;
  int directionMove = 1;
  float distanceMoveReady = 6.0f;
  float distanceBackReady = 10.0f;
  float TIME_DELAY = 0.5f;
  float TIME_DELAY_BEFORE_ACTIVE = 0.5f;
  float SPD_ROTATE_BACK = -7.0f;
  float DIVINE_SPD_BACK = 4.0f;
  // Seconds of each wind-up move (the poke and the draw-back) and of one turn of the spin-up.
  static constexpr double kReadyMove = 0.5;
  bool isReady = false;
  bool isDoneActive = false;
  bool isDoneDeactive = false;
  bool isRotate = false;
  float spdRotate = 0.0f;

  // Walks the line from the skewer's side: the blocks it sweeps, its target and first obstacle.
  void SetUp();
  void Ready();
  void ActiveWarning();
  void ActiveDangerBlock();
  void SignClearBlockForAI();
  void Active();
  void Deactive();

  // Seconds of the strike: from home to the reference point, at the board's speed.
  float StrikeSeconds() const;
  // Where the tip stops along the skewer's axis.
  float EndPosXZ() const;
  // The tip's coordinate along the axis now.
  float TipPosXZ() const;
  // The body's turn about its long axis, degrees (counting past a full turn).
  float bodyAngle() const { return angle_; }
  // Lethal now.
  bool isLethal() const;

 protected:
  void OnStart() override { SetUp(); }
  void OnPhysicsStep() override;

 private:
  void SetAngle(float degrees);
  void MoveTip(float to, double seconds, std::function<void()> done);
  void StopSpin();
  engine::time::Routine I_Ready();
  engine::time::Routine I_Active();
  engine::time::Routine I_Rotate(float time);
  float angle_ = 0.0f;
  bool setUp_ = false;
  bool moveArrived_ = false;
  engine::tween::TweenHandle move_;
  engine::tween::TweenHandle turn_;
  engine::time::RoutineHandle ready_;
  engine::time::RoutineHandle active_;
  engine::time::RoutineHandle rotate_;
};

class SkewerScurry_TrapManager : public engine::core::Component {
 public:
  enum class TrapType { All = 0, Random = 1 };

  std::vector<engine::core::Handle<SkewerScurry_Trap>> traps;
  TrapType type = TrapType::All;
  int amountRandom = 4;
  bool isDone = false;
  engine::core::Handle<SkewerScurry_map> board;

  void ReadyTrap(std::function<void()> CallBack);
  void ActiveTraps();
  // The skewers that act this time (the first amountRandom, as many as there are).
  int actingCount() const;
  SkewerScurry_Trap* trap(int i) const;

 private:
  engine::time::Routine I_Ready(std::function<void()> CallBack);
  engine::time::Routine I_CheckAllTrapsDone();
};

}  // namespace game
