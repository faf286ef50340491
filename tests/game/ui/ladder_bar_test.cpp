// The ladder bar: which steps show, where the gift sits, and how one colouring marks the
// position after a home visit, a loss or a win.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/runtime/harness.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets.h"
#include "game/ui/level_progress_bar.h"

namespace {

using game::LevelProgress_Node;
using game::LevelProgressBar;

// Each test gets its own engine, UI system and bar. The members are built in the order they are
// declared, and the bar's canvas lives in the harness's world, so the harness has to stay first.
struct LadderBar : ::testing::Test {
  engine::runtime::Harness harness;
  engine::ui::UiSystem ui{harness.engine()};
  LevelProgressBar& bar =
      game::BuildLevelProgressBar(engine::ui::widgets::CreateCanvas(harness.world(), "Canvas", 0).object());
  LevelProgress_Node& Node(int i) { return *bar.nodes[static_cast<std::size_t>(i)]; }
  int Shown() {
    int n = 0;
    for (auto& h : bar.nodes) n += h->object().activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(LadderBar, ShowsOneStepPerWinWithTheGiftOnTheLast) {
  struct Case {
    int amount;
    int shown;
  };
  // Longer ladders than the bar holds are clamped; an empty ladder shows nothing.
  for (Case c : {Case{6, 6}, Case{1, 1}, Case{8, 8}, Case{10, 8}, Case{0, 0}}) {
    SCOPED_TRACE(c.amount);
    bar.Build(c.amount);
    EXPECT_EQ(Shown(), c.shown);
    // The bar reports the clamped number, so a request for 10 gives 8 here too.
    EXPECT_EQ(bar.amountNode(), c.shown);
    for (int i = 0; i < c.shown; ++i) {
      // The gift replaces both the marker and the number on the last step; a ladder of one step is
      // therefore just a gift.
      const bool last = i == c.shown - 1;
      EXPECT_EQ(Node(i).gift->activeSelf(), last) << i;
      EXPECT_EQ(Node(i).node->object().activeSelf(), !last) << i;
      EXPECT_EQ(Node(i).txtLevel->object().activeSelf(), !last) << i;
      // The label is filled in on the gift step as well, although it is hidden there. Labels count
      // from 1, indices from 0.
      EXPECT_EQ(Node(i).txtLevel->text(), std::to_string(i + 1));
    }
  }
}

TEST_F(LadderBar, MarksTheCurrentStepByWhyTheBarIsShown) {
  struct Case {
    int stateWin;
    int level;
  };
  // A negative state stands for a home visit, 0 for a loss and 1 for a win.
  for (Case c : {Case{-1, 0}, Case{-1, 3}, Case{0, 2}, Case{1, 4}, Case{1, 0}}) {
    SCOPED_TRACE(testing::Message() << "state " << c.stateWin << " level " << c.level);
    // A bar takes only its first colouring, so each case needs a newly built one.
    LevelProgressBar& b = game::BuildLevelProgressBar(bar.object());
    b.Build(6);
    b.RefreshLevelProgressBar(c.stateWin, c.level);
    for (int i = 0; i < 6; ++i) {
      LevelProgress_Node& n = *b.nodes[static_cast<std::size_t>(i)];
      EXPECT_EQ(n.arrowUp->activeSelf(), i == c.level) << i;
      glm::vec4 expected = i < c.level ? n.colorDone : n.colorBlank;
      // For state 0 at level 2, steps 0 and 1 are done, step 2 has the fail colour and steps 3 to
      // 5 are blank.
      if (i == c.level) expected = c.stateWin < 0 ? n.colorBlank : c.stateWin == 0 ? n.colorFail : n.colorDone;
      EXPECT_EQ(n.node->color(), expected) << i;
      // Lines are coloured up to and including the current step, whatever the result was.
      EXPECT_EQ(n.line->color(), i <= c.level ? n.colorDone : n.colorBlank) << i;
    }
  }
}

TEST_F(LadderBar, OnlyTheFirstColouringCounts) {
  bar.Build(6);
  bar.RefreshLevelProgressBar(0, 2);
  // This later call would move the arrow to step 4 and mark a win; the arrow and the fail colour
  // must both stay on step 2.
  bar.RefreshLevelProgressBar(1, 4);
  EXPECT_TRUE(bar.isLoaded);
  EXPECT_TRUE(Node(2).arrowUp->activeSelf());
  EXPECT_FALSE(Node(4).arrowUp->activeSelf());
  EXPECT_EQ(Node(2).node->color(), Node(2).colorFail);
}

}  // namespace
