/*
 * Ties a widget to the RectTransform on its object and answers whether it may react to input. The
 * link is made on creation and undone on destruction, while disabling makes the UI system drop the
 * widget.
 */
#include "engine/ui/widget.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

void Widget::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  OnInteractableChanged();
}

bool Widget::IsInteractable() const {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  // Starts at the widget's own object and stops at the first ancestor without a RectTransform, so
  // groups above such a gap have no effect.
  for (const core::Object* o = &object(); o != nullptr; o = o->parent()) {
    const RectTransform* r = o->GetComponent<RectTransform>();
    if (r == nullptr) break;
    if (const CanvasGroup* g = r->group(); g != nullptr && g->enabled() && !g->interactable) return false;
  }
  return true;
}

void Widget::OnCreate() {
  rect_ = object().GetComponent<RectTransform>();
  if (rect_ == nullptr) {
    platform::log::Failure("UI", DebugName() + " has no RectTransform on its object; it takes no input");
    return;
  }
  rect_->widget_ = this;
}

void Widget::OnDisable() {
  if (auto* ui = world().Service<UiSystem>()) ui->Forget(*this);
}

void Widget::OnDestroy() {
  // Clears the link only if it is still this widget's, since a widget created later on the same
  // object may have replaced it.
  if (rect_ != nullptr && rect_->widget_ == this) rect_->widget_ = nullptr;
}

}  // namespace engine::ui
