#pragma once
// Form_Home: a plain home screen with a play button, standing in until the home screen lands, so
// that start, match and home can be walked end to end.
#include "engine/core/handle.h"
#include "engine/time/routine.h"
#include "engine/ui/button.h"
#include "game/ui/form_base.h"

namespace game {

class Form_Home : public FormBase {
 public:
  engine::core::Handle<engine::ui::Button> btn_Play;

  void Show() override;
  void Btn_Play();

 protected:
  void OnCreate() override { idForm = FormUI::Form_Home; }

 private:
  engine::time::Routine I_Autoplay();
};

}  // namespace game
