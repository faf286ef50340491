#pragma once
// One tween: a value moving from where it is to where it should be over a duration, on game time
// or real time, with an easing curve, a delay, loops and callbacks. Tweens are owned by the
// TweenSystem (or by the sequence they were put in); code keeps a TweenHandle, which reads as
// inactive once the tween is gone.
//
// Timeline of a tween, in its own clock (game or real seconds since it started playing):
//   [delay][loop 0][loop 1]...   each loop lasts duration(); a yoyo loop of odd index runs backwards.
// Start values are read when the delay ends (so a move appended in a sequence starts where the
// previous one ended) and kept for restarts and loops.
//
// A tween is tied to the object or component whose value it changes (its Link). Once that target
// is destroyed the tween dies without calling anything, so a scene change in the middle of a tween
// never touches freed memory. A tween tied to nothing dies at the next scene unload.
#include <functional>
#include <limits>
#include <memory>

#include "engine/tween/ease.h"

namespace engine::core {
class Object;
class Component;
class World;
}  // namespace engine::core

namespace engine::tween {

enum class TimeMode { Game, Real };
enum class LoopType { Restart, Yoyo };

class Link {
 public:
  Link() = default;
  Link(const core::Object& object);        // NOLINT: a tween is tied to what it animates
  Link(const core::Component& component);  // NOLINT
  bool tied() const { return id_ != nullptr; }
  bool alive() const { return id_ == nullptr || !token_.expired(); }
  const void* id() const { return id_; }
  // The world of the target (null for a link to nothing).
  core::World* world() const { return world_; }

 private:
  std::weak_ptr<void> token_;
  const void* id_ = nullptr;
  core::World* world_ = nullptr;
};

class Tween {
 public:
  static constexpr double kInfinite = std::numeric_limits<double>::infinity();

  explicit Tween(Link link) : link_(std::move(link)) {}
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // --- settings ---
  Ease ease = kDefaultEase;
  double delay = 0.0;
  int loops = 1;  // -1: without end
  LoopType loopType = LoopType::Restart;
  TimeMode timeMode = TimeMode::Game;
  // The end value is added to the start value instead of replacing it.
  bool relative = false;
  // Leaves the system once complete. Switch off to keep a tween for Restart().
  bool autoKill = true;
  std::function<void()> onStart;
  std::function<void()> onUpdate;
  std::function<void()> onStepComplete;  // after each loop, the last one included
  std::function<void()> onComplete;
  std::function<void()> onKill;

  // --- timeline ---
  virtual double duration() const = 0;  // of one loop
  double span() const;                  // delay and every loop; kInfinite for endless loops
  double position() const { return position_; }
  int completedLoops() const { return completedLoops_; }

  // Moves to `pos` on the tween's clock (delay included). Moving forward applies the values and,
  // with `fire`, calls the callbacks of everything passed on the way; moving back only re-applies.
  void Goto(double pos, bool fire);
  // Back to the start, start values applied (if it had started), callbacks not called.
  void Rewind();
  // Kills the tween; with `complete` it first jumps to its end, callbacks included (an endless
  // tween only lands on the end of its current loop).
  void Kill(bool complete);
  // Gone without a word: for a tween whose target was destroyed.
  void Drop() { killed_ = true; }

  bool started() const { return started_; }
  bool complete() const { return complete_; }
  bool killed() const { return killed_; }
  bool paused() const { return paused_; }
  void SetPaused(bool p) { paused_ = p; }
  const Link& link() const { return link_; }
  bool targetAlive() const { return link_.alive(); }

  // Bookkeeping of the system and of sequences.
  bool fresh = true;    // added this frame: the system starts it at position 0
  bool nested = false;  // part of a sequence, which drives it

 protected:
  // Reads the start values; called once, when the delay first ends.
  virtual void Capture() {}
  // Applies the value at `t` seconds into one loop (0..duration()).
  virtual void ApplyAt(double t) = 0;
  // A restart loop begins again from its start.
  virtual void OnLoopRestart() {}
  // Progress 0..1 of `t` through one loop, through the easing curve.
  float Eased(double t) const;
  bool firing() const { return firing_; }

 private:
  void Render(int loop, double local);
  void RenderLoopEnd(int loop);
  void Call(std::function<void()>& callback, const char* what);

  Link link_;
  double position_ = 0.0;
  int completedLoops_ = 0;
  bool started_ = false;
  bool complete_ = false;
  bool killed_ = false;
  bool paused_ = false;
  bool firing_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

// What game code keeps of a tween. Every call on a handle whose tween is gone does nothing.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(const TweenPtr& tween) : tween_(tween) {}

  // Exists, not killed and its target alive (a complete tween kept with SetAutoKill(false) counts).
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  explicit operator bool() const { return IsActive(); }

  TweenHandle& SetEase(Ease ease);
  TweenHandle& SetDelay(double seconds);
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  TweenHandle& SetTimeMode(TimeMode mode);
  TweenHandle& SetRealTime(bool real = true) { return SetTimeMode(real ? TimeMode::Real : TimeMode::Game); }
  TweenHandle& SetRelative(bool relative = true);
  TweenHandle& SetAutoKill(bool autoKill);
  TweenHandle& OnStart(std::function<void()> f);
  TweenHandle& OnUpdate(std::function<void()> f);
  TweenHandle& OnStepComplete(std::function<void()> f);
  TweenHandle& OnComplete(std::function<void()> f);
  TweenHandle& OnKill(std::function<void()> f);

  void Play();
  void Pause();
  // From the start (delay included), with the start values read the first time.
  void Restart();
  void Rewind();
  // Jumps to the end, callbacks included. Does nothing to an endless tween.
  void Complete();
  void Kill(bool complete = false);

  // Seconds on the tween's clock (delay included), and one loop's length.
  double Elapsed() const;
  double Duration() const;

  Tween* get() const;
  TweenPtr lock() const { return tween_.lock(); }

 protected:
  std::weak_ptr<Tween> tween_;
};

}  // namespace engine::tween
