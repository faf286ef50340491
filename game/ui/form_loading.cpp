/*
 * Runs the loading form: a bar that advances while GameManager says loading is under way and, when
 * the loaded save counts no session yet, a choice among three characters. Show dresses the models
 * and, 0.8 seconds later, reveals them and opens the choice by setting choosing_. Btn_ClickToChar
 * then moves the selection, at once or after a rewarded ad, and Btn_Play writes the look into the
 * save and raises isSelectedChar on GameManager. In later sessions, or with no save, Show raises
 * that flag itself and no choice opens.
 */
#include "game/ui/form_loading.h"

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/time/timer.h"
#include "engine/ui/autoplay.h"
#include "game/audio/sound_manager.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/core/shown.h"
#include "game/services/firebase_manager.h"
#include "game/services/max_manager.h"
#include "game/services/plugin_manager.h"

namespace game {

namespace log = engine::platform::log;

namespace {
// Owned for good: bought, unlocked, no longer a try-out. An id outside the list is ignored.
void Own(std::vector<Skin_Save>& list, int id) {
  // The -1 that idSkinFull_1 and idSkinFull_2 start with stops here, before the cast would turn it
  // into a huge index.
  if (id < 0 || id >= static_cast<int>(list.size())) return;
  list[static_cast<std::size_t>(id)].isBuy = true;
  list[static_cast<std::size_t>(id)].isUnlock = true;
  list[static_cast<std::size_t>(id)].play1Game_Unlock1Time = false;
}

}  // namespace

void Form_Loading::OnCreate() {
  idForm = FormUI::Form_Loading;
  fillAmountProcess = 0.0f;
  if (engine::ui::Image* bar = img_ProccessLoading.get()) bar->SetFillAmount(0.0f);
  if (engine::ui::Text* v = txt_Version.get()) v->SetText(std::string("v") + kAppVersion);
}

void Form_Loading::OnFrame() {
  GameManager* gm = GameManager::existing();
  if (gm == nullptr || !gm->isFormLoading_Proccess) return;
  // At the default 0.33 per second the bar is full after about three seconds. The counter itself
  // runs on past 1; only the drawn amount is capped.
  fillAmountProcess += speedLoading * static_cast<float>(engine::runtime::ClockOf(*this).deltaTime());
  if (engine::ui::Image* bar = img_ProccessLoading.get()) bar->SetFillAmount(std::min(fillAmountProcess, 1.0f));
}

bool Form_Loading::isFreeMode() const {
  PluginManager* pm = PluginManager::ins();
  // Without a PluginManager there is no remote setting to read, and the skins count as free.
  return pm == nullptr || pm->FreeChar_Loading;
}

void Form_Loading::Show() {
  FormBase::Show();
  GameSave* save = LoadedSave();
  GameManager* gm = GameManager::existing();
  // A missing save takes the same way out as a later session, and choosing_ stays false, so
  // Btn_Play then only clicks.
  if (save == nullptr || save->totalSession != 0) {
    if (gm != nullptr) gm->isSelectedChar = true;
    return;
  }
  if (engine::ui::TweenAnimation* logo = twn_Logo.get()) logo->Restart();
  if (engine::ui::TweenAnimation* choice = twn_SelectCharacter.get()) choice->Restart();
  SetShown(obj_ProccessLoading, false);
  if (isFreeMode()) {
    // The model wears the same pair of ids that Btn_Play stores for this choice in free mode: no
    // full outfit, only a body skin.
    if (ModelChar* m = listModelChar[1].get()) {
      m->idSkin_Full = -1;
      m->idSkin_Body = idSkinBody_1;
    }
    if (ModelChar* m = listModelChar[2].get()) {
      m->idSkin_Full = -1;
      m->idSkin_Body = idSkinBody_2;
    }
    // Both bodies become owned as soon as the choice is prepared, whichever character is picked in
    // the end.
    Own(save->listSkins_Body, idSkinBody_1);
    Own(save->listSkins_Body, idSkinBody_2);
    SetShown(obj_BtnAds_Char1, false);
    SetShown(obj_BtnAds_Char2, false);
  } else {
    if (ModelChar* m = listModelChar[1].get()) m->idSkin_Full = idSkinFull_1;
    if (ModelChar* m = listModelChar[2].get()) m->idSkin_Full = idSkinFull_2;
    if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_reward_offer("UnlockSkinFull_FirstOpen", "");
  }
  for (auto& m : listModelChar) {
    if (ModelChar* model = m.get()) model->WearSkinByIDCur(true);
  }
  engine::time::Timer::Schedule(*this, 0.8, [this] {
    // Until this runs choosing_ is false, so a tap on play during the first 0.8 seconds has no
    // effect.
    SetCharsShown(true);
    Select(idCharSelect);
    choosing_ = true;
    GameOptions* options = world().Service<GameOptions>();
    if (options != nullptr && options->answersChoices()) {
      engine::time::StartRoutine(*this, I_Autoplay(), "Form_Loading.I_Autoplay");
    }
  });
}

engine::time::Routine Form_Loading::I_Autoplay() {
  // A moment to look at the choice, as a person would, then the default character and play.
  co_await engine::time::WaitSeconds(1.0);
  log::Info("Autoplay: character 0 chosen on the loading screen");
  // A bound button is tapped as a player would tap it; otherwise its handler is called directly,
  // with the same result.
  if (btn_Char[0]) {
    co_await engine::ui::TapButton(btn_Char[0]);
  } else {
    Btn_ClickToChar(0);
  }
  co_await engine::time::WaitSeconds(0.3);
  if (btn_Play) {
    co_await engine::ui::TapButton(btn_Play);
  } else {
    Btn_Play();
  }
}

void Form_Loading::SetCharsShown(bool shown) {
  SetShown(obj_Char1, shown);
  SetShown(obj_Char2, shown);
  SetShown(obj_Char3, shown);
}

void Form_Loading::Select(int idChar) {
  idCharSelect = idChar;
  SetShown(obj_SelectChar1, idChar == 0);
  SetShown(obj_SelectChar2, idChar == 1);
  SetShown(obj_SelectChar3, idChar == 2);
}

void Form_Loading::Btn_ClickToChar(int idChar) {
  SoundManager::PlayClick();
  if (idChar == 0) {
    Select(0);
    return;
  }
  // Past this point every test reads "1, or else 2", so any other id would be taken for the third
  // character.
  if (idChar != 1 && idChar != 2) return;
  // A reference, so that free mode sets the flag of the character tapped. Once the flag is set,
  // going back to that character needs no second ad.
  bool& unlocked = idChar == 1 ? isSkin2Unlock : isSkin3Unlock;
  if (unlocked || isFreeMode()) {
    unlocked = true;
    Select(idChar);
    return;
  }
  const std::string n = idChar == 1 ? "2" : "3";
  MaxManager* max = MaxManager::ins();
  if (max == nullptr) {
    log::Warning("Fail SelectCharacter_FirstOpen Skin " + n);
    return;
  }
  // The ad ends later, when the form may be gone, so the callback goes through a handle and gives
  // up if it is empty.
  engine::core::Handle<Form_Loading> self(this);
  max->ShowRewardedAd(
      "SelectCharacter_FirstOpen", "Loading_Skin" + n,
      [self, idChar, n] {
        Form_Loading* form = self.get();
        if (form == nullptr) return;
        log::Warning("Success SelectCharacter_FirstOpen Skin " + n);
        if (GameSave* save = LoadedSave())
          Own(save->listSkins_Full, idChar == 1 ? form->idSkinFull_1 : form->idSkinFull_2);
        SetShown(idChar == 1 ? form->obj_BtnAds_Char1 : form->obj_BtnAds_Char2, false);
        (idChar == 1 ? form->isSkin2Unlock : form->isSkin3Unlock) = true;
        form->Select(idChar);
      },
      [n] { log::Warning("Fail SelectCharacter_FirstOpen Skin " + n); });
}

void Form_Loading::Btn_Play() {
  SoundManager::PlayClick();
  // This also drops a second tap, since choosing_ is cleared below.
  if (!choosing_) return;
  GameSave* save = LoadedSave();
  if (save != nullptr) {
    const bool free = isFreeMode();
    // For characters 1 and 2 one id is set and the other cleared. Character 1 in free mode stores
    // full -1 and body idSkinBody_1; after an ad it stores full idSkinFull_1 and body -1.
    // Character 0 clears only the full outfit and leaves the saved body as it is.
    if (idCharSelect == 2) {
      save->idSkin_Full = free ? -1 : idSkinFull_2;
      save->idSkin_Body = free ? idSkinBody_2 : -1;
    } else if (idCharSelect == 1) {
      save->idSkin_Full = free ? -1 : idSkinFull_1;
      save->idSkin_Body = free ? idSkinBody_1 : -1;
    } else {
      save->idSkin_Full = -1;
    }
  }
  choosing_ = false;
  SetCharsShown(false);
  // Raised last, so whoever acts on the flag finds the chosen look already in the save.
  if (GameManager::exists()) GameManager::ins()->isSelectedChar = true;
}

}  // namespace game
