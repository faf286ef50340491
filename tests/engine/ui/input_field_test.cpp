// Text fields: focus, typing through the platform's text input events, the length limit, what is
// kept of outside input, and the end of editing by Enter or by touching elsewhere.
#include <gtest/gtest.h>

#include "engine/input/text_input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

namespace ui = engine::ui;
namespace widgets = engine::ui::widgets;
using engine::input::TextInput;

// Frames of 1/60 s whose input is the scripted text, as a window would deliver it.
class ScriptedTextBackend final : public engine::runtime::Backend {
 public:
  explicit ScriptedTextBackend(TextInput& text) : text_(text) {}
  void PollEvents(engine::runtime::Engine&) override { text_.BeginFrame(); }
  double NextFrameDelta(engine::runtime::Engine&) override { return 1.0 / 60.0; }
  bool headless() const override { return true; }

 private:
  TextInput& text_;
};

class TextFields : public ui_test::UiFixture {
 protected:
  TextFields() {
    h.world().Provide<TextInput>(&text);
    h.engine().SetBackend(std::make_unique<ScriptedTextBackend>(text));
    Build([&](ui::Canvas& c) {
      name = &widgets::CreateInputField(c.object(), "name", "Your name", 12);
      name->object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 400});
      other = &widgets::CreateButton(c.object(), "other", "ok", ui::style::kGreen);
    });
    name->onEndEdit.AddListener([this](const std::string& s) { journal.push_back("end:" + s); });
    name->onSubmit.AddListener([this](const std::string& s) { journal.push_back("submit:" + s); });
  }
  void Type(const std::string& s) {
    text.PushText(s);
    h.Step();
  }
  void Key(TextInput::Event::Kind k) {
    text.PushKey(k);
    h.Step();
  }

  TextInput text;
  ui::InputField* name = nullptr;
  ui::Button* other = nullptr;
};

TEST_F(TextFields, TypingNeedsFocusAndSwitchesThePlatformTextInput) {
  Type("ignored");
  EXPECT_EQ(name->text(), "");
  EXPECT_FALSE(text.active());
  Tap(Center(*name));
  EXPECT_TRUE(name->isFocused());
  EXPECT_TRUE(text.active());
  EXPECT_FALSE(name->placeholder->enabled());
  Type("Ann");
  Key(TextInput::Event::Kind::Backspace);
  Type("a");
  EXPECT_EQ(name->text(), "Ana");
  EXPECT_EQ(name->textComponent->text(), "Ana");
}

TEST_F(TextFields, TheLimitCountsCharactersNotBytes) {
  Tap(Center(*name));
  Type("Nguyễn Thị");  // 10 characters, 14 bytes
  Type("ABCDE");       // only 2 fit
  EXPECT_EQ(name->text(), "Nguyễn ThịAB");
  Key(TextInput::Event::Kind::Backspace);  // removes a whole character
  Key(TextInput::Event::Kind::Backspace);
  Key(TextInput::Event::Kind::Backspace);
  EXPECT_EQ(name->text(), "Nguyễn Th");
  Type("装备装备");  // CJK counts one per character too
  EXPECT_EQ(name->text(), "Nguyễn Th装备装");
  name->SetCharacterLimit(3);
  EXPECT_EQ(name->text(), "Ngu");
}

TEST_F(TextFields, ControlCharactersAndBrokenSequencesAreNeverStored) {
  Tap(Center(*name));
  struct Case {
    std::string typed;
    std::string kept;
  };
  const Case cases[] = {
      {"a\tb\nc\r", "abc"},
      {std::string("x\0y", 3), "xy"},
      {"\x1b[31mred", "[31mred"},
      {"\x7f\xc2\x85z", "z"},                  // DEL, C1 next line
      {"bad\xff\xfe\xc3", "bad"},              // broken bytes
      {"\xe2\x80\xa8sep\xef\xbb\xbf", "sep"},  // line separator, byte-order mark
      {"\xc0\xaf", ""},                        // overlong '/'
  };
  for (const Case& c : cases) {
    name->SetTextWithoutNotify("");
    Type(c.typed);
    EXPECT_EQ(name->text(), c.kept) << c.typed;
  }
  name->SetText(
      "set\x01"
      "by code");
  EXPECT_EQ(name->text(), "setby code");
}

TEST_F(TextFields, EnterSubmitsAndTouchingElsewhereEndsTheEditOnce) {
  Tap(Center(*name));
  Type("Bo");
  Key(TextInput::Event::Kind::Enter);
  EXPECT_FALSE(name->isFocused());
  EXPECT_FALSE(text.active());
  Tap(Center(*name));
  Type("b");
  int clicks = 0;
  other->onClick.AddListener([&] { ++clicks; });
  Tap(Center(*other));  // focus goes, and the button still gets its click
  Tap(Center(*other));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(journal, (std::vector<std::string>{"submit:Bo", "end:Bo", "end:Bob"}));
  EXPECT_FALSE(name->placeholder->enabled());  // there is text, so no placeholder
}

TEST_F(TextFields, NumberFieldsTakeDigitsAndALeadingMinus) {
  name->contentType = ui::InputField::ContentType::Integer;
  Tap(Center(*name));
  Type("-1a2-3.5");
  EXPECT_EQ(name->text(), "-1235");
}

}  // namespace
