#pragma once
// Popup_Settings: music and sound volume, vibration, and the way home from a match (through an
// interstitial). During a match it pauses the game and its sound until it closes. With cheats
// on, a developer panel forces the next minigame, its rank, its map and the ladder level, hides
// the match screen and tops up gold.
#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/ui/popup_base.h"

namespace game {

// Where the settings panel's centre sits on the reference canvas, and how far below it the
// developer panel hangs; with the developer panel shown both move up so the pair fits the screen.
inline constexpr float kSettingsPanelY = 980.0f;
inline constexpr float kSettingsPanelYWithCheats = 1250.0f;
inline constexpr float kSettingsCheatBelow = 830.0f;

class Popup_Settings : public PopupBase {
 public:
  engine::core::Handle<engine::ui::Slider> slider_Music, slider_Sound;
  engine::core::Handle<engine::ui::Button> btnVibrate, btn_Close;
  engine::core::Handle<engine::ui::Image> img_Vibrate;
  engine::core::Handle<engine::ui::Text> txt_Vibrate;
  glm::vec4 on{0.30f, 0.78f, 0.31f, 1.0f};
  glm::vec4 off{0.62f, 0.64f, 0.68f, 1.0f};
  engine::core::Handle<engine::core::Object> obj_Home, obj_Gameplay_BtnHomeOnMid, obj_Gameplay_BtnHomeOnTop,
      obj_Gameplay_BtnHomeDisable;
  engine::core::Handle<engine::core::Object> obj_Cheat;
  engine::core::Handle<engine::ui::RectTransform> panelRect;
  engine::core::Handle<engine::ui::Toggle> toggle_HideUI, toggle_CheatGold;
  engine::core::Handle<engine::ui::Dropdown> dropdown_Minigame;
  engine::core::Handle<engine::ui::InputField> input_Rank, input_Map, input_Level;

  void Show() override;
  void BtnReloadMusic();
  void BtnReloadSound();
  void BtnVibration();
  void BtnClose();
  void BtnHome();

  void Btn_HideUI();
  void Btn_CheatGold();
  void Btn_CheatMinigame();
  void Btn_CheatRank();
  void Btn_CheatMap();
  void Btn_CheatLevel();

  bool inMatch() const;

 protected:
  void OnCreate() override { idPopup = PopupUI::Popup_Settings; }

 private:
  void ShowVibrate(bool isOn);
  engine::time::Routine I_Autoplay();
};

// The options of the minigame dropdown: "0" (none forced) and every minigame value with a scene.
std::vector<std::string> CheatMinigameOptions(engine::core::World& world);

}  // namespace game
