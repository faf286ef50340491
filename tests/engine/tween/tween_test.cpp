// Tweens through the real frame loop: game time against real time, easing end values, delays,
// loops, kill, restart and rotations.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "tests/engine/tween/tween_fixture.h"

namespace {

using engine::tween::Axis;
using engine::tween::Ease;
using engine::tween::LoopType;
using engine::tween::RotateMode;
using engine::tween::TweenHandle;
namespace tw = engine::tween;
using tween_test::TweenFixture;

using TweenTiming = TweenFixture;

// Two identical tweens differ only in the clock they follow, so every difference between game and
// real comes from the time scale.
TEST_F(TweenTiming, GameTimeStopsAtTimeScaleZeroWhileRealTimeRunsOn) {
  float game = -1.0f;
  float real = -1.0f;
  tw::Float(*target, 0.0f, 1.0f, 1.0, [&](float v) { game = v; }).SetEase(Ease::Linear).OnComplete([&] {
    journal.push_back("game done");
  });
  tw::Float(*target, 0.0f, 1.0f, 1.0, [&](float v) { real = v; }).SetEase(Ease::Linear).SetRealTime().OnComplete([&] {
    journal.push_back("real done");
  });
  // The scale is set before the first step, so the game tween gains no time at all until it is
  // raised again.
  h.clock().SetTimeScale(0.0);
  h.Step();  // the frame they start in: both at their start value
  EXPECT_FLOAT_EQ(game, 0.0f);
  EXPECT_FLOAT_EQ(real, 0.0f);
  h.AdvanceReal(0.5);
  EXPECT_FLOAT_EQ(game, 0.0f);
  EXPECT_NEAR(real, 0.5f, 1e-4f);
  h.AdvanceReal(0.5);
  EXPECT_FLOAT_EQ(real, 1.0f);
  EXPECT_EQ(journal, std::vector<std::string>{"real done"});
  EXPECT_FLOAT_EQ(game, 0.0f);

  h.clock().SetTimeScale(2.0);  // game time now runs twice as fast as real time
  // A quarter of a real second at scale 2 is 0.5 s of game time, half of the 1 s tween. The game
  // tween starts counting from 0 here because nothing was added while the scale was zero.
  h.AdvanceReal(0.25);
  EXPECT_NEAR(game, 0.5f, 1e-4f);
  h.AdvanceReal(0.25);
  EXPECT_FLOAT_EQ(game, 1.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"real done", "game done"}));
  // Neither tween switched auto-kill off, so both have left the system once complete.
  EXPECT_EQ(tweens.activeCount(), 0u);
}

// Runs a function from its every-frame hook once, on the frame given.
class OnFrameN : public engine::core::Component {
 public:
  // The frame is an absolute frame count compared for equality, so a number that has already
  // passed means the function never runs.
  OnFrameN(std::uint64_t frame, std::function<void()> f) : frame_(frame), f_(std::move(f)) {}

 protected:
  void OnFrame() override {
    if (world().Service<engine::runtime::Engine>()->clock().frameCount() == frame_) f_();
  }

 private:
  std::uint64_t frame_;
  std::function<void()> f_;
};

TEST_F(TweenTiming, ATweenStartedByAHookLandsOnTheFrameItsDurationHasPassed) {
  // Started by a hook in frame 3, a 0.5 s tween shows its start value in frame 3 and its end value
  // exactly 30 frames of 1/60 s later.
  const std::uint64_t first = h.clock().frameCount() + 3;
  std::vector<float> seen;
  TweenHandle t;
  target->AddComponent<OnFrameN>(first, [&] {
    t = tw::LocalMoveAxis(*target, Axis::X, 10.0f, 0.5).SetEase(Ease::Linear).OnComplete([&] {
      journal.push_back("done at " + std::to_string(h.clock().frameCount() - first));
    });
  });
  // Set after the hook is added but before it fires, so the tween starts from 4. Step index 2 is
  // the hook's frame, since first is three frames ahead.
  target->SetLocalPosition({4, 0, 0});
  for (int i = 0; i < 34; ++i) {
    h.Step();
    seen.push_back(target->localPosition().x);
  }
  EXPECT_FLOAT_EQ(seen[2], 4.0f);
  // One frame into 30: 4 + 6 * (1/30) = 4.2.
  EXPECT_NEAR(seen[3], 4.2f, 1e-4f);
  // Index 31 is 29 frames after the start, about 9.8; index 32 is the thirtieth and must hold the
  // end value exactly.
  EXPECT_LT(seen[31], 10.0f);
  EXPECT_FLOAT_EQ(seen[32], 10.0f);
  EXPECT_EQ(journal, std::vector<std::string>{"done at 30"});
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTiming, EveryEaseLandsExactlyOnTheEndValueAndFollowsItsCurve) {
  // InOutBounce is taken as the last enumerator, so an ease placed after it would not be tested by
  // this loop.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto ease = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(engine::tween::EaseName(ease)));
    target->SetLocalPosition({0, 0, 0});
    tw::LocalMove(*target, {3.0f, -7.0f, 120.0f}, 0.6).SetEase(ease);
    h.Step();
    // 0.3 s of 0.6 s is progress 0.5, the value given to Evaluate below. The z axis has the
    // longest way to go, so it shows an error in the curve best.
    h.AdvanceGame(0.3);
    EXPECT_NEAR(target->localPosition().z, 120.0f * engine::tween::Evaluate(ease, 0.5f), 1e-2f);
    h.AdvanceGame(0.3);
    // Compared with exact equality, so a curve whose last value is off by rounding fails here.
    EXPECT_EQ(target->localPosition(), glm::vec3(3.0f, -7.0f, 120.0f));
  }
}

