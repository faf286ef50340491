#pragma once
// Popup_Skin: the skin shop. Four tabs of cards (hair, hand, body, full outfits) beside a preview
// model the player turns with a finger. Tapping a card previews it; an owned one is worn at once.
// A locked skin is bought for gold or tried for one match by a rewarded ad; the toggle takes the
// tab's worn skin off or puts the previewed one on. Previews of locked skins never reach the save
// record, and gold never goes below zero through the shop.
#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "game/core/data_skin.h"
#include "game/core/game_save.h"
#include "game/core/model_char.h"
#include "game/ui/popup_base.h"

namespace game {

class Card_Skin;

// Puts a display model at the point `at` (reference pixels of the 1080 x 1920 layout) of the
// screen, `distance` before the main camera, standing upright and facing the camera.
void PlaceBeforeCamera(engine::core::Object& model, glm::vec2 at, float distance);

// Where a list of n cards stands to show card p: 0 the start, 1 the end.
float ShopScrollPosition(int p, int n);


class Popup_Skin : public PopupBase {
 public:
  enum Tab { kHair = 0, kHand = 1, kBody = 2, kFull = 3 };

  struct TabParts {
    engine::core::Handle<engine::core::Object> tran_ListCardSkins;  // the cards' container
    engine::core::Handle<engine::core::Object> obj_ListCardSkins;   // the scrolling list
    engine::core::Handle<engine::ui::ScrollView> scroll;
    engine::core::Handle<engine::core::Object> obj_TapOn, obj_TapOff;
    engine::core::Handle<engine::ui::Button> btn_Tab;
    std::vector<engine::core::Handle<Card_Skin>> listSkins;  // catalogue order
  };

  bool isInit = false;
  bool isShowed = false;
  int tab = kHair;
  engine::core::Handle<ModelChar> modelChar;
  engine::core::Handle<engine::render::ParticleSystem> effect_ChangeSkin;
  engine::core::Template card_SkinBase;
  glm::vec4 sprite_Unlock{1.0f, 0.98f, 0.94f, 1.0f};
  glm::vec4 sprite_Lock{0.72f, 0.74f, 0.8f, 1.0f};
  std::array<TabParts, 4> tabs;
  engine::core::Handle<engine::core::Object> obj_BtnSkinLock, obj_BtnSkinUnlock, obj_OneTime;
  engine::core::Handle<engine::ui::Text> txt_Cost;
  engine::core::Handle<engine::ui::Button> btn_Buy, btn_VideoAds, btn_Equip, btn_Close;
  engine::core::Handle<engine::ui::Image> img_BtnEquipp;
  engine::core::Handle<engine::ui::Text> txt_Equipp;
  glm::vec4 color_Equip{0.30f, 0.78f, 0.31f, 1.0f};
  glm::vec4 color_UnEquip{0.94f, 0.30f, 0.30f, 1.0f};
  bool dragging = false;
  float mousePos_StartX = 0.0f;
  glm::vec3 eulerAngle{0.0f};
  glm::vec3 eulerAngle_ModelCharOrigin{0.0f};
  int goldOld = 0;
  // Where the preview model stands on the screen (reference pixels), how far before the camera,
  // and the half size (reference pixels) of the area a drag may start in around it.
  // Head to feet between the title and the cards' panel.
  glm::vec2 previewAt{540.0f, 1230.0f};
  float previewDistance = 6.8f;
  glm::vec2 previewGrab{260.0f, 380.0f};

  void Show() override;
  void Close(bool showUIForm = true) override;

  void Btn_ChangeTab(int idTab);
  void Btn_SelectSkin(Card_Skin& card);
  void Btn_Buy();
  void Btn_VideoAds();
  void Btn_Unequipped();
  void Btn_Close();
  void ClickToSkin_Hair(int idSkin, bool isClick) { ClickToSkin(kHair, idSkin, isClick); }
  void ClickToSkin_Hand(int idSkin, bool isClick) { ClickToSkin(kHand, idSkin, isClick); }
  void ClickToSkin_Body(int idSkin, bool isClick) { ClickToSkin(kBody, idSkin, isClick); }
  void ClickToSkin_Full(int idSkin, bool isClick) { ClickToSkin(kFull, idSkin, isClick); }
  void ClickToSkin(int category, int idSkin, bool isClick);

  // The toggle shows the equip look (the previewed skin can be put on).
  bool isEquipLook() const { return equipLook_; }
  Card_Skin* CardOf(int category, int idSkin) const;
  // The model's previewed index of a category.
  int PreviewIndex(int category) const;
  // Position of a card in its shown list (VIP cards last, hidden outfits left out); -1 if hidden.
  int DisplayPosition(int category, int idSkin) const;

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void CreateCards();
  void RefreshCard(int category, int idSkin);
  void ShowEquip(bool equipLook);
  void ShowPanels(int category, int idSkin);
  void PlayChangeEffect();
  engine::time::Routine I_Autoplay();
  bool equipLook_ = true;
  bool placed_ = false;
};

// The catalogue, save list and worn index of a shop category, for the shop and its tests.
const std::vector<Data_Skin>& ShopCatalogue(int category);
std::vector<Skin_Save>& ShopSaves(GameSave& save, int category);
std::int32_t& ShopWorn(GameSave& save, int category);

}  // namespace game
