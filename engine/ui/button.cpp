/*
 * Turns pointer callbacks into the button's three events and keeps two visual states in step with
 * them: the pressed scale and the disabled tint.
 */
#include "engine/ui/button.h"

namespace engine::ui {

void Button::OnCreate() {
  Widget::OnCreate();
  // A graphic assigned earlier is kept; otherwise the rect's current graphic is taken, so the
  // image or text must be created before the button.
  if (!targetGraphic && rect_ != nullptr) targetGraphic = rect_->graphic();
  OnInteractableChanged();
}

void Button::OnDisable() {
  Widget::OnDisable();
  // A press cut short by the button going away must not leave it shrunk.
  if (pressScale.pressed()) pressScale.Release(object());
}

void Button::Click() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerData&) {
  pressScale.Press(object());
  onPress.Invoke();
}

void Button::OnPointerUp(const PointerData&) {
  pressScale.Release(object());
  onRelease.Invoke();
}

void Button::OnClick(const PointerData&) { onClick.Invoke(); }

void Button::OnPressCancelled() { pressScale.Release(object()); }

void Button::OnInteractableChanged() {
  if (Graphic* g = targetGraphic.get()) g->SetTint(interactable_ ? glm::vec4(1.0f) : kDisabledTint);
}

}  // namespace engine::ui
