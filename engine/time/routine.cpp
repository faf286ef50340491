/*
 * Runs coroutines as routines that belong to a component and wait on frames, time, physics steps
 * or conditions. Start runs a routine at once up to its first wait; Suspend then records in its
 * Entry what it waits for, and a later pass resumes it when Ready agrees. The thread-local
 * `current` links the two, telling a wait which entry it belongs to. Finished entries stay in the
 * list until the pass ends, so stopping a routine in the middle of a pass does not shift the
 * others.
 */
#include "engine/time/routine.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/time/clock.h"

namespace engine::time {

namespace log = engine::platform::log;

struct Routines::Entry {
  std::uint64_t id = 0;
  std::string name;
  core::Handle<core::Component> owner;
  std::uint32_t epoch = 0;
  // The outermost coroutine frame, owned by the entry and destroyed by Finish or with the
  // scheduler.
  Routine::Handle root;
  std::coroutine_handle<> leaf;  // the innermost routine, the one to resume
  detail::WaitKind kind = detail::WaitKind::None;
  double until = 0.0;
  std::function<bool()> predicate;
  std::uint64_t suspendFrame = 0;
  std::uint64_t suspendStep = 0;
  std::uint64_t suspendPass = 0;
  bool running = false;
  // Set by Stop and StopAll; for a routine that is running, Resume acts on it once control comes
  // back.
  bool stopped = false;
  bool finished = false;
  Routines* scheduler = nullptr;
};

namespace {
// The routine being resumed right now (routines may start routines, so this nests).
thread_local Routines::Entry* current = nullptr;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Routine

Routine& Routine::operator=(Routine&& other) noexcept {
  // Without the self check, the frame would be destroyed and its dead handle kept.
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  std::coroutine_handle<> parent = h.promise().continuation;
  // The outermost routine has no parent: control returns to Resume, and the frame stays at its
  // final suspension so that done() and the stored exception can still be read.
  if (!parent) return std::noop_coroutine();
  if (current != nullptr) current->leaf = parent;
  return parent;
}

// Returning the child's handle jumps straight into it. The child keeps its parent as the
// continuation, which FinalAwaiter returns to at the end.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) noexcept {
  handle_.promise().continuation = parent;
  if (current != nullptr) current->leaf = handle_;
  return handle_;
}

void Routine::await_resume() {
  // An exception in an awaited routine surfaces at the parent's co_await. If no routine up the
  // chain catches it, Resume logs it.
  if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

// ---------------------------------------------------------------------------------------------
// Waits

namespace detail {

bool Suspend(std::coroutine_handle<> h, WaitKind kind, double seconds, std::function<bool()> predicate) {
  Routines::Entry* e = current;
  if (e == nullptr) {
    log::Failure("Routine", "a wait was awaited outside a started routine; it does not wait");
    return false;
  }
  e->leaf = h;
  // The kind must be set before NoteSuspend, which picks the clock by it.
  e->kind = kind;
  e->predicate = std::move(predicate);
  e->scheduler->NoteSuspend(*e, seconds);
  return true;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Scheduler

Routines::Routines(const Clock& clock) : clock_(clock) {}

Routines::~Routines() {
  for (auto& e : entries_) {
    if (e->root) e->root.destroy();
  }
}

Routines* Routines::Of(const core::Component& owner) { return owner.world().Service<Routines>(); }

RoutineHandle Routines::Start(core::Component& owner, Routine routine, std::string name) {
  if (!owner.object().activeInHierarchy()) {
    log::Failure("StartRoutine", fmt::format("'{}' not started: {} is not active", name, owner.DebugName()));
    return {};
  }
  // Entries live on the heap, so `e` stays valid when the routine starts others and the list
  // grows.
  auto entry = std::make_unique<Entry>();
  Entry& e = *entry;
  e.id = nextId_++;
  e.name = std::move(name);
  e.owner = core::Handle<core::Component>(owner);
  e.epoch = owner.activationEpoch();
  e.root = routine.Release();
  e.leaf = e.root;
  e.scheduler = this;
  e.suspendPass = passCount_;
  if (!e.root) return {};
  entries_.push_back(std::move(entry));
  // The routine may already be finished when Resume returns; the handle then simply reports as not
  // running.
  RoutineHandle handle{e.id};
  Resume(e);
  return handle;
}

void Routines::Resume(Entry& e) {
  // Saved and restored because a running routine can start another, and the outer one's next wait
  // must land on its own entry.
  Entry* outer = current;
  current = &e;
  e.running = true;
  // A kind of None is never ready, so the old wait cannot fire again.
  e.kind = detail::WaitKind::None;
  e.leaf.resume();
  e.running = false;
  current = outer;
  if (e.root.done()) {
    if (e.root.promise().exception) {
      try {
        std::rethrow_exception(e.root.promise().exception);
      } catch (const std::exception& ex) {
        log::Failure(e.name,
                     fmt::format("{} (in {})", ex.what(), e.owner ? e.owner->DebugName() : "a destroyed owner"));
      } catch (...) {
        log::Failure(e.name, "unknown exception");
      }
    }
    // Covers a routine stopped while it ran. If A starts B and B stops A, A is only marked, since
    // a coroutine that is not suspended may not be destroyed; it ends here at its next wait.
    Finish(e);
  } else if (e.stopped) {
    Finish(e);
  }
}

void Routines::Finish(Entry& e) {
  if (e.finished) return;
  // Marked finished and detached from its root before the frame is destroyed, because destructors
  // of the routine's locals may call Stop or StopAll and must find nothing left to end.
  e.finished = true;
  e.predicate = nullptr;
  if (e.root) {
    Routine::Handle root = e.root;
    e.root = nullptr;
    root.destroy();
  }
  needsCompact_ = true;
}

void Routines::NoteSuspend(Entry& e, double seconds) const {
  e.suspendFrame = clock_.frameCount();
  e.suspendStep = clock_.physicsStepCount();
  e.suspendPass = passCount_;
  // A wait of 0.5 s begun at game time 3.0 is due at 3.5. Kinds that do not count seconds ignore
  // this value.
  e.until = (e.kind == detail::WaitKind::RealSeconds ? clock_.realTime() : clock_.gameTime()) + seconds;
}

void Routines::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (auto& e : entries_) {
    if (e->id != handle.id || e->finished) continue;
    e->stopped = true;
    if (!e->running) Finish(*e);
    return;
  }
}

void Routines::StopAll(const core::Component& owner) {
  for (auto& e : entries_) {
    if (e->finished || e->owner.get() != &owner) continue;
    e->stopped = true;
    if (!e->running) Finish(*e);
  }
}

bool Routines::IsRunning(RoutineHandle handle) const {
  for (const auto& e : entries_) {
    if (e->id == handle.id) return !e->finished && !Dead(*e);
  }
  return false;
}

std::size_t Routines::count() const {
  std::size_t n = 0;
  for (const auto& e : entries_) n += (!e->finished && !Dead(*e)) ? 1 : 0;
  return n;
}

// A changed activation epoch ends the routine even if the owner is active again by the time a pass
// looks. IsRunning and count use this too, so a dead routine stops counting before a pass removes
// it.
bool Routines::Dead(const Entry& e) const {
  const core::Component* owner = e.owner.get();
  return owner == nullptr || owner->activationEpoch() != e.epoch || !owner->object().activeInHierarchy();
}

bool Routines::Ready(const Entry& e) const {
  using detail::WaitKind;
  constexpr double kSlack = 1e-9;
  switch (e.kind) {
    case WaitKind::PhysicsStep:
      return clock_.physicsStepCount() > e.suspendStep;
    case WaitKind::NextFrame:
      return clock_.frameCount() > e.suspendFrame;
    case WaitKind::GameSeconds:
      // The frame test makes even a wait of zero seconds last until the next frame. The slack
      // absorbs rounding in the summed times.
      return clock_.frameCount() > e.suspendFrame && clock_.gameTime() + kSlack >= e.until;
    case WaitKind::RealSeconds:
      return clock_.frameCount() > e.suspendFrame && clock_.realTime() + kSlack >= e.until;
    case WaitKind::Until:
      return clock_.frameCount() > e.suspendFrame && e.predicate && e.predicate();
    case WaitKind::EndOfFrame:
      // passCount_ rises as a pass begins. A wait taken in pass 7 is ready in pass 8, but one
      // taken during pass 8 stores 8 and must wait for a later end of frame.
      return e.suspendPass < passCount_;
    case WaitKind::None:
      return false;
  }
  return false;
}

void Routines::Pass(detail::WaitKind first, detail::WaitKind last) {
  ++passCount_;
  // Routines started during the pass are not visited by it: they already ran to their first wait.
  const std::size_t n = entries_.size();
  // Goes by index because a resumed routine may start others and reallocate the list.
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.finished || e.running) continue;
    // Checked before the kind, so any pass ends the routines of dead owners, whatever they wait
    // for.
    if (Dead(e)) {
      Finish(e);
      continue;
    }
    if (e.kind < first || e.kind > last) continue;
    bool ready = false;
    try {
      ready = Ready(e);
    } catch (const std::exception& ex) {
      log::Failure(e.name, fmt::format("wait condition failed: {} (in {})", ex.what(), e.owner->DebugName()));
      Finish(e);
      continue;
    }
    if (ready) Resume(e);
  }
  Compact();
}

void Routines::ResumePhysicsStep() { Pass(detail::WaitKind::PhysicsStep, detail::WaitKind::PhysicsStep); }
// Selects a range of WaitKind values, so the order of that enum decides which waits this pass
// looks at.
void Routines::ResumeFrame() { Pass(detail::WaitKind::NextFrame, detail::WaitKind::Until); }

void Routines::ResumeEndOfFrame() {
  // EndOfFrame waits taken during this pass belong to the next frame's end: Ready compares
  // against the pass number as it was when the wait began.
  Pass(detail::WaitKind::EndOfFrame, detail::WaitKind::EndOfFrame);
}

// Keeps the order of the remaining entries, so routines go on being visited in the order they
// started.
void Routines::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  std::vector<std::unique_ptr<Entry>> kept;
  kept.reserve(entries_.size());
  for (auto& e : entries_) {
    if (!e->finished) kept.push_back(std::move(e));
  }
  entries_.swap(kept);
}

RoutineHandle StartRoutine(core::Component& owner, Routine routine, std::string name) {
  Routines* routines = Routines::Of(owner);
  if (routines == nullptr) {
    log::Failure("StartRoutine", fmt::format("'{}': {} has no routine scheduler", name, owner.DebugName()));
    return {};
  }
  return routines->Start(owner, std::move(routine), std::move(name));
}

// The owner only leads to the scheduler; the handle alone decides which routine stops.
void StopRoutine(const core::Component& owner, RoutineHandle handle) {
  if (Routines* routines = Routines::Of(owner)) routines->Stop(handle);
}

}  // namespace engine::time
