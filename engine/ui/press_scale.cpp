/*
 * Shrinks an object on press and returns it to its remembered scale on release, through a tween or
 * at once when the world has no tween system.
 */
#include "engine/ui/press_scale.h"

#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace engine::ui {

void PressScale::To(core::Object& object, const glm::vec3& scale) {
  // The old tween is stopped first, so a quick release does not leave two of them writing the
  // scale.
  tween_.Kill();
  if (object.world().Service<tween::TweenSystem>() == nullptr) {
    object.SetLocalScale(scale);
    return;
  }
  tween_ = tween::Scale(object, scale, kDuration).SetEase(tween::Ease::OutBack).SetRealTime();
}

void PressScale::Press(core::Object& object) {
  if (!enabled || pressed_) return;
  // The rest scale is what the object has when no press animation runs.
  if (!tween_.IsActive()) rest_ = object.localScale();
  pressed_ = true;
  To(object, glm::vec3(rest_.x * pressedScale, rest_.y * pressedScale, rest_.z));
}

void PressScale::Release(core::Object& object) {
  if (!pressed_) return;
  pressed_ = false;
  To(object, rest_);
}

}  // namespace engine::ui
