#pragma once
// The on-screen stick: a ring and a knob that follow the finger. Only a display; the facing
// comes from TouchRotateSingle. Hidden in the minigames played without a stick (their rules'
// showsStick); the screen's minigame decides, since the match controller does not exist yet
// when the stick is created.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/core/enums.h"

namespace game {

class UI_FakeJoystick : public engine::core::Component {
 public:
  engine::core::Handle<engine::core::Object> BGparent;
  engine::core::Handle<engine::core::Object> JoystickMain;
  float spdMoveJoyStick = 10.0f;
  // The minigame of the screen the stick is on.
  Minigame minigameCur = Minigame::None;
  engine::core::Handle<engine::core::Object> joystick;

  // The pointer in the stick's local units: (pointer - stick position) / the stick's scale.
  glm::vec2 ToLocal(const glm::vec2& pointer) const;

 protected:
  void OnCreate() override;
  void OnFrame() override;
};

// The stick under `canvas` (ring and knob), on the screen of `minigame`.
UI_FakeJoystick& BuildFakeJoystick(engine::core::Object& canvas, Minigame minigame);

}  // namespace game
