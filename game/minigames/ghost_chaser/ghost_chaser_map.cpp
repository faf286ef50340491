/*
 * Moves the hall's door by tweens, as one sliding panel or two swinging leaves depending on
 * isDoor_reskin, and reports the end through an optional callback.
 */
#include "game/minigames/ghost_chaser/ghost_chaser_map.h"

#include "engine/tween/tweens.h"

namespace game {

namespace tween = engine::tween;

namespace {

// A missing door still calls done, at once, so a caller waiting for it is not left hanging.
void Slide(engine::core::Object* door, float height, float seconds, std::function<void()> done) {
  if (door == nullptr) {
    if (done) done();
    return;
  }
  auto t = tween::LocalMoveAxis(*door, tween::Axis::Y, height, seconds);
  if (done) t.OnComplete(std::move(done));
}

// Completion hangs on the right leaf alone, so done runs once; without that leaf it runs
// immediately.
void Swing(GhostChaser_Map& m, float yawL, float yawR, float seconds, std::function<void()> done) {
  if (engine::core::Object* l = m.door_L.get()) {
    tween::LocalRotate(*l, {0.0f, yawL, 0.0f}, seconds).SetEase(m.openType);
  }
  engine::core::Object* r = m.door_R.get();
  if (r == nullptr) {
    if (done) done();
    return;
  }
  auto t = tween::LocalRotate(*r, {0.0f, yawR, 0.0f}, seconds).SetEase(m.openType);
  if (done) t.OnComplete(std::move(done));
}

}  // namespace

void GhostChaser_Map::OpenDoor(std::function<void()> OnComplete) {
  if (isDoor_reskin) return Slide(door.get(), PosOpen, timeOpenClose, std::move(OnComplete));
  Swing(*this, AngleOpen, -AngleOpen, timeOpen, std::move(OnComplete));
}

void GhostChaser_Map::CloseDoor(std::function<void()> OnComplete) {
  if (isDoor_reskin) return Slide(door.get(), PosClose, timeOpenClose, std::move(OnComplete));
  // Shut is a yaw of 180, not 0; the opposite signs mirror the leaves.
  Swing(*this, 180.0f, -180.0f, timeClose, std::move(OnComplete));
}

}  // namespace game
