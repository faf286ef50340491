/*
 * Moves single skewers through wind-up, strike and return, and runs a group of them in step. SetUp
 * walks a skewer's line once to find the blocks it sweeps and where it stops. The group calls
 * Ready on its acting skewers, then Active, then Deactive, and waits on isReady, isDoneActive and
 * isDoneDeactive between the stages. Each of these flags is lowered before its stage begins and
 * raised when it ends. The map learns of the end through the group's isDone and its own isActive.
 */
#include "game/minigames/skewer_scurry/skewer_scurry_trap.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"
#include "engine/tween/tweens.h"
#include "game/core/plugin_extension.h"
#include "game/minigames/skewer_scurry/skewer_scurry_map.h"

namespace game {

namespace tween = engine::tween;

// --- one skewer ---

void SkewerScurry_Trap::SetUp() {
  // Needs the carriage at rest, as its present position is stored below as home for every later
  // move.
  setUp_ = true;
  BlocksDanger.clear();
  blockTarget = nullptr;
  obtacleBlock = nullptr;
  if (board) {
    const SkewerScurry_map& map = *board;
    const int rows = map.rowCount();
    const int cols = map.colCount();
    // Returns false to end the walk at the first obstacle, while a gap in the row is passed over.
    // For a column "..#." read from row 0, Top sweeps rows 0 and 1 with row 1 as blockTarget, and
    // Down sweeps only row 3.
    auto visit = [this](SkewerScurry_Block* b) {
      if (b == nullptr) return true;
      if (b->isObtacle) {
        obtacleBlock = b;
        return false;
      }
      BlocksDanger.emplace_back(b);
      blockTarget = b;
      return true;
    };
    switch (trapPos) {
      case SkewerScurry_TrapPos::Top:
        // Row 0 lies on the far, +z side, so a skewer from the top moves towards smaller z.
        directionMove = -1;
        for (int r = 0; r < rows && visit(map.block(r, col)); ++r) {
        }
        break;
      case SkewerScurry_TrapPos::Down:
        directionMove = 1;
        for (int r = rows - 1; r >= 0 && visit(map.block(r, col)); --r) {
        }
        break;
      case SkewerScurry_TrapPos::Left:
        directionMove = 1;
        for (int c = 0; c < cols && visit(map.block(row, c)); ++c) {
        }
        break;
      case SkewerScurry_TrapPos::Right:
        directionMove = -1;
        for (int c = cols - 1; c >= 0 && visit(map.block(row, c)); --c) {
        }
        break;
    }
  }
  OriginalPosXZ = TipPosXZ();
}

float SkewerScurry_Trap::TipPosXZ() const {
  if (!trapObjectParent) return 0.0f;
  const glm::vec3 p = trapObjectParent->position();
  return isMoveX ? p.x : p.z;
}

namespace {
float AlongAxis(const engine::core::Object& o, bool isMoveX) { return isMoveX ? o.position().x : o.position().z; }
}  // namespace

// The strike ends on the centre of the last swept block. If the line opens with an obstacle, it
// ends one block short of it: obstacle at 0, block size 2 and direction 1 give -2. With neither,
// the skewer stays at home.
float SkewerScurry_Trap::EndPosXZ() const {
  if (blockTarget) return AlongAxis(blockTarget->object(), isMoveX);
  if (!obtacleBlock) return OriginalPosXZ;
  const float step = board ? (isMoveX ? board->widthBlock : board->heightBlock) : 0.0f;
  return AlongAxis(obtacleBlock->object(), isMoveX) - step * static_cast<float>(directionMove);
}

// Worked out from home and not from the present position, so Deactive gets the same figure again
// at the far end. From -12 to 4 at speed 16 takes 1 second. A speed of zero or a lost board gives
// 0, which MoveTip treats as a jump.
float SkewerScurry_Trap::StrikeSeconds() const {
  float p = OriginalPosXZ;
  if (blockTarget) {
    p = AlongAxis(blockTarget->object(), isMoveX);
  } else if (obtacleBlock) {
    p = AlongAxis(obtacleBlock->object(), isMoveX);
  }
  const float speed = board ? board->spdMove_Trap : 0.0f;
  return speed > 0.0f ? std::fabs(p - OriginalPosXZ) / speed : 0.0f;
}

bool SkewerScurry_Trap::isLethal() const { return colKill && colKill->enabled() && colKill->object().activeInHierarchy(); }

void SkewerScurry_Trap::SetAngle(float degrees) {
  // angle_ is the record of the turn and the rotation is built from it, so no angle has to be read
  // back from a quaternion.
  angle_ = degrees;
  if (trapObject) trapObject->SetLocalRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(1.0f, 0.0f, 0.0f)));
}

