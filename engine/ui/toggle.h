#pragma once
// A toggle: a click flips isOn; the checkmark graphic shows while on.
#include "engine/core/handle.h"
#include "engine/ui/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/press_scale.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class Toggle : public Widget {
 public:
  Event<bool> onValueChanged;
  core::Handle<Graphic> checkmark;
  PressScale pressScale;

  bool isOn() const { return isOn_; }
  // Calls the handlers only when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerDown(const PointerData&) override;
  void OnPointerUp(const PointerData&) override;
  void OnClick(const PointerData&) override;
  void OnPressCancelled() override;

 protected:
  void OnCreate() override;

 private:
  void Show();
  bool isOn_ = false;
};

}  // namespace engine::ui
