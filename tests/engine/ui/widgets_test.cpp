// Sliders, toggles and scroll views driven by the scripted pointer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/object.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using ui_test::UiFixture;
namespace ui = engine::ui;
namespace widgets = engine::ui::widgets;
namespace style = engine::ui::style;

using Widgets = UiFixture;

// A point at fraction t along the slider's track, in screen pixels.
glm::vec2 AlongTrack(const ui::Slider& s, float t) {
  const ui::Rect b = s.object().FindChild("Track")->GetComponent<ui::RectTransform>()->ScreenBounds();
  return {b.min.x + t * (b.max.x - b.min.x), b.center().y};
}

TEST_F(Widgets, SliderFollowsTheFingerAndReportsChangesAndRelease) {
  ui::Slider* slider = nullptr;
  Build([&](ui::Canvas& c) { slider = &widgets::CreateSlider(c.object(), "music"); });
  std::vector<float> changes;
  std::vector<float> releases;
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  slider->onRelease.AddListener([&](float v) { releases.push_back(v); });

  h.Press(AlongTrack(*slider, 0.25f).x, AlongTrack(*slider, 0.25f).y);
  h.Step();
  EXPECT_NEAR(slider->value(), 0.25f, 1e-3f);
  const glm::vec2 far = AlongTrack(*slider, 0.75f) + glm::vec2(0, 300);  // off the slider: still its touch
  h.DragTo(far.x, far.y);
  h.Step();
  EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
  EXPECT_TRUE(releases.empty());
  h.DragTo(AlongTrack(*slider, 2.0f).x, far.y);  // past the end: clamped
  h.Step();
  h.Release();
  h.Step();
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_FLOAT_EQ(changes.back(), 1.0f);
  EXPECT_EQ(releases, std::vector<float>{1.0f});
  // The fill reaches the value and the handle sits on it.
  ui.Layout();
  const ui::Rect track = slider->object().FindChild("Track")->GetComponent<ui::RectTransform>()->ScreenBounds();
  EXPECT_NEAR(slider->fillRect->ScreenBounds().max.x, track.max.x, 0.01f);
  EXPECT_NEAR(slider->handleRect->ScreenBounds().center().x, track.max.x, 0.01f);
}

TEST_F(Widgets, SliderRangesWholeNumbersAndBadValues) {
  ui::Slider* slider = nullptr;
  Build([&](ui::Canvas& c) { slider = &widgets::CreateSlider(c.object(), "level"); });
  int changes = 0;
  slider->onValueChanged.AddListener([&](float) { ++changes; });
  slider->wholeNumbers = true;
  slider->SetRange(10.0f, 20.0f);  // the value moves into the range: one change
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
  slider->SetValue(14.6f);
  EXPECT_FLOAT_EQ(slider->value(), 15.0f);
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.5f);
  slider->SetValue(99.0f);
  EXPECT_FLOAT_EQ(slider->value(), 20.0f);
  slider->SetValue(std::nanf(""));
  EXPECT_FLOAT_EQ(slider->value(), 10.0f);
  slider->SetValue(10.0f);  // no change: no handler
  slider->SetValueWithoutNotify(12.0f);
  EXPECT_EQ(changes, 4);
  Tap(AlongTrack(*slider, 0.8f));
  EXPECT_FLOAT_EQ(slider->value(), 18.0f);
}

TEST_F(Widgets, ToggleFlipsOnClickAndShowsItsCheckmark) {
  ui::Toggle* toggle = nullptr;
  Build([&](ui::Canvas& c) { toggle = &widgets::CreateToggle(c.object(), "vibrate", "Vibrate", true); });
  std::vector<bool> seen;
  toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  EXPECT_TRUE(toggle->checkmark->enabled());
  Tap(Center(*toggle));
  EXPECT_FALSE(toggle->isOn());
  EXPECT_FALSE(toggle->checkmark->enabled());
  Tap(Center(*toggle->object().FindChild("Label")->GetComponent<ui::Text>()));  // the label is part of it
  toggle->SetIsOn(true);                                                        // already on: nothing to report
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggle->checkmark->enabled());
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(Widgets, DropdownOpensAListAndChoosesOrClosesWithoutAChange) {
  ui::Dropdown* levels = nullptr;
  Build([&](ui::Canvas& c) { levels = &widgets::CreateDropdown(c.object(), "level", {"0", "2", "5"}); });
  std::vector<int> seen;
  levels->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
  EXPECT_EQ(levels->selectedText(), "0");
  Tap(Center(*levels));
  ASSERT_TRUE(levels->isOpen());
  ui.Layout();
  auto* option = h.world().FindObject("Option 2");
  ASSERT_NE(option, nullptr);
  EXPECT_LT(Center(*option->GetComponent<ui::Button>()).y, Center(*levels).y);  // the list hangs below
  Tap(Center(*option->GetComponent<ui::Button>()));
  EXPECT_FALSE(levels->isOpen());
  EXPECT_EQ(levels->value(), 2);
  EXPECT_EQ(levels->selectedText(), "5");
  EXPECT_EQ(levels->captionText->text(), "5");
  Tap(Center(*levels));
  Tap({10, 10});  // outside the list: closed, nothing chosen
  EXPECT_FALSE(levels->isOpen());
  levels->SetValue(99);  // held inside the options
  levels->SetOptions({});
  EXPECT_EQ(levels->value(), -1);
  EXPECT_EQ(levels->selectedText(), "");
  Tap(Center(*levels));  // nothing to open
  EXPECT_FALSE(levels->isOpen());
  EXPECT_EQ(seen, (std::vector<int>{2, -1}));
}

