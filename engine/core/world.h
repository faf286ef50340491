#pragma once
// The world holds the objects of the current scene and the persistent ones, and calls the
// components' hooks. The frame order itself is driven by engine/runtime (frame_loop.h); the world
// offers one call per stage:
//
//   RunStarts()        first-frame hooks of components created since the last pass
//   RunPhysicsStep()   every-physics-step hooks (after RunStarts)
//   RunFrame()         every-frame hooks (after RunStarts)
//   RunLateFrame()     late hooks (cameras)
//   EndFrame()         deferred destroys, then a pending scene load
//
// Hooks of one stage run in the order the components were created. A component created during a
// stage first runs in that stage on a later pass, after its OnStart. An exception thrown by a
// hook is caught there and logged with the component's and object's names; the stage goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine::core {

namespace detail {
// Each service type's place in a world's table of services, the same in every world, handed out
// on the type's first use: a look-up is an index, not a hash of the type's name.
int NewServiceSlot();
template <class T>
std::size_t ServiceSlot() {
  static const int slot = NewServiceSlot();
  return static_cast<std::size_t>(slot);
}
}  // namespace detail

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- objects ---
  Object& CreateObject(std::string name = "Object", Object* parent = nullptr);
  Object& Instantiate(const Template& tmpl, Object* parent = nullptr);
  Object& Instantiate(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation,
                      Object* parent = nullptr);
  // Destroyed at the end of the frame; until then it runs as usual and reads as pending.
  void Destroy(Object& object);
  void Destroy(Component& component);
  // Destroyed now, hooks included. Not for an object whose hook is running right now.
  void DestroyNow(Object& object);
  void DestroyNow(Component& component);
  // Keeps the object (moved to the top of the hierarchy) through scene loads.
  void MarkPersistent(Object& object);

  std::size_t rootCount() const { return roots_.size(); }
  Object& root(std::size_t index) const { return *roots_[index]; }
  // The first object with that name, searched depth first from the roots, inactive ones too.
  Object* FindObject(std::string_view name) const;
  template <class T>
  T* FindComponent(bool includeInactive = false) const {
    for (const auto& r : roots_) {
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  std::size_t liveComponentCount() const { return liveCount_; }

  // --- scenes ---
  SceneRegistry& scenes() { return scenes_; }
  const std::string& currentScene() const { return currentScene_; }
  // Loads now: the old scene's objects are destroyed and the new scene is built before this
  // returns. For start-up and tests; game code uses LoadScene or LoadSceneAsync.
  bool LoadSceneNow(const std::string& name);
  // Loads at the end of the current frame. Unknown names are logged and change nothing.
  bool LoadScene(const std::string& name);
  // Loads at the end of the next frame; the handle reads not done until then.
  std::shared_ptr<const PendingLoad> LoadSceneAsync(const std::string& name);
  bool isLoadPending() const { return pendingLoad_ != nullptr; }
  // The previous scene's objects are being destroyed for a load: everything they leave behind in
  // the systems goes with them, so what a system does to keep the rest in order can be skipped.
  bool isUnloadingScene() const { return unloading_; }
  // Called after a scene's objects were destroyed and before the next one is built, and after
  // it was built; for systems that keep per-scene state (fog, physics worlds, tweens).
  void OnSceneUnloaded(std::function<void()> listener) { unloadListeners_.push_back(std::move(listener)); }
  void OnSceneLoaded(std::function<void(const std::string&)> listener) {
    loadListeners_.push_back(std::move(listener));
  }

  // --- stages, called by the frame loop ---
  void RunStarts();
  void RunPhysicsStep();
  void RunFrame();
  void RunLateFrame();
  void EndFrame();
  void BroadcastAppPause(bool paused);
  void BroadcastAppQuit();
  // Delivers a trigger enter to every active, enabled component of `target`.
  void SendTriggerEnter(Object& target, Component& other);
  std::uint64_t frameIndex() const { return frameIndex_; }

  // --- services: per-world singletons (clock, routines, physics) that components look up ---
  template <class T>
  void Provide(T* service) {
    const std::size_t slot = detail::ServiceSlot<std::remove_cv_t<T>>();
    if (slot >= services_.size()) services_.resize(slot + 1, nullptr);
    services_[slot] = const_cast<std::remove_cv_t<T>*>(service);
  }
  template <class T>
  T* Service() const {
    const std::size_t slot = detail::ServiceSlot<std::remove_cv_t<T>>();
    return slot < services_.size() ? static_cast<T*>(services_[slot]) : nullptr;
  }

  // Runs a hook with failures caught and logged; used by the systems that call into components.
  template <class F>
  void Guard(Component& component, const char* hook, F&& f);

  // Frees every object now, without hooks: the end of the run, not a scene change. The owner of
  // the world calls it while the systems that components may hold on to still exist.
  void Teardown();

  // Creation hooks of components added while a batch is open wait for the batch to close.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

 private:
  friend class Object;
  friend class Component;

  void AddRoot(std::unique_ptr<Object> object);
  std::unique_ptr<Object> DetachFromParent(Object& object);
  void OnComponentAttached(Component& c);
  void CreateComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void ApplyActivation(Object& object);
  void Unregister(Component& c);
  void CompactRegistry();
  void DestroyTree(Object& object);
  void CompletePendingLoad();
  void ReportFailure(Component& component, const char* hook, const char* what);
  template <class Hook>
  void RunStage(Hook hook);
  // The hooks a frame calls on every component that has them, each with its own list.
  enum class HookKind { PhysicsStep, Frame, LateFrame };
  template <class Call>
  void RunHookStage(HookKind hook, Call call);
  // A component's base hook ran: it has none of its own there, and leaves that list.
  void DropHook(Component& c, HookKind hook);

  std::vector<std::unique_ptr<Object>> roots_;
  // Every created component, in creation order; destroyed ones leave null until compaction.
  std::vector<Component*> live_;
  std::size_t liveCount_ = 0;
  // The same order, per hook, without the components found to have no such hook (and null
  // where one left, until compaction).
  std::vector<Component*> hookLists_[3];
  bool hookListsHaveGaps_ = false;
  std::vector<Handle<Component>> pendingStart_;
  std::vector<Component*> pendingCreate_;
  std::vector<Handle<Object>> destroyObjects_;
  std::vector<Handle<Component>> destroyComponents_;
  int batchDepth_ = 0;
  bool unloading_ = false;
  std::uint64_t frameIndex_ = 0;

  SceneRegistry scenes_;
  std::string currentScene_;
  std::shared_ptr<PendingLoad> pendingLoad_;
  std::uint64_t pendingLoadFrame_ = 0;
  std::vector<std::function<void()>> unloadListeners_;
  std::vector<std::function<void(const std::string&)>> loadListeners_;
  std::vector<void*> services_;  // by detail::ServiceSlot
};

template <class F>
void World::Guard(Component& component, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    ReportFailure(component, hook, e.what());
  } catch (...) {
    ReportFailure(component, hook, "unknown exception");
  }
}

}  // namespace engine::core
