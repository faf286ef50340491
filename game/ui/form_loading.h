#pragma once
// Form_Loading: the loading scene's form. The bar fills while start-up runs; on the very first
// session the player then chooses one of three characters (the default look and two special
// skins, free or unlocked by a rewarded advertisement as the remote setting FreeChar_Loading
// says); later sessions report the choice as made at once.
#include <array>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/tween_animation.h"
#include "game/core/model_char.h"
#include "game/ui/form_base.h"

namespace game {

class Form_Loading : public FormBase {
 public:
  float speedLoading = 0.33f;
  float fillAmountProcess = 0.0f;
  engine::core::Handle<engine::ui::Image> img_ProccessLoading;
  engine::core::Handle<engine::ui::Text> txt_Version;
  int idSkinFull_1 = -1, idSkinFull_2 = -1;
  int idSkinBody_1 = 0, idSkinBody_2 = 0;
  engine::core::Handle<engine::core::Object> obj_ProccessLoading;
  // Entrance animations of the logo and of the character choice, authored as data.
  engine::core::Handle<engine::ui::TweenAnimation> twn_Logo, twn_SelectCharacter;
  engine::core::Handle<engine::core::Object> obj_BtnAds_Char1, obj_BtnAds_Char2;
  int idCharSelect = 0;
  bool isSkin2Unlock = false, isSkin3Unlock = false;
  engine::core::Handle<engine::core::Object> obj_Char1, obj_Char2, obj_Char3;
  engine::core::Handle<engine::core::Object> obj_SelectChar1, obj_SelectChar2, obj_SelectChar3;
  std::array<engine::core::Handle<ModelChar>, 3> listModelChar;
  // The buttons bound to Btn_ClickToChar(0..2) and Btn_Play, for the autoplay policy's taps.
  std::array<engine::core::Handle<engine::ui::Button>, 3> btn_Char;
  engine::core::Handle<engine::ui::Button> btn_Play;

  void Show() override;
  void Btn_ClickToChar(int idChar);
  void Btn_Play();

  bool isFreeMode() const;
  // The character choice is on screen, waiting for play.
  bool isChoosing() const { return choosing_; }

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  void Select(int idChar);
  void SetCharsShown(bool shown);
  engine::time::Routine I_Autoplay();
  bool choosing_ = false;
};

}  // namespace game
