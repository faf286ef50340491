#pragma once
// The pressed look of buttons and toggles: the object scales to 0.92 when pressed and back when
// released, both with an out-back ease on real time (so it works while the game is paused).
#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine::ui {

class PressScale {
 public:
  static constexpr float kPressedScale = 0.92f;
  static constexpr double kDuration = 0.12;

  bool enabled = true;
  float pressedScale = kPressedScale;

  void Press(core::Object& object);
  void Release(core::Object& object);
  bool pressed() const { return pressed_; }

 private:
  void To(core::Object& object, const glm::vec3& scale);

  tween::TweenHandle tween_;
  glm::vec3 rest_{1.0f};
  bool pressed_ = false;
};

}  // namespace engine::ui
