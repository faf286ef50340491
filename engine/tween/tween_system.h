#pragma once
// Runs every tween of one engine. It takes part in the frame as a System: its Frame stage comes
// after the every-frame hooks and the routines (engine/runtime/engine.h), so a tween started by a
// hook or routine this frame is applied at its start value this same frame and counts time from
// the next one: a tween of d seconds lands on its end value on the frame where d seconds of its
// clock (game or real) have passed since the frame it was created in.
//
// Several tweens on one value all run; the one updated last in a frame wins (the newest).
// A tween whose target has been destroyed is dropped without callbacks; tweens tied to nothing
// are dropped when a scene unloads.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

namespace engine::tween {

class TweenSystem final : public runtime::System {
 public:
  // Joins `engine`'s frame and becomes the tween service of its world.
  explicit TweenSystem(runtime::Engine& engine);
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // The tween system of a world, or null (logged) when none was set up.
  static TweenSystem* Of(const core::World& world);

  TweenHandle Add(TweenPtr tween);
  SequenceHandle NewSequence(Link link = Link());

  void Frame(runtime::Engine& engine) override;

  // Tweens playing or waiting (not parts of sequences).
  std::size_t activeCount() const;
  // Kills the tweens tied to this object or component (not those of its children).
  int KillTweensOf(const void* target, bool complete = false);
  void KillAll(bool complete = false);

 private:
  void Compact();
  void DropUntied();

  runtime::Engine& engine_;
  std::vector<TweenPtr> tweens_;
  std::shared_ptr<TweenSystem*> self_;
  bool updating_ = false;
};

}  // namespace engine::tween
