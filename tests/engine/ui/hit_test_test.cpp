// Who gets the pointer: overlapping widgets, sibling order, a popup's panel, the blocker, canvas
// groups, touches that started elsewhere, and the press animation.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using ui_test::UiFixture;
namespace ui = engine::ui;
namespace widgets = engine::ui::widgets;
namespace style = engine::ui::style;

class HitTest : public UiFixture {
 protected:
  // Two buttons overlapping at the screen's centre: "under" first, "over" second.
  void BuildTwoButtons() {
    Build([&](ui::Canvas& c) {
      under = &widgets::CreateButton(c.object(), "under", "under", style::kGreen, {400, 200});
      over = &widgets::CreateButton(c.object(), "over", "over", style::kOrange, {400, 200});
      over->object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({200, 0});
    });
    under->onClick.AddListener([this] { journal.push_back("under"); });
    over->onClick.AddListener([this] { journal.push_back("over"); });
  }
  const glm::vec2 overlap{270 + 40, 480};  // inside both
  const glm::vec2 underOnly{270 - 80, 480};
  ui::Button* under = nullptr;
  ui::Button* over = nullptr;
};

TEST_F(HitTest, TheLastSiblingIsOnTopAndMovingToLastChangesWhoGetsThePointer) {
  BuildTwoButtons();
  Tap(overlap);
  Tap(underOnly);
  under->object().SetAsLastSibling();
  Tap(overlap);
  EXPECT_EQ(journal, (std::vector<std::string>{"over", "under", "under"}));
}

TEST_F(HitTest, APopupPanelShieldsAndTheBlockerSwallowsEverything) {
  BuildTwoButtons();
  ui::CanvasGroup& popup = widgets::CreatePopup(canvas->object(), "popup", {600, 600});
  ui.Layout();
  Tap(underOnly);  // lands on the backdrop: nothing under it hears it
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(ui.pressWasOnUi());
  popup.object().SetActive(false);

  // The blocker on another, higher canvas covers this one completely while active.
  ui::Canvas& top = widgets::CreateCanvas(h.world(), "Loading", 100);
  ui::Blocker& blocker = widgets::CreateBlocker(top.object());
  // Even a blocker whose rectangle was squashed still blocks everything.
  blocker.object().GetComponent<ui::RectTransform>()->SetSizeDelta({-5000, -5000});
  ui::Button& onTop = widgets::CreateButton(top.object(), "above the blocker", "", style::kBlue, {100, 100});
  onTop.object().GetComponent<ui::RectTransform>()->SetAnchoredPosition({0, 700});
  onTop.onClick.AddListener([this] { journal.push_back("above the blocker"); });
  ui.Layout();
  Tap(overlap);
  Tap(underOnly);
  EXPECT_TRUE(journal.empty());
  Tap(Center(onTop));  // drawn after the blocker, so above it
  blocker.object().SetActive(false);
  Tap(overlap);
  EXPECT_EQ(journal, (std::vector<std::string>{"above the blocker", "over"}));
}

TEST_F(HitTest, ANonInteractableButtonSwallowsButDoesNotClick) {
  BuildTwoButtons();
  over->SetInteractable(false);
  int pressed = 0;
  over->onPress.AddListener([&] { ++pressed; });
  Tap(overlap);
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(pressed, 0);
  // Greyed while not interactable: its face is drawn darker than its colour.
  const auto& commands = ui.BuildDrawList().commands();
  const auto face = std::find_if(commands.begin(), commands.end(), [&](const ui::DrawCommand& c) {
    return c.kind == ui::DrawCommand::Kind::Quad && c.color.r < style::kOrange.r * 0.7f && c.color.g > 0.3f;
  });
  EXPECT_NE(face, commands.end());
  over->SetInteractable(true);
  Tap(overlap);
  EXPECT_EQ(journal, std::vector<std::string>{"over"});
}

TEST_F(HitTest, ATouchThatStartedElsewhereClicksNothing) {
  BuildTwoButtons();
  Drag({40, 40}, overlap);            // started on empty space, released on a button
  Drag(underOnly, {270 + 190, 480});  // started on "under", released on "over" only
  Drag(overlap, {500, 900});          // pressed "over", left it and came back? no: released away
  EXPECT_TRUE(journal.empty());
  // Leaving and coming back before the release still clicks.
  h.Press(overlap.x, overlap.y);
  h.Step();
  h.DragTo(500, 900);
  h.Step();
  h.DragTo(overlap.x, overlap.y);
  h.Step();
  h.Release();
  h.Step();
  EXPECT_EQ(journal, std::vector<std::string>{"over"});
}

