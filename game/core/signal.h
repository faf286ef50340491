#pragma once
// Signal: how a lower folder tells higher ones that something changed without naming them (the
// gold changed, and the counter on screen and the analytics both react). A listener connects with
// the component that owns it and hears every emission while that component lives; a destroyed
// owner's listener is dropped at the next emission, so nobody disconnects by hand.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace game {

template <class... Args>
class Signal {
 public:
  void Connect(engine::core::Component& owner, std::function<void(Args...)> listener) {
    slots_.push_back({engine::core::Handle<engine::core::Component>(owner), std::move(listener)});
  }

  // Calls the live listeners in the order they connected. One that connects meanwhile hears the
  // next emission.
  void Emit(Args... args) {
    const std::size_t n = slots_.size();
    ++emitting_;
    for (std::size_t i = 0; i < n; ++i) {
      if (!slots_[i].owner) continue;
      // A copy: the listener may connect another and so move the list.
      std::function<void(Args...)> listener = slots_[i].listener;
      listener(args...);
    }
    // Only the outermost emission prunes, so an emission from inside a listener moves nothing
    // under the loop above.
    if (--emitting_ == 0) std::erase_if(slots_, [](const Slot& s) { return !s.owner; });
  }

 private:
  struct Slot {
    engine::core::Handle<engine::core::Component> owner;
    std::function<void(Args...)> listener;
  };
  std::vector<Slot> slots_;
  int emitting_ = 0;
};

}  // namespace game
