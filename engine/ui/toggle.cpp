/*
 * Keeps one on/off value in step with its checkmark graphic; clicks go through the notifying
 * setter.
 */
#include "engine/ui/toggle.h"

namespace engine::ui {

void Toggle::OnCreate() {
  Widget::OnCreate();
  // A checkmark assigned later keeps its own state until a setter next reaches Show().
  Show();
}

void Toggle::Show() {
  if (Graphic* g = checkmark.get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  Show();
  // Handlers run last, so they already see the new value and checkmark.
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  Show();
}

void Toggle::OnPointerDown(const PointerData&) { pressScale.Press(object()); }
void Toggle::OnPointerUp(const PointerData&) { pressScale.Release(object()); }
void Toggle::OnPressCancelled() { pressScale.Release(object()); }
void Toggle::OnClick(const PointerData&) { SetIsOn(!isOn_); }

}  // namespace engine::ui
