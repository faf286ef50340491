/*
 * Opens, fades in and closes a popup. Show activates it, adds it to the scene manager's list and
 * starts I_Fade, and Close runs the callback before switching the object off.
 */
#include "game/ui/popup_base.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tweens.h"
#include "game/ui/look.h"
#include "game/ui/scene_manager.h"

namespace game {

void PopupBase::Show() {
  isOpened = true;
  object().SetActive(true);
  if (SceneManager* sm = SceneManager::ins()) sm->popupList.emplace_back(this);
  if (engine::ui::CanvasGroup* group = canvasGroup.get()) {
    group->SetAlpha(0.0f);
    // Showing again during a fade would otherwise leave two routines writing the same alpha.
    engine::time::StopRoutine(*this, fade_);
    fade_ = engine::time::StartRoutine(*this, I_Fade(), "PopupBase.I_Fade");
    // The look's entrance: the panel grows from 0.8 with a slight overshoot, on real time too.
    if (engine::core::Object* panel = group->object().FindChild("Panel")) {
      panel->SetLocalScale(glm::vec3(look::kPopupStartScale, look::kPopupStartScale, 1.0f));
      engine::tween::Scale(*panel, glm::vec3(1.0f), look::kPopupScaleTime)
          .SetEase(engine::tween::Ease::OutBack)
          .SetRealTime();
    }
  }
}

void PopupBase::Close(bool showUIForm) {
  isOpened = false;
  if (OnClosed) {
    // Moved out and cleared before the call, so it runs once even if the callback calls Close
    // again.
    auto action = std::move(OnClosed);
    OnClosed = nullptr;
    action();
  }
  object().SetActive(false);
}

engine::time::Routine PopupBase::I_Fade() {
  const auto& clock = engine::runtime::ClockOf(*this);
  const double start = clock.realTime();
  for (;;) {
    // Halfway, at 0.1 s, t is 0.5. The clamped alpha is written before the end test, so the fade
    // finishes at exactly 1.
    const double t = (clock.realTime() - start) / kFadeSeconds;
    if (engine::ui::CanvasGroup* group = canvasGroup.get())
      group->SetAlpha(static_cast<float>(std::clamp(t, 0.0, 1.0)));
    if (t >= 1.0) co_return;
    co_await engine::time::WaitNextFrame{};
  }
}

}  // namespace game
