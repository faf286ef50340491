// Tweens whose target goes away: destroyed objects, destroyed components, scene changes.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "tests/engine/tween/tween_fixture.h"

namespace {

using engine::tween::Axis;
using engine::tween::Ease;
using engine::tween::TweenHandle;
namespace tw = engine::tween;
using tween_test::TweenFixture;

using TweenLifetime = TweenFixture;

// Gives the number tween a component to be tied to and a field to write.
class Counter : public engine::core::Component {
 public:
  float value = 0.0f;
};

TEST_F(TweenLifetime, ATweenOnADestroyedObjectStopsSilently) {
  // The child hangs below the target, so destroying the target takes it along and ends a tween
  // that was started on another object.
  engine::core::Object& child = h.world().CreateObject("child", target);
  TweenHandle move = tw::Move(child, {10, 0, 0}, 1.0).OnComplete([&] { journal.push_back("complete"); });
  // Losing the target does not count as a kill: the empty journal below shows that neither this
  // callback nor the completion one runs.
  TweenHandle scale = tw::Scale(*target, 3.0f, 1.0).OnKill([&] { journal.push_back("killed"); });
  h.Step();
  h.AdvanceGame(0.5);
  h.world().Destroy(*target);  // the parent: both objects go at the end of this frame
  h.Step(2);
  h.AdvanceGame(1.0);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(scale.IsActive());
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(tweens.activeCount(), 0u);
  // Every call on a handle of a dead tween is harmless.
  move.Kill(true);
  // Neither the restart nor the setters may bring the tween back or reach the destroyed object,
  // and the step after them runs as usual.
  move.Restart();
  move.SetEase(Ease::InBack).SetDelay(1).OnComplete([] {});
  h.Step();
}

TEST_F(TweenLifetime, ANumberTweenDiesWithItsComponent) {
  auto& counter = target->AddComponent<Counter>();
  bool called = false;
  // The tween is tied to the component and not to its object, so it ends here although the target
  // object lives on.
  TweenHandle t =
      tw::Float(counter, 0.0f, 1.0f, 1.0, [&counter](float v) { counter.value = v; }).OnUpdate([&] { called = true; });
  h.AdvanceGame(0.5);
  h.world().DestroyNow(counter);
  // The flag was set by the updates of the first half second; clearing it leaves only calls made
  // after the component is gone.
  called = false;
  h.AdvanceGame(1.0);  // would write through a dangling reference if it still ran
  EXPECT_FALSE(called);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenLifetime, ASequenceSkipsAPartWhoseTargetIsGone) {
  engine::core::Object& other = h.world().CreateObject("other");
  // The sequence belongs to the target while its first part moves another object, so losing that
  // object removes one part and not the whole.
  tw::NewSequence(*target)
      .Append(tw::LocalMoveAxis(other, Axis::X, 5.0f, 1.0))
      .AppendCallback([&] { journal.push_back("after the move"); })
      .Append(tw::LocalMoveAxis(*target, Axis::X, 2.0f, 1.0).SetEase(Ease::Linear));
  h.Step();
  h.AdvanceGame(0.5);
  h.world().DestroyNow(other);
  // The lost part keeps its 1 s slot. At 1.5 s its callback has run and the second move, from 0 to
  // 2 over the next second, is halfway at 1.
  h.AdvanceGame(1.0);
  EXPECT_EQ(journal, std::vector<std::string>{"after the move"});
  EXPECT_NEAR(target->localPosition().x, 1.0f, 1e-3f);
  h.AdvanceGame(0.6);
  EXPECT_FLOAT_EQ(target->localPosition().x, 2.0f);
}

TEST_F(TweenLifetime, ASceneChangeEndsTheOldScenesTweensAndFreeOnes) {
  float free = 0.0f;
  TweenHandle onTarget = tw::LocalMoveAxis(*target, Axis::Y, 1.0f, 2.0);
  // Made from the world instead of an object, this sequence has no target whose end could stop it;
  // the scene change has to.
  tw::SequenceHandle untied = tw::NewSequence(h.world());
  // The callback is due at 1 s, after the load at 0.5 s, so free would turn 1 if the sequence
  // lived on.
  untied.AppendInterval(1.0).AppendCallback([&] { free = 1.0f; });
  engine::core::Object& kept = h.world().CreateObject("kept");
  h.world().MarkPersistent(kept);
  TweenHandle onKept = tw::Scale(kept, 2.0f, 2.0);
  h.AdvanceGame(0.5);
  h.LoadScene("next", [](engine::core::World&) {});
  // With the 0.5 s before the load this makes 2.5 s, enough for the 2 s tween on the persistent
  // object to finish.
  h.AdvanceGame(2.0);
  EXPECT_FALSE(onTarget.IsActive());
  EXPECT_FALSE(untied.IsActive());
  EXPECT_FLOAT_EQ(free, 0.0f);
  EXPECT_FLOAT_EQ(kept.localScale().x, 2.0f);  // survived the load with its object
  EXPECT_FALSE(onKept.IsActive());             // and completed
}

TEST_F(TweenLifetime, FailuresInCallbacksAreLoggedAndTheTweenGoesOn) {
  engine::platform::LogCapture log;
  int updates = 0;
  // The callback throws on every update. Half a second is about 30 frames, so more than 20 calls
  // show that a failure neither drops the callback nor ends the tween.
  tw::Scale(*target, 2.0f, 0.5).OnUpdate([&] {
    ++updates;
    throw std::runtime_error("bad update");
  });
  h.AdvanceGame(1.0);
  EXPECT_TRUE(log.Contains("Lỗi Tween.OnUpdate:bad update"));
  EXPECT_FLOAT_EQ(target->localScale().x, 2.0f);
  EXPECT_GT(updates, 20);
}

TEST_F(TweenLifetime, WithoutATweenSystemTheCallIsLoggedAndHarmless) {
  // This harness is built without the fixture, so its world has no tween system. The call still
  // returns a handle, inactive, on which setters can be chained.
  engine::runtime::Harness bare;
  engine::core::Object* o = nullptr;
  bare.LoadScene("s", [&](engine::core::World& w) { o = &w.CreateObject("o"); });
  engine::platform::LogCapture log;
  TweenHandle t = tw::Scale(*o, 2.0f, 1.0).SetEase(Ease::Linear);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(log.Contains("Lỗi Tween:"));
  bare.Step();
}

}  // namespace