// Whichever way the move ends, by tween, by jump or for want of a carriage, it goes through
// arrive, so a routine waiting on moveArrived_ is released.
void SkewerScurry_Trap::MoveTip(float to, double seconds, std::function<void()> done) {
  // The old move is dropped first, or two tweens would pull the carriage at once.
  move_.Kill();
  moveArrived_ = false;
  auto arrive = [this, done = std::move(done)] {
    moveArrived_ = true;
    if (done) done();
  };
  if (!trapObjectParent) {
    arrive();
    return;
  }
  if (seconds <= 0.0) {
    glm::vec3 p = trapObjectParent->position();
    (isMoveX ? p.x : p.z) = to;
    trapObjectParent->SetPosition(p);
    arrive();
    return;
  }
  // Tied to the carriage, a child of this skewer's object: the tween never outlives the skewer.
  move_ = tween::MoveAxis(*trapObjectParent, isMoveX ? tween::Axis::X : tween::Axis::Z, to, seconds);
  move_.SetEase(tween::Ease::Linear).OnComplete(std::move(arrive));
}

void SkewerScurry_Trap::StopSpin() { turn_.Kill(); }

// Sets only the flag, with no pulse and no change of lists. An idle bot reads isDanger, so it can
// react from the start of the wind-up, before the blocks light up.
void SkewerScurry_Trap::ActiveDangerBlock() {
  for (auto& b : BlocksDanger) {
    if (b) b->isDanger = true;
  }
}

void SkewerScurry_Trap::ActiveWarning() {
  for (auto& b : BlocksDanger) {
    if (b) b->Warning();
  }
}

void SkewerScurry_Trap::SignClearBlockForAI() {
  for (auto& b : BlocksDanger) {
    if (b) b->SignBlocksDanger();
  }
}

void SkewerScurry_Trap::Ready() {
  if (!setUp_) SetUp();
  isReady = false;
  ActiveDangerBlock();
  if (ready_) engine::time::StopRoutine(*this, ready_);
  ready_ = engine::time::StartRoutine(*this, I_Ready(), "SkewerScurry_Trap.Ready");
}

engine::time::Routine SkewerScurry_Trap::I_Ready() {
  const float d = static_cast<float>(directionMove);
  StopSpin();
  // Angles read back in [0, 360): the tilt never winds off the turns of the last way home.
  const float from = std::fmod(std::fmod(angle_, 360.0f) + 360.0f, 360.0f);
  engine::core::Handle<SkewerScurry_Trap> self(this);
  if (trapObject) {
    turn_ = tween::Float(*trapObject, from, 90.0f, kReadyMove, [self](float a) {
      if (self) self->SetAngle(a);
    });
    turn_.SetEase(tween::Ease::Linear);
  }
  auto arrived = [self] { return !self || self->moveArrived_; };
  // The wind-up is measured from home along the strike direction: first distanceMoveReady one way,
  // then distanceBackReady to the other side of home. The sign of directionMove mirrors it for
  // skewers facing the other way.
  MoveTip(OriginalPosXZ + distanceMoveReady * d, kReadyMove, nullptr);
  co_await engine::time::WaitUntil(arrived);
  co_await engine::time::WaitSeconds(TIME_DELAY);
  MoveTip(OriginalPosXZ - distanceBackReady * d, kReadyMove, nullptr);
  co_await engine::time::WaitUntil(arrived);
  // Once the clock is out the map fires no more groups, so Deactive would not come to clear a
  // block warned now.
  if (board && board->Countdown() > 0) ActiveWarning();
  isReady = true;
}

void SkewerScurry_Trap::Active() {
  if (!setUp_) SetUp();
  // Lowered before the routine starts, or the group's wait would see the value left by the last
  // strike.
  isDoneActive = false;
  if (active_) engine::time::StopRoutine(*this, active_);
  active_ = engine::time::StartRoutine(*this, I_Active(), "SkewerScurry_Trap.Active");
}

engine::time::Routine SkewerScurry_Trap::I_Active() {
  StopSpin();
  engine::core::Handle<SkewerScurry_Trap> self(this);
  if (trapObject) {
    turn_ = tween::Float(*trapObject, angle_, 360.0f, kReadyMove, [self](float a) {
      if (self) self->SetAngle(a);
    });
    // The spin repeats without end, so it has to be stopped by hand after the strike.
    turn_.SetEase(tween::Ease::Linear).SetLoops(-1, tween::LoopType::Restart);
  }
  co_await engine::time::WaitSeconds(TIME_DELAY_BEFORE_ACTIVE);
  // Switched on just before the skewer leaves; it stays on through the strike and the way back
  // until the skewer is home.
  if (colKill) colKill->SetEnabled(true);
  auto arrived = [self] { return !self || self->moveArrived_; };
  MoveTip(EndPosXZ(), StrikeSeconds(), nullptr);
  co_await engine::time::WaitUntil(arrived);
  isDoneActive = true;
  StopSpin();
  if (board) board->ShakeOnce();
}

