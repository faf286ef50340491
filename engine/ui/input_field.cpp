/*
 * Keeps an editable string and mirrors it into a text, a placeholder and a blinking caret. Text
 * set by code or typed passes through Accept before it is stored. Edits by the user then go
 * through Changed, which restarts the blink, redraws and notifies. Show pushes the state to the
 * linked components, so it has to run after a change to the text, the focus or the blink time.
 */
#include "engine/ui/input_field.h"

#include "engine/core/object.h"
#include "engine/runtime/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"

namespace engine::ui {

namespace {
constexpr double kBlinkPeriod = 1.0;
constexpr float kCaretGap = 4.0f;  // reference units between the last character and the caret
}  // namespace

void InputField::OnCreate() {
  Widget::OnCreate();
  Show();
}

// In an integer field a minus is kept only as the first kept character: "a-1-2" gives "-12" at the
// start of the text and "12" after existing text. The cut to `room` comes last, so dropped
// characters do not use it up.
std::string InputField::Accept(std::string_view s, std::size_t room, bool atStart) const {
  std::string clean = utf8::Clean(s);
  if (contentType == ContentType::Integer) {
    std::string digits;
    for (char c : clean) {
      if ((c >= '0' && c <= '9') || (c == '-' && atStart && digits.empty())) digits += c;
    }
    clean = std::move(digits);
  }
  return room == 0 ? clean : utf8::Clean(clean, room);
}

void InputField::SetCharacterLimit(std::size_t limit) {
  limit_ = limit;
  if (limit_ != 0 && utf8::Length(text_) > limit_) {
    text_ = utf8::Clean(text_, limit_);
    Changed(true);
  }
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  text_ = Accept(text, limit_, true);
  Show();
}

void InputField::SetText(std::string_view text) {
  const std::string old = text_;
  SetTextWithoutNotify(text);
  // Compared after filtering, so input that reduces to the text already there raises no event.
  if (text_ != old) onValueChanged.Invoke(text_);
}

void InputField::Type(std::string_view utf8Text) {
  if (!focused_ || !IsInteractable()) return;
  std::size_t room = 0;
  if (limit_ != 0) {
    const std::size_t have = utf8::Length(text_);
    // A full field has to stop here, because a room of 0 would mean "no limit" to Accept.
    if (have >= limit_) return;
    room = limit_ - have;
  }
  const std::string add = Accept(utf8Text, room, text_.empty());
  if (add.empty()) return;
  text_ += add;
  Changed(true);
}

void InputField::Backspace() {
  if (!focused_ || !IsInteractable() || text_.empty()) return;
  utf8::PopBack(text_);
  Changed(true);
}

void InputField::Submit() {
  if (!focused_) return;
  onSubmit.Invoke(text_);
  // Ending the focus runs onEndEdit.
  if (auto* ui = world().Service<UiSystem>(); ui != nullptr && ui->focusedWidget() == this) {
    ui->SetFocus(nullptr);
  } else {
    // Without the UI system holding this focus, the field ends the editing itself so that
    // onEndEdit still runs.
    OnDeselect();
  }
}

void InputField::Changed(bool notify) {
  blink_ = 0.0;
  Show();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::OnSelect() {
  focused_ = true;
  blink_ = 0.0;
  Show();
}

void InputField::OnDeselect() {
  if (!focused_) return;
  focused_ = false;
  Show();
  onEndEdit.Invoke(text_);
}

void InputField::Show() {
  if (Text* t = textComponent.get()) t->SetText(text_);
  if (Text* p = placeholder.get()) p->SetEnabled(text_.empty() && !focused_);
  Image* c = caret.get();
  if (c == nullptr) return;
  // Lit for the first half of each period, so setting blink_ to 0 shows the caret at once.
  const bool on = focused_ && blink_ < kBlinkPeriod / 2.0;
  c->SetEnabled(on);
  if (!on) return;
  // The caret follows the end of the text (left-aligned text assumed).
  const Text* t = textComponent.get();
  RectTransform* cr = c->rect();
  if (t == nullptr || cr == nullptr || t->rect() == nullptr) return;
  const auto* ui = world().Service<UiSystem>();
  const float width = ui != nullptr ? ui->MeasureText(t->text(), t->fontSize) : 0.0f;
  const Rect tr = t->rect()->rect();
  const glm::vec2 textOrigin = glm::vec2(t->object().localPosition()) + tr.min;
  cr->SetAnchoredPosition({textOrigin.x + width + kCaretGap, cr->anchoredPosition().y});
}

void InputField::OnFrame() {
  if (!focused_) return;
  runtime::Engine* e = runtime::EngineOf(*this);
  if (e == nullptr) return;
  blink_ += e->clock().unscaledDeltaTime();
  if (blink_ >= kBlinkPeriod) blink_ -= kBlinkPeriod;
  Show();
}

}  // namespace engine::ui
