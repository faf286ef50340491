// Authored tween animations: steps from JSON played as one sequence, restarted by code, on real
// time when asked; broken files are refused with the field named.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "engine/ui/tween_animation.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

namespace ui = engine::ui;
namespace widgets = engine::ui::widgets;

class TweenAnimations : public ui_test::UiFixture {
 protected:
  // The base fixture is constructed first, so the engine, UI and tween systems exist before the
  // scene is built. Both listeners write to one journal, which lets a test check the order of step
  // and completion calls together.
  TweenAnimations() {
    Build([&](ui::Canvas& c) {
      logo = &widgets::CreateImage(c.object(), "logo", ui::style::kYellow, {300, 300});
      group = &logo->object().AddComponent<ui::CanvasGroup>();
      anim = &logo->object().AddComponent<ui::TweenAnimation>();
    });
    anim->onStepComplete.AddListener([this](int i) { journal.push_back("step " + std::to_string(i)); });
    anim->onComplete.AddListener([this] { journal.push_back("done"); });
  }
  ui::Image* logo = nullptr;
  ui::CanvasGroup* group = nullptr;
  ui::TweenAnimation* anim = nullptr;
};

// On the timeline, the scale runs from 0 to 0.5 s, the fade joins it from 0 to 0.25, the interval
// lasts until 0.75 and the move until 1.25. The move's target is an offset from where the logo
// stands.
constexpr const char* kPop = R"({
  "realTime": true,
  "steps": [
    {"kind": "scale", "to": 2, "duration": 0.5, "ease": "linear"},
    {"kind": "fade", "to": 0.5, "duration": 0.25, "ease": "linear", "join": true},
    {"kind": "interval", "duration": 0.25},
    {"kind": "moveAnchored", "to": [100, 0], "duration": 0.5, "ease": "linear", "relative": true}
  ]
})";

TEST_F(TweenAnimations, StepsPlayInOrderWithJoinsOnRealTime) {
  ASSERT_TRUE(anim->LoadText(kPop, "logo.json"));
  EXPECT_EQ(anim->stepCount(), 4u);
  // Game time is stopped, so any progress below comes from the real clock.
  h.clock().SetTimeScale(0.0);
  anim->Play();
  h.Step();
  h.AdvanceReal(0.25);
  // Half of the 0.5 s scale has passed, so 1 to 2 stands at 1.5, while the shorter fade has
  // already reached its end.
  EXPECT_NEAR(logo->object().localScale().x, 1.5f, 1e-3f);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-3f);
  h.AdvanceReal(0.75);  // scale done at 0.5, interval to 0.75, move half way at 1.0
  EXPECT_NEAR(logo->object().GetComponent<ui::RectTransform>()->anchoredPosition().x, 50.0f, 0.1f);
  h.AdvanceReal(0.5);
  EXPECT_NEAR(logo->object().GetComponent<ui::RectTransform>()->anchoredPosition().x, 100.0f, 1e-3f);
  // Steps are reported as they finish, not by index: the joined fade ends at 0.25 s, ahead of step
  // 0 at 0.5. The interval is reported as a step too.
  EXPECT_EQ(journal, (std::vector<std::string>{"step 1", "step 0", "step 2", "step 3", "done"}));
}

TEST_F(TweenAnimations, RestartGoesBackToTheFirstStartValues) {
  ASSERT_TRUE(anim->LoadText(kPop));
  anim->Play();
  h.AdvanceReal(2.0);
  // No time passes between this call and the checks below, so Restart itself must put the start
  // values back without waiting for a frame.
  anim->Restart();
  EXPECT_NEAR(logo->object().localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(logo->object().GetComponent<ui::RectTransform>()->anchoredPosition().x, 0.0f, 1e-3f);
  EXPECT_NEAR(group->alpha, 1.0f, 1e-4f);
  h.AdvanceReal(2.0);
  // Relative steps add to the first start value again, not to where the last run ended.
  EXPECT_NEAR(logo->object().GetComponent<ui::RectTransform>()->anchoredPosition().x, 100.0f, 1e-3f);
  anim->Play();  // complete: plays again from the start
  h.Step(2);
  // A finished run leaves the scale at 2, so a value near 1 shows that Play began again.
  EXPECT_LT(logo->object().localScale().x, 1.1f);
}

TEST_F(TweenAnimations, AnEndlessCountdownCallsEveryStepEveryLoop) {
  ASSERT_TRUE(anim->LoadText(R"({"realTime": true, "loops": -1, "steps": [
      {"kind": "scale", "to": 1.2, "duration": 0.5}, {"kind": "scale", "to": 1, "duration": 0.5},
      {"kind": "scale", "to": 1.2, "duration": 0.5}, {"kind": "scale", "to": 1, "duration": 0.5}]})"));
  anim->Restart();
  h.Step();
  h.clock().SetTimeScale(0.0);
  // One loop lasts 4 x 0.5 = 2 s, so 4.25 s holds two full loops, or eight step calls, and stops
  // before step 0 ends again at 4.5. A "done" entry per loop would make the count ten.
  h.AdvanceReal(4.25);
  ASSERT_EQ(journal.size(), 8u);
  EXPECT_EQ(journal[4], "step 0");
  EXPECT_EQ(journal[7], "step 3");
  EXPECT_TRUE(anim->isPlaying());
  // It dies with its object.
  h.world().Destroy(logo->object());
  h.Step();
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenAnimations, BrokenFilesAreRefusedNamingTheField) {
  // A good animation is loaded first so that the last check can tell whether a refused file
  // replaced any of it.
  ASSERT_TRUE(anim->LoadText(kPop));
  struct Case {
    const char* json;
    // This is matched as the start of the message after the file name, so it may stop before the
    // message does.
    const char* field;
  };
  const Case cases[] = {
      {R"([1, 2])", "not a JSON object"},
      {R"({"steps": 3})", "steps is missing"},
      {R"({"steps": [{"kind": "wobble", "duration": 1}]})", "steps[0].kind 'wobble'"},
      {R"({"steps": [{"kind": "scale", "to": 1}]})", "steps[0].duration is missing"},
      {R"({"steps": [{"kind": "interval", "duration": 1}, {"kind": "scale", "duration": -1, "to": 1}]})",
       "steps[1].duration is negative"},
      {R"({"steps": [{"kind": "moveAnchored", "to": [1, 2, 3], "duration": 1}]})", "steps[0].to"},
      {R"({"steps": [{"kind": "fade", "to": "half", "duration": 1}]})", "steps[0].to"},
      {R"({"steps": [{"kind": "scale", "to": 1, "duration": 1, "ease": "outWobble"}]})", "steps[0].ease"},
      {R"({"loops": 0, "steps": []})", "loops must be"},
      {R"({"loopType": "pingpong", "steps": []})", "loopType 'pingpong'"},
      {R"({"realTime": "yes", "steps": []})", "realTime is not true or false"},
      {R"({"steps": [{"kind": "scale", "to": 1, "duration": 1, "join": 1}]})", "steps[0].join is not true"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps a message logged by an earlier case from satisfying this
    // one.
    engine::platform::LogCapture log;
    EXPECT_FALSE(anim->LoadText(c.json, "broken.json")) << c.json;
    EXPECT_TRUE(log.Contains(std::string("Lỗi TweenAnimation:broken.json: ") + c.field)) << c.json;
  }
  EXPECT_FALSE(anim->LoadText("{not json", "broken.json"));
  // Four is the step count of kPop. The broken files hold at most two steps, so a partial load
  // would show here.
  EXPECT_EQ(anim->stepCount(), 4u);  // the last good animation is kept
}

}  // namespace