TEST_F(TweenTiming, DelayReadsTheStartValueWhenItEnds) {
  target->SetLocalPosition({5, 0, 0});
  tw::LocalMoveAxis(*target, Axis::X, 10.0f, 1.0).SetEase(Ease::Linear).SetDelay(0.5);
  h.Step();
  h.AdvanceGame(0.25);
  target->SetLocalPosition({8, 0, 0});  // moved by someone else during the delay
  h.AdvanceGame(0.25);
  EXPECT_FLOAT_EQ(target->localPosition().x, 8.0f);
  // Halfway from 8 to 10 is 9. Had the start been read when the tween was created, 5 to 10 would
  // give 7.5.
  h.AdvanceGame(0.5);
  EXPECT_NEAR(target->localPosition().x, 9.0f, 1e-3f);
}

TEST_F(TweenTiming, YoyoAndRestartLoops) {
  // The end value depends on the type and the number of loops: yoyo goes out and back, so 3 loops
  // end at 10 and 2 end at the start, while restart always ends at 10.
  struct Case {
    LoopType type;
    int loops;
    float at1_25;  // value 1.25 s in (second loop)
    float end;
  };
  const Case cases[] = {
      {LoopType::Yoyo, 3, 7.5f, 10.0f}, {LoopType::Yoyo, 2, 7.5f, 0.0f}, {LoopType::Restart, 3, 2.5f, 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type == LoopType::Yoyo ? "yoyo " + std::to_string(c.loops) : "restart");
    // Each case leaves the object at its own end value, and the tween takes its start from the
    // object, so the position is reset first.
    target->SetLocalPosition({0, 0, 0});
    int steps = 0;
    int completes = 0;
    tw::LocalMoveAxis(*target, Axis::X, 10.0f, 1.0)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    h.Step();
    h.AdvanceGame(0.5);
    EXPECT_NEAR(target->localPosition().x, 5.0f, 1e-3f);
    // 1.25 s is a quarter into the second loop: yoyo is on its way back at 7.5, restart is going
    // out again at 2.5.
    h.AdvanceGame(0.75);
    EXPECT_NEAR(target->localPosition().x, c.at1_25, 1e-3f);
    EXPECT_EQ(steps, 1);
    // Plays the rest of the loops and 0.5 s more, so running past the end must add no step and no
    // second completion.
    h.AdvanceGame(c.loops - 1.25 + 0.5);
    EXPECT_FLOAT_EQ(target->localPosition().x, c.end);
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(TweenTiming, EndlessLoopsNeverCompleteUntilKilled) {
  int steps = 0;
  bool completed = false;
  // Euler mode matters here: a turn of 360 ends in the orientation it began with, so a
  // shortest-way rotation would have nothing to do.
  TweenHandle spin = tw::LocalRotate(*target, {0, 360, 0}, 0.5, RotateMode::Euler)
                         .SetEase(Ease::Linear)
                         .SetLoops(-1)
                         .OnStepComplete([&] { ++steps; })
                         .OnComplete([&] { completed = true; });
  h.Step();
  // 10.25 s is 20.5 loops of 0.5 s: 20 finished steps and half a turn, 180 degrees.
  h.AdvanceGame(10.25);
  EXPECT_EQ(steps, 20);
  EXPECT_TRUE(spin.IsPlaying());
  EXPECT_NEAR(target->localEulerAngles().y, 180.0f, 0.1f);
  spin.Complete();  // no end to jump to: nothing happens
  EXPECT_TRUE(spin.IsPlaying());
  spin.Kill();  // stopped where it is, without completing
  // A spin still running would turn 144 degrees further in this time.
  h.AdvanceGame(0.2);
  EXPECT_NEAR(target->localEulerAngles().y, 180.0f, 0.1f);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(spin.IsActive());
}

TEST_F(TweenTiming, KillWithOrWithoutCompleting) {
  float a = 0.0f;
  float b = 0.0f;
  TweenHandle ta = tw::Float(*target, 0.0f, 4.0f, 1.0, [&](float v) { a = v; }).SetEase(Ease::Linear).OnComplete([&] {
    journal.push_back("a complete");
  });
  TweenHandle tb = tw::Float(*target, 0.0f, 4.0f, 1.0, [&](float v) { b = v; }).SetEase(Ease::Linear).OnComplete([&] {
    journal.push_back("b complete");
  });
  // Only a has a kill callback, so the journal shows that killing without completing skips
  // OnComplete.
  ta.OnKill([&] { journal.push_back("a killed"); });
  h.Step();
  h.AdvanceGame(0.5);
  ta.Kill(false);
  tb.Kill(true);
  EXPECT_NEAR(a, 2.0f, 1e-3f);
  EXPECT_FLOAT_EQ(b, 4.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"a killed", "b complete"}));
  // Longer than the half second a had left, so a tween that survived the kill would have reached
  // 4.
  h.AdvanceGame(1.0);
  EXPECT_NEAR(a, 2.0f, 1e-3f);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTiming, AKeptTweenRestartsFromItsFirstStartValue) {
  // Without auto-kill the handle stays active after completion, which is what makes the later
  // Restart possible.
  TweenHandle pop = tw::Scale(*target, 2.0f, 0.5).SetEase(Ease::Linear).SetAutoKill(false);
  h.AdvanceGame(0.6);
  h.Step();
  EXPECT_TRUE(pop.IsComplete());
  EXPECT_TRUE(pop.IsActive());
  EXPECT_FLOAT_EQ(target->localScale().x, 2.0f);
  pop.Restart();
  // Checked with no frame in between: Restart itself puts back the first start value, 1, and does
  // not begin from the current 2.
  EXPECT_FLOAT_EQ(target->localScale().x, 1.0f);
  h.AdvanceGame(0.25);
  EXPECT_NEAR(target->localScale().x, 1.5f, 1e-3f);
}

