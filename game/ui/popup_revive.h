#pragma once
// Popup_Revive: a second chance when the player is eliminated. The game pauses and a countdown
// of 3 runs on real time; reviving costs gold at a price that rises with each revive in the
// match, or a rewarded advertisement. Declining or running out of time loses the match.
// Whatever is pressed, the player is revived or lost at most once per opening.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/time/routine.h"
#include "game/ui/popup_base.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

namespace game {

class SoundObject;

class Popup_Revive : public PopupBase {
 public:
  static constexpr int kCostCap = 300;
  static constexpr int kStartTime = 3;
  // One step of the countdown, in real seconds (the game is paused meanwhile).
  static constexpr double kCountdownStep = 1.0;

  int time = kStartTime;
  bool isWacthingVideoAds = false;
  int goldOld = 0;
  int costRevive = 0;
  engine::core::Handle<engine::ui::Text> txt_Time, txt_GoldOn, txt_GoldOff;
  engine::core::Handle<engine::core::Object> obj_BtnReviveGold_On, obj_BtnReviveGold_Off;
  engine::core::Handle<engine::core::Object> twn_BtnRevive;
  engine::core::Handle<engine::ui::Image> image_ButtonFree;
  engine::core::Handle<SoundObject> soundCountdown;
  std::function<void()> actionRevive;

  // The buttons, for the autoplay policy's taps.
  engine::core::Handle<engine::ui::Button> btn_ReviveByGold, btn_ReviveByAds, btn_LoseIt;

  // The price of the next revive: revives already used times the increase plus the start,
  // capped; the remote values may be anything, so the sum cannot wrap.
  static int CostRevive(int amountRevive, std::int64_t costStart, std::int64_t costIncrease);

  void SetActionRevive(std::function<void()> action) override { actionRevive = std::move(action); }
  void Show() override;
  void CountTime();
  void Btn_ReviveByGold();
  void Btn_ReviveByAds();
  void Btn_LoseIt();

  // Revived or lost since the last opening.
  bool isDecided() const { return decided_; }

 protected:
  void OnCreate() override;

 private:
  void Lose();
  void Revived(bool byAd);
  engine::time::Routine I_Countdown();
  engine::time::Routine I_Autoplay();
  engine::time::RoutineHandle countdown_;
  bool decided_ = false;
  // The ad button's colour as built, the one it shows whenever an ad is ready.
  std::optional<glm::vec4> colorButtonFree_;
};

engine::core::Template PopupReviveTemplate();

}  // namespace game
