#pragma once
// Form_WinAll: the reward screen of a completed win ladder, the form of the trophy scene. The
// character celebrates; the player opens gift boxes, the first for free and each further one by
// watching a rewarded ad, and wins gold or a skin; a gold prize may be tripled by another ad;
// then the player goes on to the next match or home.
//
// Prizes by the number k of gifts already opened:
//   k = 0  free: the chosen hand skin with 3 chances in 10 (never on the first ladder), else gold
//   k = 1  by ad: the chosen hand skin while it is not owned, else gold
//   k >= 2 by ad: the chosen full outfit (the same one every time), else gold
// A gold prize is paid when its coins reach the counter; a skin is owned and worn at once and
// the character is dressed in it two seconds later, with a burst in its colour.
//
// Leaving: continue after two or more gifts goes straight on; after one gift it goes through an
// interstitial when that gift was a skin and otherwise offers to triple the gold first; home
// goes through an interstitial unless two or more gifts were opened.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/model_char.h"
#include "game/trophy/card_gift_win_all.h"
#include "game/ui/form_base.h"

namespace game {

class EffectGem;
class SoundObject;
struct GameSave;

// What the scene authors on the screen (assets/trophy/win_all.json).
struct WinAllContent {
  int gold = 500;
  std::vector<int> listIDSkinFull;
  std::vector<int> listIDSkinHand;
  std::string continueLabel = "No, thanks";
  // The same in Chinese; without it a Chinese screen shows the table's words.
  std::string continueLabel_zh;
  float timeWaitToAction = 1.2f;
};
WinAllContent LoadWinAllContent(const std::string& path);

// The first of `preferred` that is a valid index of `owned` and not bought; else `current` when
// it is 0 or more; else the first entry of `owned` that is not bought; else -1.
int ChooseGiftSkin(const std::vector<int>& preferred, const std::vector<struct Skin_Save>& owned, int current);

class Form_WinAll : public FormBase {
 public:
  static constexpr const char* kPlacementOpen = "Open_WinAll";
  static constexpr const char* kPlacementExtraMoney = "ExtraMoney_WinAll";
  static constexpr const char* kOfferOpenMore = "OpenMoreGift_WinAll";
  static constexpr const char* kGoldOpenGift = "OpenGift_WinAll";
  static constexpr const char* kInterstitial = "WinAll";

  int gold = 500;
  int currentGold = 0;
  int amountOpenGift = 0;
  bool isOpenedSkin = false;
  int idSkinFull = -1;
  int idSkinHand = -1;
  std::vector<int> listIDSkinFull;
  std::vector<int> listIDSkinHand;
  std::vector<engine::core::Handle<Card_GiftWinAll>> listGift;
  engine::core::Handle<engine::ui::Image> img_BestPrice;
  engine::ui::Sprite sprite_Money;
  engine::core::Handle<ModelChar> modelChar;
  engine::core::Handle<engine::ui::Text> text_BtnClaimX3;
  engine::core::Handle<engine::core::Object> obj_PopupOfferX3;
  engine::core::Handle<engine::core::Object> obj_BtnLoseIt;
  engine::core::Handle<engine::ui::Text> text_BtnLoseIt;
  engine::core::Handle<engine::core::Object> obj_BtnHome;
  engine::core::Handle<engine::core::Object> confetiFx;
  engine::core::Handle<engine::render::ParticleSystem> effect_ChangeSkin;
  std::string nameAniIdleOpenMore = "idle2";
  std::string nameAniOpen = "open";

  // Not in the screen's authored fields but needed by its rules: the flying coins, the buttons
  // the coins leave from, and the object that is the celebrating character (hidden when the
  // triple-gold offer shows).
  engine::core::Handle<EffectGem> effectGem;
  engine::core::Handle<engine::core::Object> obj_BtnClaimX3;
  engine::core::Handle<engine::core::Object> obj_Character;
  // The line over the boxes: what to do next.
  engine::core::Handle<engine::ui::Text> txt_Hint;
  // The jingle when the confetti starts, the pop of an opening box, the coins landing.
  engine::core::Handle<SoundObject> soundWin, soundOpen, soundCoin;
  // The buttons, for the autoplay policy's finger.
  engine::core::Handle<engine::ui::Button> btn_ClaimX3, btn_LoseItExtraMoney, btn_LoseIt, btn_Home;

  // True once the first interstitial has ended and the prizes are chosen.
  bool isReady() const { return ready_; }
  // The triple-gold reward has been granted (it is granted once).
  bool isClaimedX3() const { return claimedX3_; }

  void Show() override;

  void Btn_OpenGift(int idGift);
  void Btn_ExtraMoney();
  void BtnLoseIt_ExtraMoney();
  void BtnLoseIt();
  void Btn_home();

 protected:
  void OnCreate() override { idForm = FormUI::None; }

 private:
  engine::time::Routine I_Autoplay();
  void OnFirstInterstitialEnded();
  void OpenBox(Card_GiftWinAll& box);
  void GrantHandSkin(Card_GiftWinAll& box, GameSave& save);
  void GrantFullSkin(Card_GiftWinAll& box, GameSave& save);
  void GiveGold(Card_GiftWinAll& box, bool thenShowButtons);
  void DressAfterSkin(bool thenShowButtons);
  void ShowWayOut();
  void Interstitial(bool isSkip, std::function<void()> then);
  Card_GiftWinAll* Gift(int idGift) const;

  // Only the showing of a ladder just completed offers gifts.
  bool rewarding_ = false;
  engine::time::Routine I_AutoplayHall();
  bool ready_ = false;
  bool claimedX3_ = false;
};

}  // namespace game
