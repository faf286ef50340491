#pragma once
// Plays every enabled animator, then every reach solver, once a frame in game time (so a paused
// game holds its poses and fires no events). Add it to the engine after the tween system: the
// frame order is tweens, then animation.
#include <vector>

#include "engine/core/handle.h"
#include "engine/runtime/engine.h"

namespace engine::anim {

class Animator;
class ReachSolver;

class AnimationSystem final : public runtime::System {
 public:
  // Joins the engine's frame and becomes the world's animation service (taking in the animators
  // already enabled); leaves both when destroyed.
  explicit AnimationSystem(runtime::Engine& engine);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void Frame(runtime::Engine& engine) override;

  // The system of a world, or null when the world has none (animators then only move when
  // their Update is called).
  static AnimationSystem* Of(const core::World& world);

  void Add(Animator* animator);
  void Remove(Animator* animator);
  void Add(ReachSolver* solver);
  void Remove(ReachSolver* solver);
  std::size_t animatorCount() const { return animators_.size(); }

 private:
  runtime::Engine& engine_;
  std::vector<Animator*> animators_;
  std::vector<ReachSolver*> solvers_;
  std::vector<core::Handle<Animator>> runAnimators_;
  std::vector<core::Handle<ReachSolver>> runSolvers_;
};

}  // namespace engine::anim
