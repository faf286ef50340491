#pragma once
// Popup_Rate: five stars; a five-star rating sends the player to the game's store page.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "game/ui/popup_base.h"

namespace game {

struct Card_Star {
  int idCard = 0;
  engine::core::Handle<engine::core::Object> obj_StarOn;
  engine::core::Handle<engine::ui::Button> button;
};

// Where the store pages are (assets/config/store.json): the iOS address as it is, the Android
// details address followed by the package identifier.
struct StoreSettings {
  std::string iosStoreUrl = "https://apps.apple.com/app/id0000000000";
  std::string androidDetailsUrl = "https://play.google.com/store/apps/details?id=";
  std::string packageId = "local.pocket.party";
  std::string PageFor(bool isIOS) const { return isIOS ? iosStoreUrl : androidDetailsUrl + packageId; }
};
StoreSettings LoadStoreSettings(const std::string& path);

class Popup_Rate : public PopupBase {
 public:
  Popup_Rate() { waitsItsTurn = true; }
  std::vector<Card_Star> listStar;
  int idStarRate = -1;
  engine::core::Handle<engine::core::Object> obj_BtnSureOn, obj_BtnSureOff;
  engine::core::Handle<engine::ui::Button> btn_Close;
  StoreSettings store;
  bool IsShow() const { return isShow; }

  void Show() override;
  void BtnStar(const Card_Star& card);
  void BtnOk();
  void BtnClose();

 protected:
  void OnCreate() override { idPopup = PopupUI::Popup_Rate; }

 private:
  engine::time::Routine I_Autoplay();
  bool isShow = false;
};

}  // namespace game
