#pragma once
// PopupBase: every popup. Showing fades it in over 0.2 s of real time, so the fade also runs
// while a popup has paused the game.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/time/routine.h"
#include "engine/ui/canvas.h"
#include "game/core/enums.h"

namespace game {

class PopupBase : public engine::core::Component {
 public:
  static constexpr double kFadeSeconds = 0.2;

  PopupUI idPopup = PopupUI::None;
  // Fades the popup in; optional.
  engine::core::Handle<engine::ui::CanvasGroup> canvasGroup;
  bool isCloseByEscape = false;
  // An offer the game makes by itself (not a tap's answer nor a notice about what is on screen):
  // asked for while another popup is open, it waits its turn and opens when none is.
  bool waitsItsTurn = false;
  bool isOpened = false;
  std::function<void()> OnClosed;

  virtual void Show();
  virtual void Close(bool showUIForm = true);

  // What the end-of-match and revive popups take before they show; others ignore them.
  virtual void SetIsWin(bool isWin) {}
  virtual void SetActionRevive(std::function<void()> action) {}

 private:
  engine::time::Routine I_Fade();
  engine::time::RoutineHandle fade_;
};

}  // namespace game
