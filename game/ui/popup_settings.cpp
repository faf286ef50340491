/*
 * Copies the saved settings into the controls on Show and writes each change back through the
 * button handlers. During a match Show also takes a pause hold, which BtnClose and BtnHome must
 * release; both then save, which is what stores changes that were only made in memory. The
 * developer panel writes to GameManager or the save instead, showing rank, map and level counted
 * from 1 while they are stored from 0. Controls are filled through the WithoutNotify setters, so
 * opening the popup does not pass for player input.
 */
#include "game/ui/popup_settings.h"

#include <charconv>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/autoplay.h"
#include "game/audio/sound_manager.h"
#include "game/core/data_manager.h"
#include "game/core/enums.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/core/screen_text.h"
#include "game/core/shown.h"
#include "game/services/max_manager.h"
#include "game/services/plugin_manager.h"
#include "game/ui/form_base.h"
#include "game/ui/layout.h"
#include "game/ui/level_progress_bar.h"
#include "game/ui/scene_manager.h"

namespace game {

namespace log = engine::platform::log;

namespace {

// The whole text as one integer, or nothing.
std::optional<int> ParseInt(const std::string& text, std::string& why) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The number must use up the whole text: "12" parses, while "12a", " 7", an empty field and a
  // value too large for int are refused. The reason is written only on failure.
  if (text.empty() || ec != std::errc() || ptr != end) {
    why = "'" + text + "' is not a whole number";
    return std::nullopt;
  }
  return value;
}

// Either switch is enough: the one on GameManager or the one in the game options.
bool CheatsOn(const engine::core::World& world) {
  const auto* options = world.Service<GameOptions>();
  return (GameManager::exists() && GameManager::ins()->isEnableCheat) || (options != nullptr && options->cheats);
}

// The developer panel's own failure lines, spelt as the panel always spelt them.
void CheatFailure(std::string_view control, std::string_view why) { log::Error(fmt::format("Loi cheat {}:{}", control, why)); }

}  // namespace

// Entries are the enum values as text, because Btn_CheatMinigame parses the selected text back to
// a number.
std::vector<std::string> CheatMinigameOptions(engine::core::World& world) {
  std::vector<std::string> out{"0"};
  for (int v = 1; v < kMinigameCount; ++v) {
    if (world.scenes().Has(MinigameSceneName(static_cast<Minigame>(v)))) out.push_back(std::to_string(v));
  }
  return out;
}

// A true result also proves that SceneManager exists, which is why callers use the pointer without
// testing it.
bool Popup_Settings::inMatch() const {
  SceneManager* sm = SceneManager::ins();
  return sm != nullptr && sm->formGameplay.get() != nullptr;
}

