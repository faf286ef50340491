#pragma once
// Card_Skin: one skin of the shop's lists: its picture (a silhouette while locked), the lock,
// selecting, wearing and VIP badges. Tapping it previews the skin, or wears it when owned.
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace game {

class Popup_Skin;

class Card_Skin : public engine::core::Component {
 public:
  int idCard = 0;
  engine::core::Handle<engine::ui::Image> image_BG, image_Avatar;
  engine::core::Handle<engine::core::Object> obj_Lock, obj_Selecting, obj_Wearing, obj_VIP;
  engine::core::Handle<engine::ui::Button> button;
  engine::core::Handle<Popup_Skin> popup_Skin;

  void Btn_Select();

  bool isSelecting() const { return obj_Selecting && obj_Selecting->activeSelf(); }
  bool isWearing() const { return obj_Wearing && obj_Wearing->activeSelf(); }
  bool isLockShown() const { return obj_Lock && obj_Lock->activeSelf(); }
};

}  // namespace game
