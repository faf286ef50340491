// Sequences: placement by append, join and insert; callbacks in timeline order even when one frame
// passes several; loops of a whole sequence.
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/platform/log.h"
#include "tests/engine/tween/tween_fixture.h"

namespace {

using engine::tween::Axis;
using engine::tween::Ease;
using engine::tween::LoopType;
using engine::tween::SequenceHandle;
namespace tw = engine::tween;
using tween_test::TweenFixture;

using Sequences = TweenFixture;

// move x 0->1 [0,1] with scale 1->2 joined [0,0.5]; callback at 1; move x 1->3 [1,2]; callback
// inserted at 0.25; interval to 2.5; callback at the end.
SequenceHandle BuildJournalled(engine::core::Object& target, std::vector<std::string>& journal) {
  // The returned callback copies its text but refers to the journal, so the journal must outlive
  // the sequence.
  auto note = [&journal](std::string s) { return [&journal, s] { journal.push_back(s); }; };
  // Join starts the scale together with the move appended just before it. The two moves and the
  // interval give 1 + 1 + 0.5 = 2.5 s; the shorter scale and the inserted callback lie inside that
  // and add nothing.
  return tw::NewSequence(target)
      .Append(tw::LocalMoveAxis(target, Axis::X, 1.0f, 1.0).SetEase(Ease::Linear).OnComplete(note("move 1")))
      .Join(tw::Scale(target, 2.0f, 0.5).SetEase(Ease::Linear).OnComplete(note("scale")))
      .AppendCallback(note("callback at 1"))
      .Append(tw::LocalMoveAxis(target, Axis::X, 3.0f, 1.0).SetEase(Ease::Linear).OnComplete(note("move 2")))
      .InsertCallback(0.25, note("callback at 0.25"))
      .AppendInterval(0.5)
      .AppendCallback(note("callback at 2.5"));
}

// Where times are equal the order of adding decides: at 1 s the first move completes before the
// callback appended after it. The last entry comes from the tests that register a completion
// callback, not from the builder.
const std::vector<std::string> kOrder = {"callback at 0.25", "scale",           "move 1",           "callback at 1",
                                         "move 2",           "callback at 2.5", "sequence complete"};

TEST_F(Sequences, JoinsRunTogetherAndLaterPartsStartWhereEarlierOnesEnded) {
  SequenceHandle s = BuildJournalled(*target, journal);
  s.OnComplete([&] { journal.push_back("sequence complete"); });
  EXPECT_DOUBLE_EQ(s.Duration(), 2.5);
  // The first frame starts the sequence at time zero without moving it on, so the advances that
  // follow can be read as timeline positions.
  h.Step();
  h.AdvanceGame(0.5);
  EXPECT_NEAR(target->localPosition().x, 0.5f, 1e-3f);
  EXPECT_NEAR(target->localScale().x, 2.0f, 1e-3f);
  EXPECT_EQ(journal, (std::vector<std::string>{"callback at 0.25", "scale"}));
  // Now at 1.5 s, halfway through the second move.
  h.AdvanceGame(1.0);
  // The second move started from 1, where the first ended, not from 0 where the sequence began.
  EXPECT_NEAR(target->localPosition().x, 2.0f, 1e-3f);
  h.AdvanceGame(1.1);
  EXPECT_FLOAT_EQ(target->localPosition().x, 3.0f);
  EXPECT_EQ(journal, kOrder);
}

TEST_F(Sequences, OneLongFramePassingEverythingKeepsTheOrder) {
  SequenceHandle s = BuildJournalled(*target, journal);
  // Real time counts a stalled frame in full, so the 10 s frame below passes the whole 2.5 s
  // timeline at once.
  s.SetRealTime().OnComplete([&] { journal.push_back("sequence complete"); });
  h.Step();
  h.engine().RunFrame(10.0);  // one stall of real time covering the whole timeline
  EXPECT_EQ(journal, kOrder);
  EXPECT_FLOAT_EQ(target->localPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(target->localScale().x, 2.0f);
}

TEST_F(Sequences, RestartLoopsRewindAndCallAgain) {
  SequenceHandle s = BuildJournalled(*target, journal);
  s.SetLoops(2, LoopType::Restart).OnStepComplete([&] { journal.push_back("loop"); });
  h.Step();
  // One loop takes 2.5 s, which leaves 0.1 s: the move is at 0.1, and the 0.5 s scale is a fifth
  // of the way from 1 to 2, at 1.2.
  h.AdvanceGame(2.6);
  // Second loop, 0.1 s in: back at the start values and moving again.
  EXPECT_NEAR(target->localPosition().x, 0.1f, 1e-3f);
  EXPECT_NEAR(target->localScale().x, 1.2f, 1e-3f);
  h.AdvanceGame(2.5);
  // The last entry is left out because this test registers no completion callback; the step
  // callback adds "loop" after each pass instead.
  std::vector<std::string> twice(kOrder.begin(), kOrder.end() - 1);
  twice.push_back("loop");
  twice.insert(twice.end(), kOrder.begin(), kOrder.end() - 1);
  twice.push_back("loop");
  EXPECT_EQ(journal, twice);
  EXPECT_FLOAT_EQ(target->localPosition().x, 3.0f);
}

// The two loops are one pass forwards and one backwards, 4 s in all.
TEST_F(Sequences, YoyoPlaysTheTimelineBackwards) {
  tw::NewSequence(*target)
      .Append(tw::LocalMoveAxis(*target, Axis::X, 1.0f, 1.0).SetEase(Ease::Linear))
      .Append(tw::LocalMoveAxis(*target, Axis::X, 3.0f, 1.0).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  h.Step();
  // Halfway through the second move, from 1 to 3.
  h.AdvanceGame(1.5);
  EXPECT_NEAR(target->localPosition().x, 2.0f, 1e-3f);
  h.AdvanceGame(1.0);  // 0.5 s into the way back
  EXPECT_NEAR(target->localPosition().x, 3.0f - 1.0f, 1e-3f);
  // At 3.5 s the way back has reached timeline position 0.5, inside the first move, so the parts
  // are undone in reverse order.
  h.AdvanceGame(1.0);
  EXPECT_NEAR(target->localPosition().x, 0.5f, 1e-3f);
  // 4.5 s is past the end, and the target rests at its start value, not at 3.
  h.AdvanceGame(1.0);
  EXPECT_FLOAT_EQ(target->localPosition().x, 0.0f);
}

TEST_F(Sequences, InsertAndPrependPlaceTweensAtAGivenTime) {
  // The inserted move runs from 0.5 s to 1.5 s and so stretches the 1 s sequence. The interval put
  // in front then shifts everything by 0.25 s, which gives 1.75 s.
  SequenceHandle s = tw::NewSequence(*target)
                         .AppendInterval(1.0)
                         .Insert(0.5, tw::LocalMoveAxis(*target, Axis::X, 4.0f, 1.0).SetEase(Ease::Linear))
                         .PrependInterval(0.25);
  EXPECT_DOUBLE_EQ(s.Duration(), 1.75);
  h.Step();
  h.AdvanceGame(0.7);
  EXPECT_FLOAT_EQ(target->localPosition().x, 0.0f);  // the move starts at 0.25 + 0.5
  // At 1.25 s the move, started at 0.75 s, is half done: 2 of 4.
  h.AdvanceGame(0.55);
  EXPECT_NEAR(target->localPosition().x, 2.0f, 1e-3f);
}

TEST_F(Sequences, RunningOrNestedTweensCannotBeAddedAgain) {
  engine::platform::LogCapture log;
  tw::TweenHandle moving = tw::LocalMoveAxis(*target, Axis::X, 1.0f, 1.0);
  h.Step();  // now playing on its own
  // The playing tween is refused with a log line and takes up no time, so the sequence stays
  // empty.
  SequenceHandle s = tw::NewSequence(*target).Append(moving);
  EXPECT_TRUE(log.Contains("Lỗi Sequence.Append:"));
  EXPECT_DOUBLE_EQ(s.Duration(), 0.0);

  tw::TweenHandle part = tw::Scale(*target, 2.0f, 1.0);
  SequenceHandle a = tw::NewSequence(*target).Append(part);
  // The first sequence has already taken the part, so the second stays at length 0 and the first
  // keeps its 1 s.
  SequenceHandle b = tw::NewSequence(*target).Append(part);
  EXPECT_DOUBLE_EQ(a.Duration(), 1.0);
  EXPECT_DOUBLE_EQ(b.Duration(), 0.0);
}

}  // namespace
