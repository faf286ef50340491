/*
 * Draws a stick whose ring and knob follow the finger. BuildFakeJoystick makes the objects and
 * links them; after that OnFrame moves the ring on a press and eases the knob towards the held
 * finger, using ToLocal to convert screen positions.
 */
#include "game/match/ui_fake_joystick.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/core/minigame_rules.h"

namespace game {

void UI_FakeJoystick::OnCreate() {
  if (!RulesOf(minigameCur).showsStick && joystick) joystick->SetActive(false);
}

glm::vec2 UI_FakeJoystick::ToLocal(const glm::vec2& pointer) const {
  const engine::core::Object& stick = joystick ? *joystick : object();
  glm::vec2 at(0.0f);
  if (const auto* rect = stick.GetComponent<engine::ui::RectTransform>()) at = rect->ScreenBounds().center();
  float scale = 1.0f;
  if (const auto* canvas = stick.GetComponentInParent<engine::ui::Canvas>()) scale = canvas->scaleFactor();
  const glm::vec3 s = stick.lossyScale() * scale;
  // A zero scale divides by 1 instead. At scale 0.5 a pointer 40 pixels right of the centre is 80
  // local units away.
  return {(pointer.x - at.x) / (s.x != 0.0f ? s.x : 1.0f), (pointer.y - at.y) / (s.y != 0.0f ? s.y : 1.0f)};
}

void UI_FakeJoystick::OnFrame() {
  const auto* pointer = world().Service<engine::input::Pointer>();
  if (pointer == nullptr || !JoystickMain || !BGparent) return;
  // The ring jumps to where the knob was left, not to the finger.
  if (pointer->pressed()) BGparent->SetLocalPosition(JoystickMain->localPosition());
  if (pointer->held()) {
    const glm::vec2 target = ToLocal(pointer->position());
    auto* engine = engine::runtime::EngineOf(*this);
    const float dt = engine != nullptr ? static_cast<float>(engine->clock().deltaTime()) : 0.0f;
    // Covers a share of the remaining distance: 0.02 s at speed 10 moves a fifth of the way. The
    // cap of 1 keeps a long frame from overshooting.
    const float f = std::min(1.0f, dt * spdMoveJoyStick);
    const glm::vec3 cur = JoystickMain->localPosition();
    JoystickMain->SetLocalPosition(cur + (glm::vec3(target, 0.0f) - cur) * f);
  }
}

UI_FakeJoystick& BuildFakeJoystick(engine::core::Object& canvas, Minigame minigame) {
  namespace ui = engine::ui;
  engine::core::Object& stick = ui::widgets::CreateRect(canvas, "Joystick", {300, 300}).object();
  stick.GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, -600});
  ui::Image& ring = ui::widgets::CreateImage(stick, "BGparent", {1, 1, 1, 0.25f}, {260, 260}, 130);
  ring.raycastTarget = false;
  ui::Image& knob = ui::widgets::CreateImage(stick, "JoystickMain", {1, 1, 1, 0.6f}, {110, 110}, 55);
  knob.raycastTarget = false;
  // Inactive while the fields are filled, because OnCreate reads minigameCur and joystick and must
  // find them set.
  stick.SetActive(false);
  UI_FakeJoystick& j = stick.AddComponent<UI_FakeJoystick>();
  j.minigameCur = minigame;
  j.joystick = &stick;
  j.BGparent = &ring.object();
  j.JoystickMain = &knob.object();
  stick.SetActive(true);
  return j;
}

}  // namespace game