void Popup_Settings::Show() {
  PopupBase::Show();
  GameSave* save = LoadedSave();
  if (save != nullptr) {
    if (engine::ui::Slider* s = slider_Music.get()) s->SetValueWithoutNotify(static_cast<float>(save->volumeMusic));
    if (engine::ui::Slider* s = slider_Sound.get()) s->SetValueWithoutNotify(static_cast<float>(save->volumeSound));
    ShowVibrate(save->isVibrate);
  }
  SceneManager* sm = SceneManager::ins();
  if (inMatch()) {
    sm->HoldPause(this, true, true);
    SetShown(obj_Home, false);
    PluginManager* pm = PluginManager::ins();
    const long long variant = pm != nullptr ? pm->Setting_BtnHome : 0;
    // Picks one of three home button layouts, with 0 used when there is no PluginManager. Any
    // value outside 0 to 2 leaves the three objects as they were.
    if (variant >= 0 && variant <= 2) {
      SetShown(obj_Gameplay_BtnHomeOnMid, variant == 0);
      SetShown(obj_Gameplay_BtnHomeOnTop, variant == 1);
      SetShown(obj_Gameplay_BtnHomeDisable, variant == 2);
    }
  } else {
    SetShown(obj_Home, true);
    SetShown(obj_Gameplay_BtnHomeOnMid, false);
    SetShown(obj_Gameplay_BtnHomeOnTop, false);
    SetShown(obj_Gameplay_BtnHomeDisable, false);
  }
  GameManager* gm = GameManager::existing();
  // The code under this flag uses obj_Cheat and gm unchecked, so both must be part of the
  // condition.
  const bool cheats = CheatsOn(world()) && obj_Cheat && gm != nullptr;
  if (engine::ui::RectTransform* r = panelRect.get()) {
    // The constants are canvas positions, while the anchored position is an offset from the canvas
    // middle. With cheats on, the panel sits 270 units higher.
    r->SetAnchoredPosition({0.0f, (cheats ? kSettingsPanelYWithCheats : kSettingsPanelY) - layout::kMid.y});
  }
  if (cheats) {
    obj_Cheat->SetActive(true);
    if (engine::ui::Toggle* t = toggle_HideUI.get()) t->SetIsOnWithoutNotify(gm->isHideUIGameplay);
    if (engine::ui::InputField* f = input_Rank.get()) f->SetTextWithoutNotify(std::to_string(gm->rankMinigame + 1));
    if (engine::ui::InputField* f = input_Map.get()) f->SetTextWithoutNotify(std::to_string(gm->mapMinigame + 1));
    if (engine::ui::InputField* f = input_Level.get(); f != nullptr && save != nullptr) {
      f->SetTextWithoutNotify(std::to_string(save->level + 1));
    }
    // Starts off at each opening, since it works as a trigger and reflects no stored state.
    if (engine::ui::Toggle* t = toggle_CheatGold.get()) t->SetIsOnWithoutNotify(false);
    if (engine::ui::Dropdown* d = dropdown_Minigame.get()) {
      d->SetOptions(CheatMinigameOptions(world()));
      // Matched by text, because an entry's index is not its value: minigames without a scene are
      // skipped, so in a list of "0", "2", "5" the value 5 sits at index 2.
      const std::string current = std::to_string(static_cast<int>(gm->levelCheat));
      for (std::size_t i = 0; i < d->options().size(); ++i) {
        if (d->options()[i] == current) d->SetValueWithoutNotify(static_cast<int>(i));
      }
    }
  } else {
    SetShown(obj_Cheat, false);
  }
  GameOptions* options = world().Service<GameOptions>();
  if (options != nullptr && options->answersChoices()) {
    engine::time::StartRoutine(*this, I_Autoplay(), "Popup_Settings.I_Autoplay");
  }
}

void Popup_Settings::ShowVibrate(bool isOn) {
  if (engine::ui::Image* img = img_Vibrate.get()) img->SetColor(isOn ? on : off);
  if (engine::ui::Text* t = txt_Vibrate.get()) t->SetText(Say(isOn ? TextRole::On : TextRole::Off));
}

void Popup_Settings::BtnReloadMusic() {
  SoundManager::PlayClick();
  GameSave* save = LoadedSave();
  engine::ui::Slider* s = slider_Music.get();
  if (save == nullptr || s == nullptr) return;
  // The fraction is dropped, so 7.9 is saved as 7. Saving comes before ReloadMusic, which is
  // called without a volume.
  save->volumeMusic = static_cast<std::int32_t>(std::trunc(s->value()));
  DataManager::ins()->SaveGame();
  if (SoundManager::exists()) SoundManager::ins()->ReloadMusic();
}

void Popup_Settings::BtnReloadSound() {
  SoundManager::PlayClick();
  GameSave* save = LoadedSave();
  engine::ui::Slider* s = slider_Sound.get();
  if (save == nullptr || s == nullptr) return;
  save->volumeSound = static_cast<std::int32_t>(std::trunc(s->value()));
  DataManager::ins()->SaveGame();
}

void Popup_Settings::BtnVibration() {
  SoundManager::PlayClick();
  GameSave* save = LoadedSave();
  if (save == nullptr) return;
  // Changed in memory only; closing the popup or going home writes it to disk.
  save->isVibrate = !save->isVibrate;
  ShowVibrate(save->isVibrate);
}

void Popup_Settings::BtnClose() {
  SoundManager::PlayClick();
  // The hold was taken only during a match, so it is released only then, with the same last
  // argument as in Show.
  if (inMatch()) {
    SceneManager* sm = SceneManager::ins();
    sm->HoldPause(this, false, true);
  }
  Close(true);
  if (DataManager* dm = DataManager::existing()) dm->SaveGame();
}

