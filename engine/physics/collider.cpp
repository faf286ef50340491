/*
 * Takes a collider in and out of the simulation and passes changed settings on to it. Enabling
 * registers it with the world's PhysicsWorld, which fills in physics_ and state_. While these are
 * null the setters only store their value, and registration reads it later. A new trigger flag or
 * layer registers the collider again; a new centre or size only rebuilds its shape.
 */
#include "engine/physics/collider.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/bullet_objects.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"

namespace engine::physics {

namespace log = engine::platform::log;

Collider::Collider() = default;

// Freed without hooks (the whole world going away): drop out of Bullet without looking around.
Collider::~Collider() {
  if (physics_ != nullptr) physics_->RemoveCollider(*this, true);
}

void Collider::OnEnable() {
  PhysicsWorld* physics = world().Service<PhysicsWorld>();
  if (physics == nullptr) {
    // Logged once per collider, however often it is enabled again.
    if (!reportedNoWorld_) log::Failure("Physics", DebugName() + " was enabled in a world without physics");
    reportedNoWorld_ = true;
    return;
  }
  physics->AddCollider(*this);
}

void Collider::OnDisable() { Leave(); }

void Collider::Leave() {
  // With its scene going, no other shape takes over its body's and nothing around needs waking:
  // they all go too.
  if (physics_ != nullptr) physics_->RemoveCollider(*this, world().isUnloadingScene() && object().isBeingDestroyed());
}

void Collider::SetTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  // Registering again gives a new id, so trigger overlaps still going on are delivered as enters
  // once more.
  if (physics_ != nullptr) physics_->Reregister(*this);
}

void Collider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void Collider::SetLayer(int layer) {
  if (LayerBit(layer) == 0) {
    log::Failure("Physics.SetLayer", fmt::format("{}: layer {} is not in 0..31", DebugName(), layer));
    return;
  }
  if (layer_ == layer) return;
  layer_ = layer;
  if (physics_ != nullptr) physics_->Reregister(*this);
}

void Collider::SetFriction(float friction) {
  // NaN or infinity leaves the old friction in place; a negative value becomes 0.
  if (!std::isfinite(friction)) return;
  friction_ = std::max(0.0f, friction);
  if (state_ == nullptr) return;
  if (state_->object) state_->object->setFriction(friction_);
  if (state_->isBodyShape) physics_->RebuildShape(*this);
}

void Collider::SetBounciness(float bounciness) {
  if (!std::isfinite(bounciness)) return;
  bounciness_ = std::clamp(bounciness, 0.0f, 1.0f);
  if (state_ == nullptr) return;
  if (state_->object) state_->object->setRestitution(bounciness_);
  if (state_->isBodyShape) physics_->RebuildShape(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return state_ != nullptr ? state_->proxy.body : nullptr; }

void Collider::ShapeChanged() {
  if (physics_ != nullptr) physics_->RebuildShape(*this);
}

}  // namespace engine::physics
