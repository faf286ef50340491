#pragma once
// Form_Home: where every session after the first lands. The player's character stands on a
// turntable between two characters in locked outfits (unlocked by a rewarded ad), under the
// player's editable name and the win ladder, with the buttons for play, the skin shop, settings,
// no-ads, free gold and the trophy hall. On opening it greets a returning player with the
// offline earning of a new day, or else the free-skin offer when the session clock allows, or
// else, offline after a few matches, the turn-on-internet notice.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/render/particle_system.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/core/model_char.h"
#include "game/ui/form_base.h"

namespace game {

class GameManager;
class LevelProgressBar;
class MinigameThumbnailImage;
struct GameSave;

// A full outfit the turntable may offer.
struct DataSkin_OfferHome {
  int idSkinFull = -1;
};

struct HomeChar {
  engine::core::Handle<ModelChar> modelChar;
  engine::core::Handle<engine::ui::Button> obj_BtnUnlockSkin;
  engine::core::Handle<engine::core::Object> obj_CharSelected;
  engine::core::Handle<engine::core::Object> img_ArrowCharSelected;
  engine::core::Handle<engine::render::ParticleSystem> effect_ChangeSkin;
};

// What the home screen shows first when it opens.
enum class HomeOpening { None, OfflineEarning, OfferFreeSkin, TurnOnInternet };
// The first that applies: a new day's earning, the free-skin offer once the session clock has
// passed the remote interval, the internet notice when offline from `levelPopupInternet` ended
// matches on.
HomeOpening ChooseHomeOpening(bool isShowOfflineEarning, long long remoteTimeOffer, int sessionTimeOffer,
                              int levelEnded, long long levelPopupInternet, bool hasConnection);

// The player's name as stored: control characters dropped, surrounding blanks trimmed, at most
// kNameLimit characters (UTF-8 aware); empty input keeps `previous`.
inline constexpr std::size_t kNameLimit = 16;
std::string CleanPlayerName(const std::string& typed, const std::string& previous);

// Seconds of the ad-free window left at `nowLocalSeconds` (local time); negative once it is over.
int NoAdsSecondsLeft(const GameSave& save, long long nowLocalSeconds);

class Form_Home : public FormBase {
 public:
  static constexpr double kTurnSeconds = 0.45;
  static constexpr float kTurnDegrees = 120.0f;

  engine::core::Handle<engine::core::Object> obj_FakeLoading;
  engine::core::Handle<engine::ui::InputField> name_InputField;
  engine::core::Handle<LevelProgressBar> progressBar;
  engine::core::Handle<engine::ui::Button> obj_BtnSetting, obj_BtnSkin, btn_play;
  engine::core::Handle<engine::ui::Button> obj_BtnOfferGold;
  engine::core::Handle<engine::ui::Text> txt_OfferGold;
  engine::core::Handle<engine::ui::Button> btn_NoAds;
  engine::core::Handle<engine::ui::Text> txt_NoAds;
  engine::core::Handle<engine::ui::Button> btn_Trophy;
  int goldOld = 0;
  int idCharSelect = 0;
  int idOfferSkin2 = -1;
  int idOfferSkin3 = -1;
  bool isSkin2_Unlock = false;
  bool isSkin3_Unlock = false;
  engine::core::Handle<ModelChar> modelChar;
  std::array<HomeChar, 3> listChars;
  engine::core::Handle<engine::core::Object> tran_RotateChars;
  std::vector<DataSkin_OfferHome> listDataSkinOffer;
  engine::core::Handle<engine::ui::Text> txt_UnlockChar2, txt_UnlockChar3;
  engine::core::Handle<engine::ui::Button> obj_BtnLeft, obj_BtnRight;
  engine::core::Handle<MinigameThumbnailImage> img_MinigameCur;
  engine::core::Handle<engine::ui::Text> txt_NameMinigameCur;
  engine::core::Handle<engine::core::Object> obj_MinigameCur;
  engine::core::Handle<engine::core::Object> obj_Logo;
  // Every button and text of the form; hidden while the shop or an offer uses the stage.
  engine::core::Handle<engine::core::Object> obj_AllButton;
  // Where the characters face while the turntable turns (the camera).
  glm::vec3 charFacing{0.0f, 180.0f, 0.0f};
  // What the opening chose, for the logs and tests.
  HomeOpening opening = HomeOpening::None;
  // The offer characters' pick: a uniform index below n (tests script it).
  std::function<int(int)> randomIndex;

  void Show() override;

  void Btn_Play();
  void Btn_Skin_Outfit();
  void Btn_Setting();
  void Btn_NoAds();
  void BtnClaimGold();
  void Btn_OpenSceneNangCup();
  void Btn_UnlockSkinByIDChar(int id);
  void ClickToNextSkin(bool isNext);
  void EndEditName();
  void BackToSkinCur();
  void CountdownNoAds();
  // The character in front becomes the player's look when it may be worn.
  void CheckSelected();
  // The turntable and its characters hide while the shop shows its own preview.
  void SetTurntableShown(bool shown);
  float turntableYaw() const { return yaw_; }

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  // The parts of Show, in its order.
  void ResetView(const GameSave* save);
  void ShowSkinOffers(const GameManager* gm, const GameSave* save);
  void ShowReplayOrLogo(const GameManager* gm, const GameSave* save);
  void ShowGreeting(const GameManager* gm, const GameSave* save);
  void DressOffer(int idChar, int idSkinFull);
  void Turn(float degrees);
  void SetYaw(float degrees);
  void PlaceUnlockButtons();
  engine::time::Routine I_Turn(float from, float to);
  engine::time::Routine I_CountdownNoAds();
  engine::time::Routine I_Autoplay();
  engine::time::RoutineHandle turn_;
  engine::time::RoutineHandle countdown_;
  float yaw_ = 0.0f;
};

}  // namespace game