void Popup_Settings::BtnHome() {
  SoundManager::PlayClick();
  if (inMatch()) {
    SceneManager* sm = SceneManager::ins();
    sm->HoldPause(this, false, true);
  }
  // The vibration switch is kept even though this way out does not pass the close button.
  if (DataManager* dm = DataManager::existing()) dm->SaveGame();
  // Captures nothing and looks up SceneManager when it runs, so it stays valid if the popup is
  // gone by the time the interstitial hands control back.
  auto home = [] {
    if (SceneManager* sm = SceneManager::ins()) sm->ChangeForm("Form_Home", 0.0f);
  };
  if (MaxManager* max = MaxManager::ins()) {
    max->ShowInterstitial("Home_Setting", home, false);
  } else {
    // Without an ad manager the way home must still work, so the change happens at once.
    home();
  }
}

void Popup_Settings::Btn_HideUI() {
  if (GameManager::exists() && toggle_HideUI) GameManager::ins()->isHideUIGameplay = toggle_HideUI->isOn();
}

void Popup_Settings::Btn_CheatGold() {
  DataManager* dm = DataManager::existing();
  // Switching the toggle off does nothing; only switching it on asks for gold.
  if (dm == nullptr || !dm->gameSave || !toggle_CheatGold || !toggle_CheatGold->isOn()) return;
  if (dm->gameSave->gold < 99999) dm->ChangeGold(99999, "Cheat", false, true);
}

void Popup_Settings::Btn_CheatMinigame() {
  engine::ui::Dropdown* d = dropdown_Minigame.get();
  if (d == nullptr || !GameManager::exists()) return;
  std::string why;
  const std::optional<int> v = ParseInt(d->selectedText(), why);
  // Only "none" or a minigame that has a scene: anything else would strand the next match.
  if (v && (*v == 0 ||
            (*v > 0 && *v < kMinigameCount && world().scenes().Has(MinigameSceneName(static_cast<Minigame>(*v)))))) {
    GameManager::ins()->levelCheat = static_cast<Minigame>(*v);
    return;
  }
  // An empty reason means the text was a number but not a playable minigame; otherwise the parse
  // error is reported. levelCheat keeps its old value either way.
  CheatFailure("Minigame", why.empty() ? "'" + d->selectedText() + "' is no playable minigame" : why);
}

void Popup_Settings::Btn_CheatRank() {
  std::string why;
  if (!input_Rank || !GameManager::exists()) return;
  if (const std::optional<int> v = ParseInt(input_Rank->text(), why)) {
    // Typed ranks count from 1, so "1" stores 0. A plain subtraction would overflow for the lowest
    // int, which ParseInt accepts.
    GameManager::ins()->rankMinigame = SaturatedAdd(*v, -1);
  } else {
    CheatFailure("Rank", why);
  }
}

void Popup_Settings::Btn_CheatMap() {
  std::string why;
  if (!input_Map || !GameManager::exists()) return;
  if (const std::optional<int> v = ParseInt(input_Map->text(), why)) {
    // Same shift as for the rank: "3" stores map 2.
    GameManager::ins()->mapMinigame = SaturatedAdd(*v, -1);
  } else {
    CheatFailure("Map", why);
  }
}

void Popup_Settings::Btn_CheatLevel() {
  std::string why;
  GameSave* save = LoadedSave();
  if (!input_Level || save == nullptr) return;
  const std::optional<int> v = ParseInt(input_Level->text(), why);
  if (!v) {
    CheatFailure("Level", why);
    return;
  }
  const int ladder = CurrentAmountNode();
  save->level = SaturatedAdd(*v, -1);
  if (save->level >= ladder || save->level < 0) {
    // Keeps the level on the ladder and corrects the field to match: with 20 nodes, "50" becomes
    // level 19 and the field shows 20, while "0" becomes level 0 and shows 1. The inner max keeps
    // the upper bound from falling below the lower one on an empty ladder, which std::clamp does
    // not allow.
    save->level = std::clamp(save->level, 0, std::max(0, ladder - 1));
    input_Level->SetTextWithoutNotify(std::to_string(save->level + 1));
  }
}

engine::time::Routine Popup_Settings::I_Autoplay() {
  // Real time, because during a match the game clock is paused by this popup.
  co_await engine::time::WaitRealSeconds(1.0);
  // The popup may have been closed in the meantime, and a second close must not follow.
  if (!isOpened) co_return;
  engine::platform::log::Info("Autoplay: the settings closed");
  if (btn_Close) {
    co_await engine::ui::TapButton(btn_Close);
  } else {
    // Without a button to tap, the handler is called directly so that the pause hold is still
    // released.
    BtnClose();
  }
}

}  // namespace game
