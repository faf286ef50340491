/*
 * Plays child tweens on a shared timeline by turning the sequence's own time into a local time for
 * each part. The building calls give parts a start and an end, stretch the duration, and are
 * refused once playback has begun. ApplyAt sorts the parts on first use, then compares the new
 * time with lastT_ to choose a direction. Forward stops at each breakpoint it passes, so callbacks
 * fire in timeline order; backward sets values without callbacks.
 */
#include "engine/tween/sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"

namespace engine::tween {

namespace {

// A callback on the timeline: a tween of no length whose completion is the call.
class CallbackPart final : public Tween {
 public:
  explicit CallbackPart(std::function<void()> f) : Tween(Link()) { onComplete = std::move(f); }
  double duration() const override { return 0.0; }

 protected:
  void ApplyAt(double) override {}
};

}  // namespace

bool Sequence::CanAdd(const TweenPtr& t, const char* operation) const {
  if (started()) {
    platform::log::Failure(operation, "the sequence has already started");
    return false;
  }
  if (!t) return false;  // an empty handle: its target is gone, nothing to add
  // A tween has one driver at a time: adding one that is nested or already running would let two
  // timelines move it.
  if (t.get() == this || t->nested || t->started() || t->killed()) {
    platform::log::Failure(operation, "the tween is already playing or part of a sequence");
    return false;
  }
  return true;
}

void Sequence::Place(double at, const TweenPtr& t) {
  // An endless tween has an infinite span, which would make the sequence's duration infinite too.
  if (t->loops < 0) {
    platform::log::Failure("Sequence", "an endless tween cannot be part of a sequence; it plays once");
    t->loops = 1;
  }
  t->nested = true;
  at = std::max(0.0, at);
  // The span counts the part's own delay and loops: delay 0.5 and two loops of 1 s placed at 2 end
  // at 4.5.
  const double end = at + t->span();
  parts_.push_back({t, at, end, parts_.size()});
  duration_ = std::max(duration_, end);
  ordered_ = false;
}

bool Sequence::Append(const TweenPtr& t) {
  if (!CanAdd(t, "Sequence.Append")) return false;
  // Must be read before Place, which moves duration_ to the new end; a following Join needs the
  // start.
  lastStart_ = duration_;
  Place(duration_, t);
  return true;
}

bool Sequence::Join(const TweenPtr& t) {
  if (!CanAdd(t, "Sequence.Join")) return false;
  Place(lastStart_, t);
  return true;
}

bool Sequence::Insert(double at, const TweenPtr& t) {
  if (!CanAdd(t, "Sequence.Insert")) return false;
  lastStart_ = std::max(0.0, at);
  Place(at, t);
  return true;
}

bool Sequence::AppendInterval(double seconds) {
  if (started()) return false;
  duration_ += std::max(0.0, seconds);
  return true;
}

bool Sequence::PrependInterval(double seconds) {
  if (started()) return false;
  seconds = std::max(0.0, seconds);
  // Parts already placed shift together with lastStart_, so a later Join still lines up with its
  // partner.
  for (Part& p : parts_) {
    p.start += seconds;
    p.end += seconds;
  }
  duration_ += seconds;
  lastStart_ += seconds;
  return true;
}

bool Sequence::AppendCallback(std::function<void()> f) { return InsertCallback(duration_, std::move(f)); }

// Leaves lastStart_ alone, so a Join after a callback still lines up with the last tween and not
// with the callback.
bool Sequence::InsertCallback(double at, std::function<void()> f) {
  auto part = std::make_shared<CallbackPart>(std::move(f));
  if (!CanAdd(part, "Sequence.InsertCallback")) return false;
  Place(at, part);
  return true;
}

void Sequence::Order() {
  if (ordered_) return;
  // Stable, so parts with equal starts run in the order they were added.
  std::stable_sort(parts_.begin(), parts_.end(), [](const Part& a, const Part& b) { return a.start < b.start; });
  breakpoints_.clear();
  for (const Part& p : parts_) {
    breakpoints_.push_back(p.start);
    breakpoints_.push_back(p.end);
  }
  std::sort(breakpoints_.begin(), breakpoints_.end());
  breakpoints_.erase(std::unique(breakpoints_.begin(), breakpoints_.end()), breakpoints_.end());
  ordered_ = true;
}

void Sequence::Forward(double t, bool fire) {
  for (Part& p : parts_) {
    Tween& tw = *p.tween;
    if (tw.killed()) continue;
    if (!tw.targetAlive()) {
      tw.Drop();
      continue;
    }
    // Parts already past their end get a time beyond their span; Goto clamps it and returns early
    // for a completed one.
    if (t >= p.start) tw.Goto(t - p.start, fire);
    if (killed()) return;  // a callback killed the whole sequence
  }
}

void Sequence::Backward(double t) {
  // Reverse order, so where several parts drive the same value the earliest one writes last and
  // wins.
  for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
    Tween& tw = *it->tween;
    if (tw.killed()) continue;
    if (!tw.targetAlive()) {
      tw.Drop();
      continue;
    }
    if (t < it->start) {
      // A part with no span stays at position 0 even after completing, so position alone would not
      // show that it needs rewinding.
      if (tw.position() > 0.0 || tw.complete()) tw.Rewind();
    } else {
      tw.Goto(t - it->start, false);
    }
  }
}

