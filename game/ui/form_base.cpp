/*
 * Opens and closes a form; set OnClosed after Show, which clears it.
 */
#include "game/ui/form_base.h"

#include "engine/core/object.h"

namespace game {

void FormBase::Show() {
  isOpened = true;
  object().SetActive(true);
  OnClosed = nullptr;
}

void FormBase::Close() {
  isOpened = false;
  if (OnClosed) {
    // Moved out first, so the action may set another.
    auto action = std::move(OnClosed);
    OnClosed = nullptr;
    action();
  }
}

}  // namespace game
