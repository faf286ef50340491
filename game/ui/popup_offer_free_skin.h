#pragma once
// Popup_OfferFreeSkin: a body skin the player does not own, worn by a dancing character, free
// for a rewarded ad. Shown at most once per interval of the session clock, which it resets.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/model_view.h"
#include "game/core/model_char.h"
#include "game/ui/popup_base.h"

namespace game {

struct Catalog;
struct GameSave;

// The body skin to offer (a catalogue index), or -1 for none: the first scripted skin that is not
// owned and was not offered last time; else a uniform pick (`randomIndex(n)` below n) among the
// body skins whose save is not bought.
int PickOfferBodySkin(const GameSave& save, const std::vector<Data_Skin>& bodies, const std::vector<int>& scripted,
                      const std::function<int(int)>& randomIndex);

class Popup_OfferFreeSkin : public PopupBase {
 public:
  Popup_OfferFreeSkin() { waitsItsTurn = true; }
  // Body skins (catalogue indices) offered first, in order.
  std::vector<int> dataSkins;
  int currentDataSkin = -1;
  engine::core::Handle<ModelChar> modelChar;
  engine::core::Handle<engine::ui::Button> btn_GetIt, btn_NoThanks;
  // The window the dancer is drawn in, above the popup's own backdrop and whatever lies beneath.
  engine::core::Handle<engine::ui::ModelView> stage;
  // Where the dancer stands on the screen (reference pixels) and how far before the camera.
  glm::vec2 stageAt{540.0f, 1000.0f};
  float stageDistance = 5.0f;
  // The camera view angle stageDistance is meant for.
  static constexpr float kStageFieldOfView = 40.0f;
  std::function<int(int)> randomIndex;

  void Show() override;
  void Close(bool showUIForm = true) override;
  void BtnBtnGetit();
  void OnBtnNoThanks();

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  // The camera may move under the popup (a match's end); the dancer keeps its place on screen.
  void OnLateFrame() override;

 private:
  void Offer(int idBody);
  engine::time::Routine I_Autoplay();
};

}  // namespace game
