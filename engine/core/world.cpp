/*
 * Owns the object tree and takes components through creation, enabling, start, stage hooks,
 * disabling and destruction. An attached component is created at once if its object is active, or
 * queued while a batch is open; enabling then queues it for RunStarts, and stages skip whatever
 * has not started. Destroy only queues: EndFrame does the destroying, completes a due scene load
 * and compacts the lists last. The stage walks go by index over lists whose dead entries are
 * nulled in place, so hooks can add and remove components during a walk.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <atomic>

#include "engine/platform/log.h"

namespace engine::core {

namespace log = engine::platform::log;

// Numbers count up from 0 and are never handed out twice; the atomic counter keeps that true when
// several threads ask at once.
int detail::NewServiceSlot() {
  static std::atomic<int> next{0};
  return next.fetch_add(1);
}

World::World() = default;

World::~World() { Teardown(); }

void World::Teardown() {
  // Roots one at a time, last first, so that a destructor that reaches into the world finds the
  // rest of it intact.
  while (!roots_.empty()) {
    std::unique_ptr<Object> last = std::move(roots_.back());
    // The slot goes before the object dies, so nothing its destructor looks up can reach it
    // through roots_.
    roots_.pop_back();
    last.reset();
  }
  pendingStart_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
}

// ---------------------------------------------------------------------------------------------
// Objects

Object& World::CreateObject(std::string name, Object* parent) {
  // Object's constructor is private and World is its friend, which std::make_unique is not.
  auto owned = std::unique_ptr<Object>(new Object(*this, std::move(name)));
  Object& obj = *owned;
  if (parent != nullptr) {
    obj.parent_ = parent;
    // A new object is active in itself, so its state in the hierarchy is simply its parent's.
    obj.activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(owned));
  } else {
    AddRoot(std::move(owned));
  }
  return obj;
}

// The batch holds back creation hooks until the builder has finished the whole tree. If the
// builder throws a std::exception, what it built so far stays and is still created, and the root
// is returned all the same.
Object& World::Instantiate(const Template& tmpl, Object* parent) {
  BeginBatch();
  Object& root = CreateObject(tmpl.name, parent);
  try {
    if (tmpl.build) tmpl.build(root);
  } catch (const std::exception& e) {
    log::Failure("Instantiate", fmt::format("template '{}': {}", tmpl.name, e.what()));
  }
  EndBatch();
  return root;
}

Object& World::Instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation, Object* parent) {
  // Place the root before its creation hooks run, as they may read their own pose.
  BeginBatch();
  // This call opens a batch inside ours: from depth 0 the count goes 1, 2, 1, so its EndBatch
  // flushes nothing and the hooks wait for the one below.
  Object& root = Instantiate(tmpl, parent);
  root.SetPositionAndRotation(position, rotation);
  EndBatch();
  return root;
}

void World::AddRoot(std::unique_ptr<Object> object) {
  object->parent_ = nullptr;
  roots_.push_back(std::move(object));
}

// Hands ownership to the caller, who must store the object again or let it die. The remaining
// siblings keep their order.
std::unique_ptr<Object> World::DetachFromParent(Object& object) {
  auto& list = object.parent_ != nullptr ? object.parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &object) {
      std::unique_ptr<Object> owned = std::move(*it);
      list.erase(it);
      object.parent_ = nullptr;
      return owned;
    }
  }
  return nullptr;
}

// Depth first, parents before children, inactive objects included. Pushing in reverse makes the
// first sibling pop first: with roots A (children B, C) and D, the visit order is A, B, C, D.
Object* World::FindObject(std::string_view name) const {
  std::vector<const Object*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    const Object* o = stack.back();
    stack.pop_back();
    if (o->name_ == name) return const_cast<Object*>(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

void World::MarkPersistent(Object& object) {
  // A scene load checks the flag on roots only, so the object has to become one; its world pose is
  // kept.
  if (object.parent_ != nullptr) object.SetParent(nullptr, true);
  object.persistent_ = true;
}

// ---------------------------------------------------------------------------------------------
// Component life

void World::OnComponentAttached(Component& c) {
  if (batchDepth_ > 0) {
    c.queuedForCreate_ = true;
    pendingCreate_.push_back(&c);
    return;
  }
  // On an inactive object nothing happens yet; ApplyActivation creates the component when the
  // object first becomes active.
  if (c.object_->activeInHierarchy_) CreateComponent(c);
}

void World::CreateComponent(Component& c) {
  // Not on an object being destroyed: it would miss the hooks that undo its creation.
  if (c.created_ || c.object_->destroying_) return;
  // Set before OnCreate runs, so that an activation change made inside the hook cannot create the
  // component a second time.
  c.created_ = true;
  c.queuedForCreate_ = false;
  c.registryIndex_ = live_.size();
  live_.push_back(&c);
  ++liveCount_;
  // Every component starts in all three hook lists; DropHook takes it out of one.
  for (int k = 0; k < 3; ++k) {
    c.hookIndex_[k] = hookLists_[k].size();
    hookLists_[k].push_back(&c);
  }
  // OnCreate may destroy its own component, so c is not touched again unless the handle still
  // holds.
  Handle<Component> alive(c);
  Guard(c, "OnCreate", [&] { c.OnCreate(); });
  if (alive && c.isActiveAndEnabled()) EnableComponent(c);
}

void World::EnableComponent(Component& c) {
  // enableCalled_ pairs the hooks: OnEnable does not repeat without an OnDisable between, and
  // OnDisable never comes without an earlier OnEnable.
  if (c.enableCalled_ || !c.isActiveAndEnabled() || c.object_->destroying_) return;
  c.enableCalled_ = true;
  Guard(c, "OnEnable", [&] { c.OnEnable(); });
  // Switching off and on before the start queues the component twice; RunStarts skips the second
  // entry because started_ is set by then.
  if (!c.started_) pendingStart_.emplace_back(c);
}

void World::DisableComponent(Component& c) {
  if (!c.enableCalled_) return;
  c.enableCalled_ = false;
  Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

// Updates the flags of the whole subtree before any hook runs, and then acts only on components
// whose object really changed. A child switched off in itself stays inactive when its parent is
// switched on, so it hears nothing.
void World::ApplyActivation(Object& object) {
  const bool parentActive = object.parent_ == nullptr || object.parent_->activeInHierarchy_;
  std::vector<Component*> on;
  std::vector<Component*> off;
  object.RecomputeActive(parentActive, on, off);
  for (Component* c : off) {
    ++c->epoch_;  // routines of this component die
    DisableComponent(*c);
  }
  // Inside a batch, components not yet created wait for EndBatch to be created in order with the
  // rest; those already created are enabled right away.
  if (batchDepth_ > 0) {
    for (Component* c : on) {
      if (!c->created_ && !c->queuedForCreate_) {
        c->queuedForCreate_ = true;
        pendingCreate_.push_back(c);
      } else if (c->created_) {
        EnableComponent(*c);
      }
    }
    return;
  }
  std::vector<Handle<Component>> handles(on.begin(), on.end());
  for (auto& h : handles) {
    Component* c = h.get();
    // An earlier hook in this loop may have destroyed this component or switched its object off
    // again.
    if (c == nullptr || !c->object_->activeInHierarchy_) continue;
    if (!c->created_) {
      CreateComponent(*c);
    } else {
      EnableComponent(*c);
    }
  }
}

void World::EndBatch() {
  if (--batchDepth_ > 0) return;
  // Swap out so that instantiations made by these creation hooks flush their own batch.
  std::vector<Component*> batch;
  batch.swap(pendingCreate_);
  // Lower creationOrder goes first and ties keep their queue order: A, B, C with orders 0, -10, 0
  // are created as B, A, C. Sorting raw pointers works because no hook has run since the swap;
  // from there on handles are needed.
  std::stable_sort(batch.begin(), batch.end(),
                   [](Component* a, Component* b) { return a->creationOrder() < b->creationOrder(); });
  std::vector<Handle<Component>> handles(batch.begin(), batch.end());
  for (auto& h : handles) {
    Component* c = h.get();
    if (c == nullptr) continue;
    // Cleared for inactive objects too, so that a later activation can queue or create the
    // component.
    c->queuedForCreate_ = false;
    if (c->object_->activeInHierarchy_) CreateComponent(*c);
  }
}

// Nulls the live_ slot instead of erasing it, since erasing would shift entries under a stage walk
// and spoil the indices stored in other components. Setting the index to SIZE_MAX makes a repeated
// call harmless.
void World::Unregister(Component& c) {
  if (c.registryIndex_ < live_.size() && live_[c.registryIndex_] == &c) {
    live_[c.registryIndex_] = nullptr;
    --liveCount_;
  }
  c.registryIndex_ = SIZE_MAX;
  for (int k = 0; k < 3; ++k) DropHook(c, static_cast<HookKind>(k));
  if (c.queuedForCreate_) {
    std::replace(pendingCreate_.begin(), pendingCreate_.end(), &c, static_cast<Component*>(nullptr));
    pendingCreate_.erase(std::remove(pendingCreate_.begin(), pendingCreate_.end(), nullptr), pendingCreate_.end());
  }
}

void World::DropHook(Component& c, HookKind hook) {
  const auto k = static_cast<std::size_t>(hook);
  std::vector<Component*>& list = hookLists_[k];
  if (c.hookIndex_[k] < list.size() && list[c.hookIndex_[k]] == &c) {
    list[c.hookIndex_[k]] = nullptr;
    hookListsHaveGaps_ = true;
  }
  c.hookIndex_[k] = SIZE_MAX;
}

// Closes the gaps in place and keeps the order: [A, null, C] becomes [A, C], and C's stored index
// goes from 2 to 1. It moves entries, so it must not run during a stage walk; EndFrame calls it
// after the destroying and loading.
void World::CompactRegistry() {
  if (hookListsHaveGaps_) {
    hookListsHaveGaps_ = false;
    for (std::size_t k = 0; k < 3; ++k) {
      std::size_t out = 0;
      for (Component* c : hookLists_[k]) {
        if (c == nullptr) continue;
        c->hookIndex_[k] = out;
        hookLists_[k][out++] = c;
      }
      hookLists_[k].resize(out);
    }
  }
  if (liveCount_ == live_.size()) return;
  std::size_t out = 0;
  for (Component* c : live_) {
    if (c == nullptr) continue;
    c->registryIndex_ = out;
    live_[out++] = c;
  }
  live_.resize(out);
}

// ---------------------------------------------------------------------------------------------
// Destroy

void World::Destroy(Object& object) {
  // Repeated requests are dropped, so an object is queued at most once.
  if (object.pendingDestroy_ || object.destroying_) return;
  object.pendingDestroy_ = true;
  destroyObjects_.emplace_back(object);
}

void World::Destroy(Component& component) {
  if (component.pendingDestroy_) return;
  component.pendingDestroy_ = true;
  destroyComponents_.emplace_back(component);
}

void World::DestroyTree(Object& object) {
  // Every component below hears OnDisable before any hears OnDestroy, parents before children.
  // Only created components hear either: one that is not will never be (CreateComponent), and a
  // scene holds many that never were (pools, skins not worn, inactive parts).
  std::vector<Handle<Component>> comps;
  std::vector<Object*> stack{&object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    // Marked across the whole tree before any hook runs; from here CreateComponent,
    // EnableComponent and Destroy(Object&) refuse these objects.
    o->destroying_ = true;
    for (auto& c : o->components_) {
      if (c->created_) comps.emplace_back(*c);
    }
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (auto& h : comps) {
    if (Component* c = h.get()) {
      ++c->epoch_;
      DisableComponent(*c);
    }
  }
  for (auto& h : comps) {
    if (Component* c = h.get(); c != nullptr && c->created_) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
  }
}

void World::DestroyNow(Object& object) {
  if (object.destroying_) return;
  Handle<Object> alive(object);
  DestroyTree(object);
  // A hook may have destroyed an ancestor, and this object with it.
  if (!alive) return;
  std::unique_ptr<Object> owned = DetachFromParent(object);
  owned.reset();  // destructors end every handle of the tree
}

void World::DestroyNow(Component& component) {
  Handle<Component> alive(component);
  ++component.epoch_;
  DisableComponent(component);
  if (alive && component.created_) Guard(component, "OnDestroy", [&] { component.OnDestroy(); });
  if (!alive) return;
  auto& list = component.object_->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == &component) {
      std::unique_ptr<Component> owned = std::move(*it);
      list.erase(it);
      // A remembered GetComponent answer may point at this component, so the answers go before it
      // dies at the end of this block.
      component.object_->lookups_.clear();
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Scenes

bool World::LoadSceneNow(const std::string& name) {
  // Looked up before anything is torn down, so an unknown name leaves the current scene untouched.
  // The pointer stays good if hooks register more scenes, as std::map does not move its entries.
  const SceneBuilder* builder = scenes_.Find(name);
  if (builder == nullptr) {
    log::Failure("LoadScene", fmt::format("no scene named '{}'; staying in '{}'", name, currentScene_));
    return false;
  }
  // The old scene goes first, hooks and all; persistent roots stay.
  std::vector<Handle<Object>> doomed;
  for (auto& r : roots_) {
    if (!r->persistent_) doomed.emplace_back(*r);
  }
  unloading_ = true;
  for (auto& h : doomed) {
    if (Object* o = h.get()) DestroyNow(*o);
  }
  unloading_ = false;
  // Called once the old objects are gone but before currentScene_ changes, so listeners still see
  // the old name.
  for (auto& listener : unloadListeners_) listener();
  currentScene_ = name;
  BeginBatch();
  try {
    (*builder)(*this);
  } catch (const std::exception& e) {
    log::Failure("LoadScene", fmt::format("building '{}': {}", name, e.what()));
  }
  EndBatch();
  // Creation hooks have run by now, but OnStart waits for RunStarts. A builder that threw still
  // counts as loaded.
  for (auto& listener : loadListeners_) listener(name);
  return true;
}

bool World::LoadScene(const std::string& name) {
  if (LoadSceneAsync(name) == nullptr) return false;
  pendingLoadFrame_ = frameIndex_;  // this frame's end, not the next one's
  return true;
}

std::shared_ptr<const PendingLoad> World::LoadSceneAsync(const std::string& name) {
  if (!scenes_.Has(name)) {
    log::Failure("LoadScene", fmt::format("no scene named '{}'; staying in '{}'", name, currentScene_));
    return nullptr;
  }
  // The replaced request is marked done as well as cancelled, so code waiting on isDone does not
  // wait forever.
  if (pendingLoad_ != nullptr) pendingLoad_->cancelled = pendingLoad_->isDone = true;
  pendingLoad_ = std::make_shared<PendingLoad>();
  pendingLoad_->scene = name;
  // Requested in frame 7, the load is due at 8: the end of frame 7 passes it over and the end of
  // frame 8 runs it. LoadScene sets 7 instead.
  pendingLoadFrame_ = frameIndex_ + 1;
  return pendingLoad_;
}

void World::CompletePendingLoad() {
  if (pendingLoad_ == nullptr || frameIndex_ < pendingLoadFrame_) return;
  // Taken out first, so that a hook of the new scene can request another load without it being
  // lost; that one waits for a later EndFrame.
  std::shared_ptr<PendingLoad> load = std::move(pendingLoad_);
  pendingLoad_ = nullptr;
  load->progress = 1.0f;
  LoadSceneNow(load->scene);
  load->isDone = true;
}

// ---------------------------------------------------------------------------------------------
// Stages

void World::ReportFailure(Component& component, const char* hook, const char* what) {
  log::Failure(hook, fmt::format("{} (in {})", what, component.DebugName()));
}

template <class Hook>
void World::RunStage(Hook hook) {
  // Components created during the stage are appended; they are not started yet and are skipped.
  const std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Indexed afresh each time because a hook may append to live_ and move its storage.
    Component* c = live_[i];
    if (c == nullptr || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
    hook(*c);
  }
}

template <class Call>
void World::RunHookStage(HookKind hook, Call call) {
  // As RunStage, over that hook's list: the same components in the same order, less those
  // without the hook.
  const std::vector<Component*>& list = hookLists_[static_cast<std::size_t>(hook)];
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c == nullptr || !c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_) continue;
    call(*c);
  }
}

void World::RunStarts() {
  // Starting may instantiate objects whose components must start in this same pass.
  for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
    std::vector<Handle<Component>> batch;
    batch.swap(pendingStart_);
    for (auto& h : batch) {
      Component* c = h.get();
      // A component that is off now leaves the queue; EnableComponent puts it back when it is
      // switched on again.
      if (c == nullptr || c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      Guard(*c, "OnStart", [&] { c->OnStart(); });
    }
  }
}

void World::RunPhysicsStep() {
  RunHookStage(HookKind::PhysicsStep, [this](Component& c) { Guard(c, "OnPhysicsStep", [&] { c.OnPhysicsStep(); }); });
}

void World::RunFrame() {
  RunHookStage(HookKind::Frame, [this](Component& c) { Guard(c, "OnFrame", [&] { c.OnFrame(); }); });
}

void World::RunLateFrame() {
  RunHookStage(HookKind::LateFrame, [this](Component& c) { Guard(c, "OnLateFrame", [&] { c.OnLateFrame(); }); });
}

void World::EndFrame() {
  // Destroy hooks may destroy more; keep going until nothing is left.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Handle<Component>> comps;
    // Swapped out so that hooks can queue more without disturbing this loop; the outer loop picks
    // those up.
    comps.swap(destroyComponents_);
    for (auto& h : comps) {
      if (Component* c = h.get()) DestroyNow(*c);
    }
    std::vector<Handle<Object>> objs;
    objs.swap(destroyObjects_);
    for (auto& h : objs) {
      if (Object* o = h.get()) DestroyNow(*o);
    }
  }
  // The load comes before compaction, which then also closes the gaps left by the old scene, and
  // before the frame count moves, which the due check reads.
  CompletePendingLoad();
  CompactRegistry();
  ++frameIndex_;
}

void World::BroadcastAppPause(bool paused) {
  // Goes over live_ and not a hook list, so components that dropped all three frame hooks are
  // still told.
  RunStage([&](Component& c) { Guard(c, "OnAppPause", [&] { c.OnAppPause(paused); }); });
}

void World::BroadcastAppQuit() {
  RunStage([&](Component& c) { Guard(c, "OnAppQuit", [&] { c.OnAppQuit(); }); });
}

void World::SendTriggerEnter(Object& target, Component& other) {
  if (!target.activeInHierarchy_) return;
  std::vector<Handle<Component>> comps;
  // Copied to handles because a hook may add or destroy components of the target. Started is not
  // required, only created and enabled, and once `other` is gone the rest hear nothing.
  for (auto& c : target.components_) comps.emplace_back(*c);
  Handle<Component> otherAlive(other);
  for (auto& h : comps) {
    Component* c = h.get();
    if (c == nullptr || !c->created_ || !c->isActiveAndEnabled() || !otherAlive) continue;
    Guard(*c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
  }
}

}  // namespace engine::core
