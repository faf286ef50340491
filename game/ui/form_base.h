#pragma once
// FormBase: the full-screen form of a scene (loading, home, gameplay, win ladder).
#include <functional>

#include "engine/core/component.h"
#include "game/core/enums.h"

namespace game {

class FormBase : public engine::core::Component {
 public:
  FormUI idForm = FormUI::None;
  bool isOpened = false;
  std::function<void()> OnClosed;

  // Marks the form open, activates it and forgets the last close action.
  virtual void Show();
  // Marks the form closed and runs the close action once; the object stays active.
  virtual void Close();
};

}  // namespace game
