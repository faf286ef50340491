/*
 * Turns a position in seconds into values and callbacks. Goto works out how many loops the new
 * position has passed, renders each loop's end and then the point inside the current loop, both
 * through the subclass's ApplyAt. It starts the tween once the delay is over and may kill it at
 * the end. Moving backwards sets values without callbacks. A callback may kill the tween, so
 * killed_ is tested again before Goto moves on. Handles hold the tween weakly, and their setters
 * and controls do nothing once it is killed or gone.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/platform/log.h"

namespace engine::tween {

namespace {
// A frame that spans more loops than this (a long stall under a tiny endless loop) skips the
// loops in between instead of calling their callbacks one by one.
constexpr int kMaxLoopsPerUpdate = 1000;
// Frame lengths such as 1/60 s do not add up exactly: a tween short of a loop's end by less than
// this has reached it, so 30 frames of 1/60 s finish a tween of 0.5 s.
constexpr double kSlack = 1e-7;
}  // namespace

Link::Link(const core::Object& object) : token_(object.lifetime().token()), id_(&object), world_(&object.world()) {}
Link::Link(const core::Component& component)
    : token_(component.lifetime().token()), id_(&component), world_(&component.world()) {}

// The delay counts once, not per loop: delay 0.5 with three loops of 1 s spans 3.5 s.
double Tween::span() const {
  if (loops < 0) return kInfinite;
  return delay + duration() * std::max(loops, 1);
}

// A tween without length counts as finished, which also avoids dividing by zero.
float Tween::Eased(double t) const {
  const double d = duration();
  return Evaluate(ease, d > 0.0 ? static_cast<float>(t / d) : 1.0f);
}

void Tween::Call(std::function<void()>& callback, const char* what) {
  if (!callback) return;
  // A copy, so a callback may replace itself (or kill its tween) while it runs.
  std::function<void()> f = callback;
  try {
    f();
  } catch (const std::exception& e) {
    platform::log::Failure(what, e.what());
  } catch (...) {
    platform::log::Failure(what, "unknown exception");
  }
}

void Tween::Render(int loop, double local) {
  if (!targetAlive()) return;
  // Odd yoyo loops run back: in loop 1 of a 1 s tween, local time 0.2 is drawn at 0.8.
  const bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
  ApplyAt(backwards ? duration() - local : local);
}

void Tween::RenderLoopEnd(int loop) {
  if (!targetAlive()) return;
  const bool backwards = loopType == LoopType::Yoyo && loop % 2 == 1;
  // Uses the exact end, so slack in the frame times never shows in the value a loop ends on.
  ApplyAt(backwards ? 0.0 : duration());
}

// Here pos includes the delay. Calling it again with the same position on a completed tween
// changes nothing and fires nothing.
void Tween::Goto(double pos, bool fire) {
  if (killed_) return;
  pos = std::clamp(pos, 0.0, span());
  const double d = duration();
  const int loopCount = std::max(loops, 1);
  firing_ = fire;

  if (pos < position_) {
    // Backwards (an enclosing yoyo or restart): values only.
    position_ = pos;
    complete_ = false;
    if (!started_) return;
    if (pos <= delay || d <= 0.0) {
      completedLoops_ = 0;
      Render(0, 0.0);
      return;
    }
    const double p = pos - delay;
    // With loops of 1 s, 2.4 s past the delay is loop 2 at local time 0.4.
    int loop = static_cast<int>(std::floor(p / d));
    if (loops >= 0) loop = std::min(loop, loopCount - 1);
    completedLoops_ = loop;
    Render(loop, p - loop * d);
    return;
  }

  // An endless tween never snaps here, since its span is infinite.
  if (span() - pos < kSlack) pos = span();
  position_ = pos;
  if (complete_) return;
  if (pos + kSlack < delay) return;
  if (!started_) {
    started_ = true;
    // Capture waits for the delay to pass and runs before onStart, once in the tween's life, as
    // started_ is never cleared.
    if (targetAlive()) Capture();
    if (fire) Call(onStart, "Tween.OnStart");
    if (killed_) return;
  }

  const double p = std::max(0.0, pos - delay);
  if (d <= 0.0) {
    // Nothing to animate: lands on the end value at once.
    RenderLoopEnd(0);
    completedLoops_ = loopCount;
  } else {
    // Without the slack, a sum of 0.49999999 in a 0.5 s loop would still count as loop 0 and
    // finish a frame late.
    int loop = static_cast<int>(std::floor((p + kSlack) / d));
    if (loops >= 0) loop = std::min(loop, loopCount);
    // If 5000 loops are due, the count jumps to one short of the target, so a single loop end is
    // rendered and reported.
    if (loop - completedLoops_ > kMaxLoopsPerUpdate) completedLoops_ = loop - 1;
    while (completedLoops_ < loop) {
      // The loop's end value is set before its callback, so the callback sees it.
      RenderLoopEnd(completedLoops_);
      if (fire) Call(onStepComplete, "Tween.OnStepComplete");
      ++completedLoops_;
      if (killed_) return;
      if (loops < 0 || completedLoops_ < loopCount) {
        // Only when another loop follows; after the last one the end values must stay.
        if (loopType == LoopType::Restart) OnLoopRestart();
      }
    }
    if (loops < 0 || completedLoops_ < loopCount) {
      // The slack can count a loop just before its true end, leaving a tiny negative remainder,
      // hence the floor at 0.
      Render(completedLoops_, std::max(0.0, p - completedLoops_ * d));
      if (fire) Call(onUpdate, "Tween.OnUpdate");
      return;
    }
  }

  // The end of the last loop.
  complete_ = true;
  if (fire) {
    // Without length the loop above never ran, so the step callback is called here, once whatever
    // the loop count.
    if (d <= 0.0) Call(onStepComplete, "Tween.OnStepComplete");
    Call(onUpdate, "Tween.OnUpdate");
    Call(onComplete, "Tween.OnComplete");
  }
  // Nested tweens stay alive because their sequence may rewind and replay them.
  if (autoKill && !nested && !killed_) Kill(false);
}

void Tween::Rewind() {
  if (killed_) return;
  position_ = 0.0;
  completedLoops_ = 0;
  complete_ = false;
  firing_ = false;
  // started_ stays true, so replaying neither captures the start again nor calls onStart a second
  // time.
  if (started_) Render(0, 0.0);
}

void Tween::Kill(bool completeFirst) {
  if (killed_) return;
  if (completeFirst) {
    if (loops < 0) {
      // An endless tween has no final end, so it lands on the end of the loop it is in.
      if (started_) RenderLoopEnd(completedLoops_);
    } else {
      Goto(span(), true);
    }
    if (killed_) return;  // the completion killed it already
  }
  // Set before the callback, so a Kill from inside onKill returns at once and onKill runs only
  // once.
  killed_ = true;
  Call(onKill, "Tween.OnKill");
}

// --- handle ---

Tween* TweenHandle::get() const {
  TweenPtr t = tween_.lock();
  return t && !t->killed() ? t.get() : nullptr;
}

bool TweenHandle::IsActive() const {
  Tween* t = get();
  return t != nullptr && t->targetAlive();
}

bool TweenHandle::IsPlaying() const {
  Tween* t = get();
  return t != nullptr && t->targetAlive() && !t->paused() && !t->complete();
}

bool TweenHandle::IsComplete() const {
  // Locks directly instead of using get(), which hides killed tweens: one that auto-killed on
  // completion still reports complete while it exists.
  TweenPtr t = tween_.lock();
  return t && t->complete();
}

#define POCKET_TWEEN_SET(expr) \
  if (Tween* t = get()) {      \
    expr;                      \
  }                            \
  return *this

TweenHandle& TweenHandle::SetEase(Ease e) { POCKET_TWEEN_SET(t->ease = e); }
TweenHandle& TweenHandle::SetDelay(double s) { POCKET_TWEEN_SET(t->delay = std::max(0.0, s)); }
TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  // Any negative count becomes -1, endless, and 0 becomes a single play.
  POCKET_TWEEN_SET(t->loops = count < 0 ? -1 : std::max(count, 1); t->loopType = type);
}
TweenHandle& TweenHandle::SetTimeMode(TimeMode m) { POCKET_TWEEN_SET(t->timeMode = m); }
TweenHandle& TweenHandle::SetRelative(bool r) { POCKET_TWEEN_SET(t->relative = r); }
TweenHandle& TweenHandle::SetAutoKill(bool a) { POCKET_TWEEN_SET(t->autoKill = a); }
TweenHandle& TweenHandle::OnStart(std::function<void()> f) { POCKET_TWEEN_SET(t->onStart = std::move(f)); }
TweenHandle& TweenHandle::OnUpdate(std::function<void()> f) { POCKET_TWEEN_SET(t->onUpdate = std::move(f)); }
TweenHandle& TweenHandle::OnStepComplete(std::function<void()> f) {
  POCKET_TWEEN_SET(t->onStepComplete = std::move(f));
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> f) { POCKET_TWEEN_SET(t->onComplete = std::move(f)); }
TweenHandle& TweenHandle::OnKill(std::function<void()> f) { POCKET_TWEEN_SET(t->onKill = std::move(f)); }

#undef POCKET_TWEEN_SET

void TweenHandle::Play() {
  if (Tween* t = get()) t->SetPaused(false);
}

void TweenHandle::Pause() {
  if (Tween* t = get()) t->SetPaused(true);
}

void TweenHandle::Restart() {
  if (Tween* t = get()) {
    t->Rewind();
    t->SetPaused(false);
  }
}

void TweenHandle::Rewind() {
  if (Tween* t = get()) t->Rewind();
}

void TweenHandle::Complete() {
  Tween* t = get();
  // An endless tween has no end to jump to, so the call is ignored.
  if (t == nullptr || t->loops < 0 || !t->targetAlive()) return;
  t->Goto(t->span(), true);
}

void TweenHandle::Kill(bool complete) {
  if (Tween* t = get()) {
    // With the target gone there is nothing to complete: the end callbacks are skipped and only
    // onKill runs.
    if (!t->targetAlive()) complete = false;
    t->Kill(complete);
  }
}

// Includes the delay, while Duration is the length of one loop without it, so Elapsed can exceed
// Duration.
double TweenHandle::Elapsed() const {
  Tween* t = get();
  return t != nullptr ? t->position() : 0.0;
}

double TweenHandle::Duration() const {
  Tween* t = get();
  return t != nullptr ? t->duration() : 0.0;
}

}  // namespace engine::tween