TEST_F(TweenTiming, RotationsEulerBeyondAFullTurnAndShortest) {
  // Euler: relative turns add up, as a turntable stepping by a third of a turn.
  tw::LocalRotate(*target, {0, 120, 0}, 0.4, RotateMode::Euler).SetRelative().SetEase(Ease::Linear);
  h.Step();
  h.AdvanceGame(0.2);
  EXPECT_NEAR(target->localEulerAngles().y, 60.0f, 0.05f);
  // Only 0.2 s is left, so the first turn has ended at 120 before the second starts; half of its
  // -120 then brings the angle back to 60.
  h.AdvanceGame(0.3);
  tw::LocalRotate(*target, {0, -120, 0}, 0.4, RotateMode::Euler).SetRelative().SetEase(Ease::Linear);
  h.Step();
  h.AdvanceGame(0.2);
  EXPECT_NEAR(target->localEulerAngles().y, 60.0f, 0.05f);
  h.AdvanceGame(0.3);
  // 0 and 360 are the same heading, and both fold to 0 here.
  EXPECT_NEAR(std::fmod(target->localEulerAngles().y + 360.0f, 360.0f), 0.0f, 0.05f);

  // Shortest: from 0 to 270 turns back by a quarter instead of forward by three.
  target->SetLocalEulerAngles({0, 0, 0});
  tw::LocalRotate(*target, {0, 270, 0}, 1.0).SetEase(Ease::Linear);
  h.Step();
  // Halfway through a turn of -90 is -45, which reads as 315; going forward would show 135.
  h.AdvanceGame(0.5);
  EXPECT_NEAR(target->localEulerAngles().y, 315.0f, 0.05f);
  h.AdvanceGame(0.6);
  EXPECT_NEAR(target->localEulerAngles().y, 270.0f, 0.05f);
}

TEST_F(TweenTiming, LookAtTurnsTheForwardTowardsThePoint) {
  target->SetPosition({0, 0, 0});
  tw::LookAt(*target, {10, 0, 0}, 0.5).SetEase(Ease::Linear);
  h.Step();
  // The point on the x axis lies a quarter turn from the starting direction, so half the time
  // gives 45 degrees.
  h.AdvanceGame(0.25);
  EXPECT_NEAR(target->eulerAngles().y, 45.0f, 0.05f);
  h.AdvanceGame(0.3);
  const glm::vec3 f = target->forward();
  EXPECT_NEAR(f.x, 1.0f, 1e-4f);
  EXPECT_NEAR(f.z, 0.0f, 1e-4f);
}

TEST_F(TweenTiming, AFadeMovesOnlyTheAlpha) {
  glm::vec4 colour{1.0f, 0.5f, 0.25f, 1.0f};
  // The tween reaches the colour through a getter and a setter, and has to read it afresh when it
  // writes; a copy kept from the start would bring red back to 1.
  tw::Fade(
      *target, [&] { return colour; }, [&](const glm::vec4& c) { colour = c; }, 0.0f, 1.0)
      .SetEase(Ease::Linear);
  h.Step();
  h.AdvanceGame(0.5);
  colour.r = 0.0f;  // another tween (or code) changing the colour meanwhile is not undone
  h.AdvanceGame(0.5);
  EXPECT_EQ(colour, glm::vec4(0.0f, 0.5f, 0.25f, 0.0f));
}

}  // namespace
