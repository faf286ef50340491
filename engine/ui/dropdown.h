#pragma once
// A dropdown: shows the chosen option's text; a click opens the list of options on top of the
// canvas (below the dropdown, or above it when there is no room), a click on an option chooses it
// and a click anywhere else closes the list without a change.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/event.h"
#include "engine/ui/press_scale.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class Dropdown : public Widget {
 public:
  Event<int> onValueChanged;
  core::Handle<Text> captionText;
  PressScale pressScale;

  const std::vector<std::string>& options() const { return options_; }
  // Keeps the value when it still exists, else the first option (-1 without options).
  void SetOptions(std::vector<std::string> options);
  // -1 without options.
  int value() const { return value_; }
  // Held inside the options; calls the handlers only when the value changes.
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  // The chosen option's text; empty without options.
  const std::string& selectedText() const;

  bool isOpen() const { return list_.alive(); }
  void Show();
  void Hide();

  void OnPointerDown(const PointerData&) override;
  void OnPointerUp(const PointerData&) override;
  void OnPressCancelled() override;
  void OnClick(const PointerData&) override;

 protected:
  void OnCreate() override;
  void OnDisable() override;

 private:
  int Clamp(int v) const;
  void ShowCaption();

  std::vector<std::string> options_;
  int value_ = -1;
  core::Handle<core::Object> list_;
};

}  // namespace engine::ui
