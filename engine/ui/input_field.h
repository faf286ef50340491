#pragma once
// A one-line text field. A press gives it the focus (the platform's text input, and a phone's
// keyboard, switch on); typed text goes in at the end, Backspace removes the last character, and
// Enter or the pointer going down anywhere else ends the editing: onEndEdit runs with the text
// (after onSubmit for Enter). Only printable characters are kept, at most `characterLimit` of
// them (counted in characters, not bytes), so what reaches a save record or a name tag is clean.
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/ui/event.h"
#include "engine/ui/text.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class Image;

class InputField : public Widget {
 public:
  enum class ContentType { Standard, Integer };

  Event<const std::string&> onValueChanged;
  Event<const std::string&> onSubmit;
  Event<const std::string&> onEndEdit;

  core::Handle<Text> textComponent;
  core::Handle<Text> placeholder;
  core::Handle<Image> caret;
  ContentType contentType = ContentType::Standard;

  std::size_t characterLimit() const { return limit_; }
  // 0: no limit. A shorter limit cuts the current text.
  void SetCharacterLimit(std::size_t limit);

  const std::string& text() const { return text_; }
  // Cleaned and cut like typed text; calls onValueChanged when it changes.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  bool isFocused() const { return focused_; }

  // Typing, as the UI system delivers it to the focused field.
  void Type(std::string_view utf8);
  void Backspace();
  void Submit();

  bool takesFocus() const override { return true; }
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  void OnCreate() override;
  void OnFrame() override;

 private:
  // The part of `s` the field takes: printable, fitting the content type, at most `room`
  // characters (0: no limit).
  std::string Accept(std::string_view s, std::size_t room, bool atStart) const;
  void Changed(bool notify);
  void Show();

  std::string text_;
  std::size_t limit_ = 0;
  bool focused_ = false;
  double blink_ = 0.0;
};

}  // namespace engine::ui
