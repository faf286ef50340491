#pragma once
// The two ways a class-wide instance is registered when several objects of one class meet (a
// persistent manager and the copy in a later scene, or the screens of two scenes):
//
//   FirstWins:  the first live instance stays; a later one destroys its own object.
//   NewestWins: a new instance destroys the previous one's object and takes its place.
//
// ClassRegistration gives a class its one registration under either rule.
//
// An instance whose object is already being destroyed does not count as live.
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine::core {

template <class T>
class FirstWins {
 public:
  // Returns false when another live instance exists; the newcomer's object is then destroyed.
  bool Register(T& candidate) {
    T* current = Live();
    if (current != nullptr && current != &candidate) {
      candidate.world().Destroy(candidate.object());
      return false;
    }
    instance_ = Handle<T>(candidate);
    return true;
  }
  T* Live() const {
    T* current = instance_.get();
    if (current == nullptr || current->isPendingDestroy() || current->object().isPendingDestroy()) return nullptr;
    return current;
  }
  void Clear() { instance_.reset(); }

 private:
  Handle<T> instance_;
};

template <class T>
class NewestWins {
 public:
  void Register(T& candidate) {
    T* previous = instance_.get();
    if (previous != nullptr && previous != &candidate) previous->world().Destroy(previous->object());
    instance_ = Handle<T>(candidate);
  }
  T* Live() const { return instance_.get(); }
  void Clear() { instance_.reset(); }

 private:
  Handle<T> instance_;
};

// The one registration of class T under a rule above, shared by every instance of T. A class
// derives from it (privately: only the class itself registers and looks up) and calls
// Registration().Register(*this) when created and Registration().Live() to find the instance.
template <class T, template <class> class Rule>
class ClassRegistration {
 protected:
  static Rule<T>& Registration() {
    static Rule<T> registration;
    return registration;
  }
};

}  // namespace engine::core
