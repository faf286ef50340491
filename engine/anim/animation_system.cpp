/*
 * Drives the animators and reach solvers of one world from the engine's frame. Components add and
 * remove themselves as they are enabled and disabled, and the constructor sweeps the scene for
 * those that were enabled earlier. Each frame runs all animators before the first solver, so
 * solvers work on the poses just written.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/reach_solver.h"
#include "engine/core/world.h"

namespace engine::anim {

AnimationSystem::AnimationSystem(runtime::Engine& engine) : engine_(engine) {
  core::World& world = engine_.world();
  world.Provide<AnimationSystem>(this);
  engine_.AddSystem(*this);
  // Animators enabled before the system existed join now.
  std::vector<Animator*> animators;
  std::vector<ReachSolver*> solvers;
  for (std::size_t i = 0; i < world.rootCount(); ++i) {
    world.root(i).GetComponentsInChildren(animators);
    world.root(i).GetComponentsInChildren(solvers);
  }
  for (Animator* a : animators) {
    if (a->isActiveAndEnabled()) Add(a);
  }
  for (ReachSolver* s : solvers) {
    if (s->isActiveAndEnabled()) Add(s);
  }
}

AnimationSystem::~AnimationSystem() {
  engine_.RemoveSystem(*this);
  // Clears the service only while it is still this system, so a successor that has taken over
  // stays registered.
  if (engine_.world().Service<AnimationSystem>() == this) engine_.world().Provide<AnimationSystem>(nullptr);
}

AnimationSystem* AnimationSystem::Of(const core::World& world) { return world.Service<AnimationSystem>(); }

namespace {
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  // The constructor's sweep and a component's own OnEnable may both add the same item; a second
  // entry would update it twice a frame.
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void RemoveItem(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

void AnimationSystem::Add(Animator* animator) { AddOnce(animators_, animator); }
void AnimationSystem::Remove(Animator* animator) { RemoveItem(animators_, animator); }
void AnimationSystem::Add(ReachSolver* solver) { AddOnce(solvers_, solver); }
void AnimationSystem::Remove(ReachSolver* solver) { RemoveItem(solvers_, solver); }

void AnimationSystem::Frame(runtime::Engine& engine) {
  const double dt = engine.clock().deltaTime();
  // Events may enable, disable or destroy animators: run over a copy held by handles.
  runAnimators_.assign(animators_.begin(), animators_.end());
  for (const auto& h : runAnimators_) {
    Animator* a = h.get();
    if (a != nullptr && a->isActiveAndEnabled()) {
      engine.world().Guard(*a, "Animator", [&] { a->Update(dt); });
    }
  }
  // Copied only now, after the animators ran, so solvers that an animation event switched on or
  // off are already accounted for.
  runSolvers_.assign(solvers_.begin(), solvers_.end());
  for (const auto& h : runSolvers_) {
    ReachSolver* s = h.get();
    if (s != nullptr && s->isActiveAndEnabled()) {
      engine.world().Guard(*s, "ReachSolver", [&] { s->Solve(dt); });
    }
  }
}

}  // namespace engine::anim