void SkewerScurry_Trap::Deactive() {
  const float s = StrikeSeconds();
  const float t = s * DIVINE_SPD_BACK;
  // The homeward spin, a fixed turn every physics step for the way's length.
  isRotate = true;
  spdRotate = SPD_ROTATE_BACK;
  if (rotate_) engine::time::StopRoutine(*this, rotate_);
  rotate_ = engine::time::StartRoutine(*this, I_Rotate(t), "SkewerScurry_Trap.I_Rotate");
  const float home = !blockTarget && isMoveX ? s * 3.0f : t;
  // Must come before MoveTip: a homeward move of zero seconds arrives inside that call, and
  // lowering the flag afterwards would leave the group waiting for ever.
  isDoneDeactive = false;
  engine::core::Handle<SkewerScurry_Trap> self(this);
  MoveTip(OriginalPosXZ, home, [self] {
    if (!self) return;
    self->isDoneDeactive = true;
    if (self->colKill) self->colKill->SetEnabled(false);
  });
  if (blockTarget) {
    for (auto& b : BlocksDanger) {
      if (b) b->Clear();
    }
  }
}

engine::time::Routine SkewerScurry_Trap::I_Rotate(float time) {
  co_await engine::time::WaitSeconds(time);
  isRotate = false;
}

void SkewerScurry_Trap::OnPhysicsStep() {
  // A fixed number of degrees per physics step, wrapped so that the angle doesn't grow: 350 plus
  // 20 becomes 10.
  if (isRotate) SetAngle(std::fmod(angle_ + spdRotate, 360.0f));
}

// --- a group ---

SkewerScurry_Trap* SkewerScurry_TrapManager::trap(int i) const {
  if (i < 0 || i >= static_cast<int>(traps.size())) return nullptr;
  return traps[static_cast<std::size_t>(i)].get();
}

// The first entries of traps are the ones that act, and amountRandom 4 with three skewers gives 3.
// ReadyTrap, Active and the final check all count from the front, so the order must not change
// between a wind-up and its return.
int SkewerScurry_TrapManager::actingCount() const {
  return std::clamp(amountRandom, 0, static_cast<int>(traps.size()));
}

// Settles who acts before any skewer moves. An All group uses up to four, whatever amountRandom
// said; a Random group shuffles first and keeps its amount up to four, so 3 stays 3 and 6 becomes
// 4.
void SkewerScurry_TrapManager::ReadyTrap(std::function<void()> CallBack) {
  if (type == TrapType::All) {
    amountRandom = 4;
  } else {
    // One reorder from the match's source: every skewer as likely as any other to act.
    if (board) PluginExtension::ShuffleWith(traps, board->rng());
    amountRandom = std::min(amountRandom, 4);
  }
  engine::time::StartRoutine(*this, I_Ready(std::move(CallBack)), "SkewerScurry_TrapManager.I_Ready");
}

engine::time::Routine SkewerScurry_TrapManager::I_Ready(std::function<void()> CallBack) {
  const int n = actingCount();
  for (int i = 0; i < n; ++i) {
    if (SkewerScurry_Trap* t = trap(i)) t->Ready();
  }
  // All skewers are already winding up, so waiting for them one by one takes only as long as the
  // slowest.
  for (int i = 0; i < n; ++i) {
    engine::core::Handle<SkewerScurry_Trap> t(trap(i));
    auto ready = [t] { return !t || t->isReady; };
    co_await engine::time::WaitUntil(ready);
  }
  if (CallBack) CallBack();
}

void SkewerScurry_TrapManager::ActiveTraps() {
  // Lowered within the call itself, because the map starts waiting on it straight afterwards.
  isDone = false;
  const int n = actingCount();
  for (int i = 0; i < n; ++i) {
    if (SkewerScurry_Trap* t = trap(i)) t->Active();
  }
  engine::time::StartRoutine(*this, I_CheckAllTrapsDone(), "SkewerScurry_TrapManager.I_CheckAllTrapsDone");
}

// Works in two rounds: no skewer turns back until all have struck, and the group is done only when
// all are home. A skewer destroyed on the way counts as finished.
engine::time::Routine SkewerScurry_TrapManager::I_CheckAllTrapsDone() {
  const int n = actingCount();
  std::vector<engine::core::Handle<SkewerScurry_Trap>> acting;
  for (int i = 0; i < n; ++i) acting.emplace_back(trap(i));
  for (auto& t : acting) {
    auto struck = [t] { return !t || t->isDoneActive; };
    co_await engine::time::WaitUntil(struck);
  }
  for (auto& t : acting) {
    if (t) t->Deactive();
  }
  for (auto& t : acting) {
    auto home = [t] { return !t || t->isDoneDeactive; };
    co_await engine::time::WaitUntil(home);
  }
  isDone = true;
  // Ends the firing for the bots: until the next group is picked, an idle bot runs without
  // rolling.
  if (board) board->isActive = false;
}

}  // namespace game
