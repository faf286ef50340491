#pragma once
// A button: press, release and click handlers bound by code, the pressed scale animation, and a
// greyed look while not interactable (it still takes the pointer then, so nothing under it does).
#include "engine/core/handle.h"
#include "engine/ui/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/press_scale.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class Button : public Widget {
 public:
  static constexpr glm::vec4 kDisabledTint{0.62f, 0.62f, 0.62f, 1.0f};

  Event<> onPress;    // the pointer went down on it
  Event<> onRelease;  // the pointer that went down on it came up (anywhere)
  Event<> onClick;    // ... over it

  // The graphic greyed while not interactable (usually the button's own image).
  core::Handle<Graphic> targetGraphic;
  PressScale pressScale;

  // Runs the click handlers as if the button had been clicked (for tests, tutorials, autoplay).
  void Click();

  void OnPointerDown(const PointerData&) override;
  void OnPointerUp(const PointerData&) override;
  void OnClick(const PointerData&) override;
  void OnPressCancelled() override;
  void OnInteractableChanged() override;

 protected:
  void OnCreate() override;
  void OnDisable() override;
};

}  // namespace engine::ui
