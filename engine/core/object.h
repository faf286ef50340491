#pragma once
// Objects: a transform in a hierarchy, an active flag, a name, a tag and components.
//
// Conventions fixed here for the whole game: y up, x right, z forward (left-handed); Euler angles
// in degrees, applied about z, then x, then y, and read back in [0, 360). A parent owns its
// children and an object owns its components; everyone else holds handles.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine::core {

class World;

enum class Space { Self, World };

// Euler angles (degrees, z then x then y) to a rotation and back, angles in [0, 360).
glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& q);

class Object {
 public:
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  World& world() const { return *world_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  // --- hierarchy ---
  Object* parent() const { return parent_; }
  Object& root();
  std::size_t childCount() const { return children_.size(); }
  Object& child(std::size_t index) const { return *children_[index]; }
  // A direct child by name, or a path of names separated by '/'.
  Object* FindChild(std::string_view path) const;
  // Moves the object under `parent` (nullptr: to the top of the scene) as its last child.
  // With keepWorldPose the world position, rotation and scale stay as they were.
  void SetParent(Object* parent, bool keepWorldPose = true);
  std::size_t siblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Object& ancestor) const;

  // --- activity ---
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // --- local transform ---
  const glm::vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const glm::vec3& p);
  const glm::quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const glm::quat& q);
  glm::vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalScale(const glm::vec3& s);

  // --- world transform ---
  glm::vec3 position() const;
  void SetPosition(const glm::vec3& p);
  glm::quat rotation() const;
  void SetRotation(const glm::quat& q);
  glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  void SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
  void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);
  // The world scale, ignoring any skew from rotated non-uniform parents.
  glm::vec3 lossyScale() const;
  const glm::mat4& localToWorld() const;
  glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

  glm::vec3 TransformPoint(const glm::vec3& local) const;
  // Rotation only: a direction keeps its length.
  glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const { return glm::inverse(rotation()) * world; }

  // Moves by `delta`, given in the object's own axes (Space::Self) or in world axes.
  void Translate(const glm::vec3& delta, Space space = Space::Self);
  // Turns by Euler angles about the object's own axes (Space::Self) or the world's.
  void Rotate(const glm::vec3& degrees, Space space = Space::Self);
  // Turns so that forward points at `target`, keeping `worldUp` as near up as it can.
  void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
  // A rotation whose forward is `direction`.
  static glm::quat LookRotation(const glm::vec3& direction, const glm::vec3& up = glm::vec3(0, 1, 0));

  // --- components ---
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  // The first component that is a T. Answers are remembered until the object's components
  // change: the same few types are asked for every frame (a rectangle by each layout, a body by
  // each trigger), and a cast through every component each time added up.
  template <class T>
  T* GetComponent() const {
    const std::type_info* type = &typeid(T);
    for (const Lookup& l : lookups_) {
      if (l.type == type) return static_cast<T*>(l.found);
    }
    T* found = nullptr;
    for (const auto& c : components_) {
      if ((found = dynamic_cast<T*>(c.get())) != nullptr) break;
    }
    if (!destroying_) lookups_.push_back({type, found});
    return found;
  }
  // This object first, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const {
    for (const Object* o = this; o != nullptr; o = o->parent_) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  std::size_t componentCount() const { return components_.size(); }
  Component& component(std::size_t index) const { return *components_[index]; }

  // Destroy() was called; the object still runs until the end of the frame.
  bool isPendingDestroy() const { return pendingDestroy_; }
  // Its tree is being torn down: its components are hearing OnDisable and OnDestroy.
  bool isBeingDestroyed() const { return destroying_; }
  // Survives scene loads.
  bool isPersistent() const { return persistent_; }

  const Lifetime& lifetime() const { return lifetime_; }

 private:
  friend class World;
  friend class Component;
  Object(World& world, std::string name);

  void Attach(std::unique_ptr<Component> component);
  void MarkTransformDirty();
  void RecomputeActive(bool parentActive, std::vector<Component*>& becameActive,
                       std::vector<Component*>& becameInactive);

  World* world_;
  std::string name_;
  std::string tag_;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  struct Lookup {
    const std::type_info* type;
    void* found;  // the T* GetComponent<T> gave, or null
  };
  mutable std::vector<Lookup> lookups_;  // emptied whenever components_ changes
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 localToWorld_{1.0f};
  mutable bool transformDirty_ = true;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingDestroy_ = false;
  bool destroying_ = false;
  bool persistent_ = false;
  Lifetime lifetime_;
};

}  // namespace engine::core
