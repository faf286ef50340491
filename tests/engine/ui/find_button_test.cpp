// Finding a shown button by its label, as an outside driver (the browser test) aims its finger.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/ui/autoplay.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

namespace ui = engine::ui;
namespace widgets = engine::ui::widgets;

using FindButton = ui_test::UiFixture;

TEST_F(FindButton, MatchesTheLabelAnyCaseSkipsHiddenOnesAndPrefersTheLastShown) {
  ui::Button* play = nullptr;
  ui::Button* hidden = nullptr;
  ui::Button* popup = nullptr;
  Build([&](ui::Canvas& c) {
    play = &widgets::CreateButton(c.object(), "Play", "PLAY", glm::vec4(1));
    hidden = &widgets::CreateButton(c.object(), "Gone", "Settings", glm::vec4(1));
    hidden->object().SetActive(false);
    popup = &widgets::CreateButton(c.object(), "PopupPlay", "Play", glm::vec4(1));
  });
  EXPECT_EQ(ui::FindButtonByLabel(h.world(), "play"), popup);  // the popup covers the screen
  popup->object().SetActive(false);
  EXPECT_EQ(ui::FindButtonByLabel(h.world(), "Play"), play);
  EXPECT_EQ(ui::FindButtonByLabel(h.world(), "Settings"), nullptr);
  EXPECT_EQ(ui::FindButtonByLabel(h.world(), "Pla"), nullptr);
  EXPECT_EQ(ui::FindButtonByLabel(h.world(), ""), nullptr);
  // Its centre is where a tap presses it.
  int clicks = 0;
  play->onClick.AddListener([&] { ++clicks; });
  Tap(ui::ButtonScreenCenter(*ui::FindButtonByLabel(h.world(), "PLAY")));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