TEST_F(HitTest, CanvasGroupAlphaMultipliesDownButDoesNotStopHits) {
  ui::CanvasGroup* outer = nullptr;
  ui::CanvasGroup* inner = nullptr;
  ui::Button* button = nullptr;
  Build([&](ui::Canvas& c) {
    auto& a = widgets::CreateRect(c.object(), "outer", {800, 800});
    outer = &a.object().AddComponent<ui::CanvasGroup>();
    auto& b = widgets::CreateRect(a.object(), "inner", {800, 800});
    inner = &b.object().AddComponent<ui::CanvasGroup>();
    button = &widgets::CreateButton(b.object(), "button", "ok", style::kGreen);
  });
  button->onClick.AddListener([this] { journal.push_back("click"); });
  outer->SetAlpha(0.5f);
  inner->SetAlpha(0.5f);
  for (const auto& c : ui.BuildDrawList().commands()) EXPECT_FLOAT_EQ(c.color.a, 0.25f);
  // Fully transparent: nothing drawn, still clicked (a hidden form still reacts to touches).
  outer->SetAlpha(0.0f);
  EXPECT_EQ(ui.BuildDrawList().size(), 0u);
  Tap(Center(*button));
  EXPECT_EQ(journal, std::vector<std::string>{"click"});
}

TEST_F(HitTest, CanvasGroupsBlockOrPassHitsAndSwitchInteractivity) {
  ui::CanvasGroup* group = nullptr;
  ui::Button* below = nullptr;
  ui::Button* inside = nullptr;
  Build([&](ui::Canvas& c) {
    below = &widgets::CreateButton(c.object(), "below", "", style::kBlue);
    auto& g = widgets::CreateRect(c.object(), "group", {1080, 1920});
    group = &g.object().AddComponent<ui::CanvasGroup>();
    inside = &widgets::CreateButton(g.object(), "inside", "", style::kGreen);
  });
  below->onClick.AddListener([this] { journal.push_back("below"); });
  inside->onClick.AddListener([this] { journal.push_back("inside"); });
  const glm::vec2 p = Center(*inside);
  Tap(p);
  group->interactable = false;  // still in the way, but does nothing
  Tap(p);
  group->blocksRaycasts = false;  // now transparent to the pointer
  Tap(p);
  EXPECT_EQ(journal, (std::vector<std::string>{"inside", "below"}));
}

TEST_F(HitTest, PressScalesTheButtonDownAndBackEvenWhenPaused) {
  BuildTwoButtons();
  h.clock().SetTimeScale(0.0);
  h.Press(overlap.x, overlap.y);
  h.AdvanceReal(0.3);
  EXPECT_NEAR(over->object().localScale().x, 0.92f, 1e-4f);
  EXPECT_NEAR(under->object().localScale().x, 1.0f, 1e-6f);
  h.Release();
  h.AdvanceReal(0.3);
  EXPECT_NEAR(over->object().localScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(journal, std::vector<std::string>{"over"});
}

TEST_F(HitTest, AHandlerThatHidesItsOwnPopupIsSafe) {
  ui::CanvasGroup* popup = nullptr;
  ui::Button* close = nullptr;
  Build([&](ui::Canvas& c) {
    popup = &widgets::CreatePopup(c.object(), "popup", {600, 600});
    close = &widgets::CreateButton(*popup->object().FindChild("Panel"), "close", "x", style::kRed, {120, 120});
  });
  close->onPress.AddListener([&] { popup->object().SetActive(false); });
  close->onClick.AddListener([this] { journal.push_back("click"); });
  Tap(Center(*close));
  EXPECT_TRUE(journal.empty());  // gone before the release: no click
  EXPECT_EQ(ui.pressedWidget(), nullptr);
  popup->object().SetActive(true);
  close->onPress.RemoveAllListeners();
  close->onClick.AddListener([&] { h.world().DestroyNow(popup->object()); });
  Tap(Center(*close));
  h.Step();
  EXPECT_EQ(journal, std::vector<std::string>{"click"});
}

}  // namespace