class ScrollViews : public UiFixture {
 protected:
  // A 1000 x 400 window onto 2000 x 1200 of content (viewport inset by 12 on each side), with a
  // button at the content's top-left.
  void BuildView(bool horizontal, bool vertical) {
    Build([&](ui::Canvas& c) {
      view = &widgets::CreateScrollView(c.object(), "shop", {1024, 424}, {2000, 1200}, horizontal, vertical);
      card = &widgets::CreateButton(view->content->object(), "card", "", style::kBlue, {300, 300});
      auto* r = card->object().GetComponent<ui::RectTransform>();
      r->SetAnchor({0, 1});
      r->SetPivot({0, 1});
    });
    card->onClick.AddListener([this] { journal.push_back("card"); });
  }
  ui::ScrollView* view = nullptr;
  ui::Button* card = nullptr;
};

TEST_F(ScrollViews, ContentStopsAtItsEnds) {
  BuildView(true, false);
  const glm::vec2 mid = Center(*view);
  EXPECT_EQ(view->normalizedPosition().x, 0.0f);
  view->inertia = false;
  Drag(mid, mid - glm::vec2(2000, 0));  // much further than the content reaches (pixels)
  EXPECT_FLOAT_EQ(view->normalizedPosition().x, 1.0f);
  // The right ends of content and viewport meet.
  const ui::Rect content = view->content->ScreenBounds();
  const ui::Rect port = view->viewport->ScreenBounds();
  EXPECT_NEAR(content.max.x, port.max.x, 0.01f);
  Drag(mid, mid + glm::vec2(2000, 300));  // vertical movement is ignored
  EXPECT_FLOAT_EQ(view->normalizedPosition().x, 0.0f);
  EXPECT_NEAR(view->content->ScreenBounds().max.y, port.max.y, 0.01f);
  view->SetNormalizedPosition({0.5f, 0.0f});
  EXPECT_NEAR(view->content->ScreenBounds().min.x, port.min.x - 500.0f * 0.5f,
              0.01f);  // (2000 - 1000) / 2 at half scale
  view->SetNormalizedPosition({7.0f, std::nanf("")});
  EXPECT_FLOAT_EQ(view->normalizedPosition().x, 1.0f);
}

TEST_F(ScrollViews, SmallerContentDoesNotMoveAndVerticalCountsFromTheBottom) {
  BuildView(true, true);
  view->content->SetSizeDelta({600, 1200});  // narrower than the window, taller
  view->inertia = false;
  const glm::vec2 mid = Center(*view);
  EXPECT_FLOAT_EQ(view->normalizedPosition().y, 1.0f);  // the top is shown
  Drag(mid, mid + glm::vec2(300, 2000));
  EXPECT_FLOAT_EQ(view->normalizedPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(view->normalizedPosition().y, 0.0f);
  EXPECT_NEAR(view->content->ScreenBounds().min.x, view->viewport->ScreenBounds().min.x, 0.01f);
}

TEST_F(ScrollViews, AFlickGlidesOnInRealTimeAndStopsAtTheEnd) {
  BuildView(true, false);
  const glm::vec2 mid = Center(*view);
  h.clock().SetTimeScale(0.0);  // scrolling works while the game is paused
  Drag(mid, mid - glm::vec2(60, 0), 3);
  const float released = view->normalizedPosition().x;
  EXPECT_LT(view->velocity().x, 0.0f);
  h.AdvanceReal(0.2);
  EXPECT_GT(view->normalizedPosition().x, released);
  h.AdvanceReal(10.0);
  EXPECT_EQ(view->velocity(), glm::vec2(0.0f));
  const float settled = view->normalizedPosition().x;
  h.AdvanceReal(0.5);
  EXPECT_EQ(view->normalizedPosition().x, settled);
  // A hard flick ends at the right end, not past it.
  Drag(mid, mid - glm::vec2(400, 0), 2);
  h.AdvanceReal(5.0);
  EXPECT_FLOAT_EQ(view->normalizedPosition().x, 1.0f);
}

TEST_F(ScrollViews, ADragThatStartsOnAButtonScrollsInsteadOfClicking) {
  BuildView(true, false);
  view->inertia = false;
  const glm::vec2 onCard = Center(*card);
  Tap(onCard);  // a tap still clicks
  Drag(onCard, onCard - glm::vec2(200, 0));
  EXPECT_EQ(journal, std::vector<std::string>{"card"});
  EXPECT_GT(view->normalizedPosition().x, 0.3f);
  EXPECT_NEAR(card->object().localScale().x, 1.0f, 1e-4f);  // released from its pressed look
  // Cards scrolled out of the window are clipped away: the pointer there reaches the viewport's
  // neighbours, not the card.
  const glm::vec2 cardNow = Center(*card);
  EXPECT_LT(cardNow.x, view->viewport->ScreenBounds().min.x);
  EXPECT_NE(ui.HitTest(cardNow).widget, card);
}

}  // namespace
