/*
 * Asks for a star rating, records it in the save and opens the store page for the top rating. Show
 * clears the earlier choice, BtnStar sets idStarRate and lights the stars, and BtnOk acts on that
 * value. The store addresses come from a settings file whose values override built-in ones.
 */
#include "game/ui/popup_rate.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/http.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "engine/ui/autoplay.h"
#include "game/audio/sound_manager.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"

namespace game {

// Begins with the built-in values and replaces only those the file provides, so a partial file is
// enough.
StoreSettings LoadStoreSettings(const std::string& path) {
  StoreSettings s;
  std::optional<engine::platform::Json> root = engine::platform::ReadJsonFile(path);
  if (!root || !root->is_object()) {
    engine::platform::log::Failure("LoadStoreSettings", path + ": missing or malformed; built-in store pages used");
    return s;
  }
  // A key that is missing or does not hold a string leaves its default untouched.
  auto text = [&](const char* key, std::string& out) {
    auto it = root->find(key);
    if (it != root->end() && it->is_string()) out = it->get<std::string>();
  };
  text("iosStoreUrl", s.iosStoreUrl);
  text("androidDetailsUrl", s.androidDetailsUrl);
  text("packageId", s.packageId);
  return s;
}

void Popup_Rate::Show() {
  PopupBase::Show();
  for (std::size_t i = 0; i < listStar.size(); ++i) {
    // Cards are numbered by list position, from 0; BtnStar relies on this order to light the stars
    // up to the tapped one.
    listStar[i].idCard = static_cast<int>(i);
    if (engine::core::Object* on = listStar[i].obj_StarOn.get()) on->SetActive(false);
  }
  // Any value below 1 means no choice yet, and BtnOk refuses to go on.
  idStarRate = -1;
  if (engine::core::Object* off = obj_BtnSureOff.get()) off->SetActive(true);
  if (engine::core::Object* on = obj_BtnSureOn.get()) on->SetActive(false);
  isShow = true;
  if (DataManager* dm = DataManager::existing(); dm != nullptr && dm->gameSave) {
    // Opening the prompt overwrites an earlier rating with 0 and saves it, so closing without
    // confirming leaves 0 on record.
    dm->gameSave->starRate = 0;
    dm->SaveGame();
  }
  GameOptions* options = world().Service<GameOptions>();
  if (options != nullptr && options->answersChoices()) {
    engine::time::StartRoutine(*this, I_Autoplay(), "Popup_Rate.I_Autoplay");
  }
}

// Turns the 0-based card into a 1-based rating: tapping idCard 2 gives 3 stars and lights cards 0,
// 1 and 2. A later tap on a lower star puts the higher ones out again.
void Popup_Rate::BtnStar(const Card_Star& card) {
  SoundManager::PlayClick();
  idStarRate = card.idCard + 1;
  if (engine::core::Object* on = obj_BtnSureOn.get()) on->SetActive(true);
  if (engine::core::Object* off = obj_BtnSureOff.get()) off->SetActive(false);
  for (const Card_Star& star : listStar) {
    if (engine::core::Object* lit = star.obj_StarOn.get()) lit->SetActive(star.idCard <= card.idCard);
  }
}

void Popup_Rate::BtnOk() {
  SoundManager::PlayClick();
  // Nothing chosen yet: the confirm button is still in its disabled look.
  if (idStarRate < 1) return;
  DataManager* dm = DataManager::existing();
  if (dm != nullptr && dm->gameSave) dm->gameSave->starRate = idStarRate;
  // Only a rating above 4 leads to the store; 4 or fewer stars are just recorded. If the page
  // cannot be opened, the failure is logged and the rating is still saved.
  if (idStarRate > 4) {
    // The existence check comes before ins(), and without a GameManager the page for the non-iOS
    // case is used.
    const bool ios = GameManager::exists() && GameManager::ins()->isIOS;
    const std::string page = store.PageFor(ios);
    if (!engine::platform::OpenUrl(page))
      engine::platform::log::Failure("OpenStorePage", page + " could not be opened");
  }
  if (dm != nullptr) dm->SaveGame();
  Close(true);
}

void Popup_Rate::BtnClose() {
  SoundManager::PlayClick();
  isShow = false;
  Close(true);
}

engine::time::Routine Popup_Rate::I_Autoplay() {
  // The policy never leaves the game for a store page: it closes the prompt.
  co_await engine::time::WaitRealSeconds(1.0);
  // The player may have closed the prompt during the wait, in which case there is nothing left to
  // do.
  if (!isOpened) co_return;
  engine::platform::log::Info("Autoplay: the rating prompt closed");
  if (btn_Close) {
    co_await engine::ui::TapButton(btn_Close);
  } else {
    BtnClose();
  }
}

}  // namespace game
