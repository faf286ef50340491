/*
 * Plays the click, then passes the tapped card to its shop popup, if any.
 */
#include "game/ui/card_skin.h"

#include "game/audio/sound_manager.h"
#include "game/ui/popup_skin.h"

namespace game {

void Card_Skin::Btn_Select() {
  SoundManager::PlayClick();
  if (Popup_Skin* shop = popup_Skin.get()) shop->Btn_SelectSkin(*this);
}

}  // namespace game
