/*
 * Runs the tweens of one engine from a single list: Add and NewSequence put them in, Frame moves
 * each eligible one along its own clock, and Compact takes out those that are killed or belong to
 * a sequence. Removal waits while Frame is running, so callbacks can add or kill tweens without
 * shifting the entries under its loop.
 */
#include "engine/tween/tween_system.h"

#include <algorithm>

#include "engine/platform/log.h"

namespace engine::tween {

TweenSystem::TweenSystem(runtime::Engine& engine) : engine_(engine), self_(std::make_shared<TweenSystem*>(this)) {
  engine_.AddSystem(*this);
  engine_.world().Provide<TweenSystem>(this);
  // The world keeps its listeners for ever; this one goes quiet once the system is gone.
  std::weak_ptr<TweenSystem*> self = self_;
  engine_.world().OnSceneUnloaded([self] {
    if (auto s = self.lock()) (*s)->DropUntied();
  });
}

TweenSystem::~TweenSystem() {
  engine_.RemoveSystem(*this);
  // Another system may have taken the service slot since, so it is cleared only if it still holds
  // this one.
  if (engine_.world().Service<TweenSystem>() == this) engine_.world().Provide<TweenSystem>(nullptr);
}

TweenSystem* TweenSystem::Of(const core::World& world) {
  auto* s = world.Service<TweenSystem>();
  if (s == nullptr) platform::log::Failure("Tween", "no tween system runs in this world");
  return s;
}

TweenHandle TweenSystem::Add(TweenPtr tween) {
  if (!tween) return {};
  tween->fresh = true;
  tweens_.push_back(tween);
  return TweenHandle(tween);
}

SequenceHandle TweenSystem::NewSequence(Link link) {
  auto s = std::make_shared<Sequence>(std::move(link));
  s->fresh = true;
  tweens_.push_back(s);
  return SequenceHandle(s);
}

void TweenSystem::Frame(runtime::Engine& engine) {
  const double gameDelta = engine.clock().deltaTime();
  const double realDelta = engine.clock().unscaledDeltaTime();
  updating_ = true;
  // By index: callbacks may add tweens, which then start in this same pass.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    // The plain pointer survives a callback that grows the list: only the shared pointers move,
    // not the tweens.
    Tween* t = tweens_[i].get();
    if (t->killed() || t->nested) continue;
    if (!t->targetAlive()) {
      t->Drop();
      continue;
    }
    if (t->paused() || t->complete()) continue;
    if (t->fresh) {
      t->fresh = false;
      // The first pass adds no time: with steps of 0.25 s, a tween of 0.5 s without delay stands
      // at 0, 0.25 and 0.5 on its first three passes.
      t->Goto(0.0, true);
    } else {
      t->Goto(t->position() + (t->timeMode == TimeMode::Real ? realDelta : gameDelta), true);
    }
  }
  updating_ = false;
  Compact();
}

void TweenSystem::Compact() {
  tweens_.erase(
      std::remove_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) { return t->killed() || t->nested; }),
      tweens_.end());
}

std::size_t TweenSystem::activeCount() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const TweenPtr& t) {
    return !t->killed() && !t->nested && t->targetAlive();
  }));
}

int TweenSystem::KillTweensOf(const void* target, bool complete) {
  if (target == nullptr) return 0;
  int count = 0;
  // A copy: completing a tween may start others.
  std::vector<TweenPtr> snapshot = tweens_;
  for (const TweenPtr& t : snapshot) {
    // Tested per entry, as a callback of an earlier tween may have killed this one meanwhile.
    if (t->killed() || t->nested || t->link().id() != target) continue;
    // Jumping to the end writes to the target, so a dead target rules it out.
    t->Kill(complete && t->targetAlive());
    ++count;
  }
  if (!updating_) Compact();
  return count;
}

void TweenSystem::KillAll(bool complete) {
  std::vector<TweenPtr> snapshot = tweens_;
  for (const TweenPtr& t : snapshot) {
    // Tweens started by completion callbacks are not in the snapshot and live on.
    if (!t->killed() && !t->nested) t->Kill(complete && t->targetAlive());
  }
  if (!updating_) Compact();
}

void TweenSystem::DropUntied() {
  for (const TweenPtr& t : tweens_) {
    // No copy is needed here: Drop sets a flag and runs no callback that could change the list.
    if (!t->link().tied() && !t->nested) t->Drop();
  }
  if (!updating_) Compact();
}

}  // namespace engine::tween
