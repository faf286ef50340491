#pragma once
// Singleton<T>: base of the persistent managers. The first live instance registers itself as
// `ins`; a later duplicate destroys its own object and stops. Reading `ins` with no live
// instance logs "Lỗi null  'T' " and yields null.
//
// Derived classes that override OnCreate call Singleton<T>::OnCreate() first and return at once
// when isDuplicate() is set.
#include <fmt/format.h>

#include "engine/core/component.h"
#include "engine/core/registration.h"
#include "engine/core/type_name.h"
#include "engine/platform/log.h"

namespace game {

template <class T>
class Singleton : public engine::core::Component, private engine::core::ClassRegistration<T, engine::core::FirstWins> {
  using Registered = engine::core::ClassRegistration<T, engine::core::FirstWins>;

 public:
  static T* ins() {
    T* live = Registered::Registration().Live();
    if (live == nullptr) engine::platform::log::Error(fmt::format("Lỗi null  '{}' ", engine::core::ShortTypeName<T>()));
    return live;
  }
  // True while a live instance exists; asks without the error line.
  static bool exists() { return Registered::Registration().Live() != nullptr; }
  // The live instance or null, without the error line: for code that runs with or without it.
  static T* existing() { return Registered::Registration().Live(); }

  bool isDuplicate() const { return isDuplicate_; }

 protected:
  void OnCreate() override { isDuplicate_ = !Registered::Registration().Register(static_cast<T&>(*this)); }

 private:
  bool isDuplicate_ = false;
};

}  // namespace game
