#pragma once
// Popup_Earning: the returning player's gold of a new day, a small amount to collect or a larger
// one for watching a rewarded ad. Either way the day of the collection is recorded.
#include "engine/core/handle.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ui/popup_base.h"

namespace game {

class EffectGem;

class Popup_Earning : public PopupBase {
 public:
  Popup_Earning() { waitsItsTurn = true; }
  int goldEarning = 250;
  int goldEarningAdsReward = 1000;
  int goldOld = 0;
  engine::core::Handle<engine::ui::Text> txt_Gold_Collect, txt_Gold_X3;
  engine::core::Handle<engine::ui::Button> btn_Collect, btn_X3;
  // The coins that fly from the chosen amount to the gold counter; without them the gold is paid
  // after `flySeconds`.
  engine::core::Handle<EffectGem> effectGem;
  double flySeconds = 0.6;

  void Show() override;
  void BtnCollect();
  void BtnX3Reward();
  bool isCollecting() const { return collecting_; }

 protected:
  void OnCreate() override { idPopup = PopupUI::Popup_Earning; }

 private:
  // Pays `amount` under `label` once the coins have flown, then closes.
  void Collect(int amount, const char* label, engine::core::Object* from);
  void Pay(int amount, const char* label);
  engine::time::Routine I_Wait(int amount, const char* label);
  engine::time::Routine I_Autoplay();
  bool collecting_ = false;
};

}  // namespace game
