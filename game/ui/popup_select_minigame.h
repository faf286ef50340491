#pragma once
// Popup_SelectMiniGame: the roulette shown before every match drawn from the rotation. It flicks
// through the available minigames with growing delays for 3 s, lands on the minigame already
// chosen, pulses its frame and calls back; it decides nothing. It also shows the difficulty as
// a row of stars. Every wait is game time, so a paused game stops it.
#include <functional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/time/routine.h"
#include "engine/ui/text.h"
#include "game/core/data_minigame.h"
#include "game/ui/minigame_thumbnail.h"
#include "game/ui/popup_base.h"

namespace game {

class Popup_SelectMiniGame : public PopupBase {
 public:
  engine::core::Handle<MinigameThumbnailImage> imgMainGame;
  engine::core::Handle<engine::ui::Text> txtGameName;
  std::vector<engine::core::Handle<engine::core::Object>> listStarDifficulty;
  engine::core::Handle<engine::core::Object> frame_container;
  engine::core::Handle<engine::core::Object> gameImg_container;

  void Show() override;
  void Active(const Data_Minigame& nextMinigame, std::function<void()> OnComplete);
  void CloseMySelf();

  // Stars shown for a difficulty: star k is shown when ceil(difficulty - 0.01) >= k.
  static int StarsShown(float difficulty, int starCount);
  // Entries flicked through so far in this spin (for tests and the log).
  int flicks() const { return flicks_; }
  bool isSpinning() const { return spinning_; }

 private:
  engine::time::Routine I_Active(Data_Minigame next, std::function<void()> OnComplete);
  engine::time::Routine I_ScaleFrame(glm::vec3 to, double seconds);
  void ShowEntry(const Data_Minigame& d);
  bool spinning_ = false;
  int flicks_ = 0;
};

}  // namespace game
