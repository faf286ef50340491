#pragma once
// Showing and hiding what a handle still points at: a screen's fields may outlive the objects
// they name, and a handle whose object is gone does nothing.
#include <concepts>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

inline void SetShown(const engine::core::Handle<engine::core::Object>& o, bool on) {
  if (engine::core::Object* obj = o.get()) obj->SetActive(on);
}

template <class T>
requires std::derived_from<T, engine::core::Component>
void SetShown(const engine::core::Handle<T>& c, bool on) {
  if (T* comp = c.get()) comp->object().SetActive(on);
}

}  // namespace game
