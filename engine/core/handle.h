#pragma once
// Handles: the only way game code keeps a reference to an object or component it does not own.
// A handle reads as empty once its target has been destroyed, so a stale reference fails as a
// null check instead of a crash.
#include <memory>

namespace engine::core {

// The token every object and component carries; handles watch it. It is made when first asked
// for: most of a scene's objects and many components are never watched, and each token is an
// allocation of its own, made with the scene and freed with it.
class Lifetime {
 public:
  std::weak_ptr<void> token() const {
    if (!token_) token_ = std::make_shared<char>(0);
    return token_;
  }

 private:
  mutable std::shared_ptr<char> token_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}              // NOLINT: reads naturally as "no target"
  Handle(T* target) : target_(target) {  // NOLINT: taking a handle of a live pointer is the common case
    if (target != nullptr) token_ = target->lifetime().token();
  }
  Handle(T& target) : Handle(&target) {}  // NOLINT

  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}  // NOLINT

  T* get() const { return token_.expired() ? nullptr : target_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool alive() const { return get() != nullptr; }
  void reset() { *this = Handle(); }

  friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
  friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<void> token_;
};

}  // namespace engine::core