void Sequence::ApplyAt(double t) {
  Order();
  // The sequence's own ease bends its timeline.
  if (ease != Ease::Linear && duration_ > 0.0) t = duration_ * static_cast<double>(Eased(t));
  // Equal times count as forward, so a first update at 0 still starts the parts placed at 0.
  if (t >= lastT_) {
    // Read before any callback runs, because a callback that rewinds the sequence clears the flag.
    const bool fire = firing();
    auto b = std::upper_bound(breakpoints_.begin(), breakpoints_.end(), lastT_);
    // With breakpoints 0, 0.5, 0.8 and 1, going from 0.2 to 0.9 visits 0.5 and 0.8, then 0.9
    // itself below.
    for (; b != breakpoints_.end() && *b < t && !killed(); ++b) Forward(*b, fire);
    if (!killed()) Forward(t, fire);
  } else {
    Backward(t);
  }
  lastT_ = t;
}

// Puts the parts back for the next loop; with lastT_ at 0 that loop passes its breakpoints again.
void Sequence::OnLoopRestart() {
  for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
    if (!it->tween->killed()) it->tween->Rewind();
  }
  lastT_ = 0.0;
}

// --- handle ---

Sequence* SequenceHandle::sequence() const {
  auto s = sequence_.lock();
  return s && !s->killed() ? s.get() : nullptr;
}

SequenceHandle& SequenceHandle::Append(const TweenHandle& t) {
  if (Sequence* s = sequence()) s->Append(t.lock());
  return *this;
}

SequenceHandle& SequenceHandle::Join(const TweenHandle& t) {
  if (Sequence* s = sequence()) s->Join(t.lock());
  return *this;
}

SequenceHandle& SequenceHandle::Insert(double at, const TweenHandle& t) {
  if (Sequence* s = sequence()) s->Insert(at, t.lock());
  return *this;
}

SequenceHandle& SequenceHandle::AppendInterval(double seconds) {
  if (Sequence* s = sequence()) s->AppendInterval(seconds);
  return *this;
}

SequenceHandle& SequenceHandle::PrependInterval(double seconds) {
  if (Sequence* s = sequence()) s->PrependInterval(seconds);
  return *this;
}

SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> f) {
  if (Sequence* s = sequence()) s->AppendCallback(std::move(f));
  return *this;
}

SequenceHandle& SequenceHandle::InsertCallback(double at, std::function<void()> f) {
  if (Sequence* s = sequence()) s->InsertCallback(at, std::move(f));
  return *this;
}

}  // namespace engine::tween
