#pragma once
// Popup_NoAds: a rewarded ad buys a short window without interstitials. The window is written to
// the save record (day and second of the reward, local time), which the ad rules read.
#include "engine/core/handle.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "game/ui/popup_base.h"

namespace game {

struct GameSave;

// Starts the ad-free window at `localSeconds` (seconds since 1970-01-01, local time).
void StartNoAdsWindow(GameSave& save, long long localSeconds);

class Popup_NoAds : public PopupBase {
 public:
  engine::core::Handle<engine::ui::Button> btn_NoAds, btn_Close;

  void Show() override;
  void BtnNoAds();
  void BtnClose();

 protected:
  void OnCreate() override { idPopup = PopupUI::Popup_NoAds; }

 private:
  engine::time::Routine I_Autoplay();
};

}  // namespace game
