#pragma once
// A component is the unit of behaviour attached to an object. The world calls its hooks in the
// order written in world.h; a component never calls its own hooks.
#include <cstdint>
#include <string>

#include "engine/core/handle.h"

namespace engine::core {

class Object;
class World;

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *object_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const;

  bool isCreated() const { return created_; }
  bool isStarted() const { return started_; }
  // Destroy() was called; the component still runs until the end of the frame.
  bool isPendingDestroy() const { return pendingDestroy_; }

  // Changes every time the component's object stops being active in the hierarchy. Routines
  // remember it when they start and die when it changes, so re-activation does not revive them.
  std::uint32_t activationEpoch() const { return epoch_; }

  // Lower values get their creation hook first when several components are created together
  // (a scene load or one instantiation): the screen manager registers before the screens that
  // look it up.
  virtual int creationOrder() const { return 0; }

  // "TypeName on 'object name'", for log lines.
  std::string DebugName() const;

  const Lifetime& lifetime() const { return lifetime_; }

 protected:
  // Once, when the object is first active in the hierarchy (for an instantiated tree: inside
  // the instantiating call, after the whole tree is built).
  virtual void OnCreate() {}
  // Each time the component becomes enabled and active.
  virtual void OnEnable() {}
  // Once, before the first physics-step or frame hook, on a later pass than OnCreate.
  virtual void OnStart() {}
  // A component that does not override one of these three is dropped from that hook's list the
  // first time the world calls it, so a frame walks only components with work to do there. An
  // override must therefore not call these base versions.
  virtual void OnPhysicsStep();
  virtual void OnFrame();
  virtual void OnLateFrame();
  virtual void OnDisable() {}
  // Once, when destroyed (only if OnCreate ran).
  virtual void OnDestroy() {}
  // `other` is the collider component that entered one of this object's trigger volumes (or
  // whose trigger this object's collider entered).
  virtual void OnTriggerEnter(Component& other) {}
  virtual void OnAppPause(bool paused) {}
  virtual void OnAppQuit() {}

 private:
  friend class World;
  friend class Object;

  Object* object_ = nullptr;
  Lifetime lifetime_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and its OnDisable has not yet
  bool pendingDestroy_ = false;
  bool queuedForCreate_ = false;
  std::uint32_t epoch_ = 0;
  std::size_t registryIndex_ = SIZE_MAX;
  // Place in the world's list of each per-step or per-frame hook (SIZE_MAX: not listed).
  std::size_t hookIndex_[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
};

}  // namespace engine::core
