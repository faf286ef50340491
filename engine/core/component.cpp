/*
 * Ties a component to the world that runs it: changes to its enabled flag, hooks it leaves
 * unimplemented and its own destruction are all passed on to that world.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/type_name.h"
#include "engine/core/world.h"

namespace engine::core {

Component::~Component() {
  if (object_ != nullptr && registryIndex_ != SIZE_MAX) object_->world().Unregister(*this);
}

World& Component::world() const { return object_->world(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before creation only the flag is stored, and the world is not told of the change.
  if (!created_) return;
  if (enabled) {
    world().EnableComponent(*this);
  } else {
    world().DisableComponent(*this);
  }
}

void Component::OnPhysicsStep() { world().DropHook(*this, World::HookKind::PhysicsStep); }
void Component::OnFrame() { world().DropHook(*this, World::HookKind::Frame); }
void Component::OnLateFrame() { world().DropHook(*this, World::HookKind::LateFrame); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

// Component is polymorphic, so typeid gives the derived class. The component must already be
// attached to an object.
std::string Component::DebugName() const { return ShortTypeName(typeid(*this)) + " on '" + object_->name() + "'"; }

}  // namespace engine::core
