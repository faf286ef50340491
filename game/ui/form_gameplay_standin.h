#pragma once
// A minigame's scene until its minigame lands: it counts the match as started, "plays" for a few
// seconds and then leaves for the home screen with the rotation set to move on, which is all the
// start-to-home walk needs. Started without the persistent managers, it goes to the loading
// scene first, as every minigame scene does.
#include "engine/time/routine.h"
#include "game/core/enums.h"
#include "game/ui/form_base.h"

namespace game {

class Form_GameplayStandIn : public FormBase {
 public:
  static constexpr double kMatchSeconds = 5.0;

  Minigame minigameCur = Minigame::None;

 protected:
  void OnCreate() override { idForm = FormUI::Form_GamePlay; }
  void OnStart() override;

 private:
  engine::time::Routine I_Match();
};

}  // namespace game
