#pragma once
// A sequence: tweens, intervals and callbacks laid out on one timeline and played as one tween
// (its own delay, loops, time mode and callbacks; its ease bends the whole timeline and is linear
// unless set).
//
//   Append(t)          t starts when everything so far has ended
//   Join(t)            t starts with the tween appended, joined or inserted last
//   Insert(at, t)      t starts at `at` seconds
//   AppendInterval(s)  s seconds of nothing at the end;  PrependInterval(s) at the front
//   AppendCallback(f)  f runs when the timeline reaches the current end;  InsertCallback(at, f)
//
// Tweens put in a sequence leave the system: the sequence drives them, and their own time mode
// and auto-kill no longer count. Only tweens that have not started yet can be added, and nothing
// can be added once the sequence has started. Within one update, what starts earlier on the
// timeline runs first, so callbacks keep their order even when one frame passes several of them.
// A part whose target has been destroyed is skipped; the rest of the sequence plays on.
#include <functional>
#include <vector>

#include "engine/tween/tween.h"

namespace engine::tween {

class Sequence : public Tween {
 public:
  explicit Sequence(Link link) : Tween(std::move(link)) { ease = Ease::Linear; }

  double duration() const override { return duration_; }

  bool Append(const TweenPtr& t);
  bool Join(const TweenPtr& t);
  bool Insert(double at, const TweenPtr& t);
  bool AppendInterval(double seconds);
  bool PrependInterval(double seconds);
  bool AppendCallback(std::function<void()> f);
  bool InsertCallback(double at, std::function<void()> f);

  std::size_t partCount() const { return parts_.size(); }

 protected:
  void ApplyAt(double t) override;
  void OnLoopRestart() override;

 private:
  struct Part {
    TweenPtr tween;
    double start;
    double end;
    std::size_t order;
  };
  bool CanAdd(const TweenPtr& t, const char* operation) const;
  void Place(double at, const TweenPtr& t);
  void Order();
  void Forward(double t, bool fire);
  void Backward(double t);

  std::vector<Part> parts_;
  // Every start and end on the timeline, sorted: a frame that passes several of them visits each
  // in turn, so what happens earlier is applied and called earlier.
  std::vector<double> breakpoints_;
  double duration_ = 0.0;
  double lastStart_ = 0.0;
  double lastT_ = 0.0;
  bool ordered_ = true;
};

class SequenceHandle : public TweenHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(const std::shared_ptr<Sequence>& s) : TweenHandle(s), sequence_(s) {}

  SequenceHandle& Append(const TweenHandle& t);
  SequenceHandle& Join(const TweenHandle& t);
  SequenceHandle& Insert(double at, const TweenHandle& t);
  SequenceHandle& AppendInterval(double seconds);
  SequenceHandle& PrependInterval(double seconds);
  SequenceHandle& AppendCallback(std::function<void()> f);
  SequenceHandle& InsertCallback(double at, std::function<void()> f);

 private:
  Sequence* sequence() const;
  std::weak_ptr<Sequence> sequence_;
};

}  // namespace engine::tween
