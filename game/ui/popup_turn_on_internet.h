#pragma once
// Popup_TurnOnInternet: a blocking notice while the device is offline. It pauses the game and
// its sound, and its OK button only closes it once a connection exists; until then it points at
// the "still offline" notice.
#include <functional>

#include "engine/core/handle.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "game/ui/popup_base.h"

namespace game {

// Whether the device has a network connection: the check that was set, else the --network
// switch, else the platform's answer.
bool HasConnection();
// Replaces the check (tests and offline runs); an empty function restores the platform's.
void SetConnectionCheck(std::function<bool()> check);

class Popup_TurnOnInternet : public PopupBase {
 public:
  engine::core::Handle<engine::ui::Button> btn_OK;

  void Show() override;
  void BtnOK();

 protected:
  void OnCreate() override;

 private:
  engine::time::Routine I_Autoplay();
};

}  // namespace game
