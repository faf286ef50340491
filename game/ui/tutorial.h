#pragma once
// The control hint over a match: visible while the match runs, hidden while the finger is down,
// gone for the rest of the match after a few touches (three for new players, one later).
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace engine::ui {
class CanvasGroup;
}

namespace game {

class Tutorial : public engine::core::Component {
 public:
  engine::core::Handle<engine::core::Object> obj_All;
  engine::core::Handle<engine::ui::CanvasGroup> canvasGroup;
  int amountRelease = 0;
  int maxRelease = 3;

 protected:
  void OnCreate() override;
  void OnFrame() override;
};

}  // namespace game
