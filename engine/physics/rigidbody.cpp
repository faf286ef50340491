/*
 * Keeps the settings and motion of one body and passes them to its Bullet counterpart while state_
 * exists. Setters store their value first and then run ApplySettings, which does nothing without
 * state_, so a body can be configured before it joins a world. Velocities set in that time wait in
 * the pending fields, whereas forces are dropped. PhysicsWorld does the joining and leaving; this
 * code calls it from the enable and disable hooks and when a change needs the pairs filtered
 * again.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/bullet_objects.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/log.h"
#include "engine/time/clock.h"

namespace engine::physics {

namespace log = engine::platform::log;
using detail::ToBt;
using detail::ToGlm;

namespace {
// False for infinities as well as NaN; one such component would spread through the solver into the
// body's pose.
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Rigidbody::Rigidbody() = default;

// A body still joined here is being freed without its disable hook, hence the quiet removal; its
// motion is not saved.
Rigidbody::~Rigidbody() {
  if (physics_ != nullptr) physics_->RemoveBody(*this, true);
}

// Without a world the body just stays out, reported once per component. A PhysicsWorld created
// later takes in bodies that are already enabled.
void Rigidbody::OnEnable() {
  PhysicsWorld* physics = world().Service<PhysicsWorld>();
  if (physics == nullptr) {
    if (!reportedNoWorld_) log::Failure("Physics", DebugName() + " was enabled in a world without physics");
    reportedNoWorld_ = true;
    return;
  }
  physics->AddBody(*this);
}

void Rigidbody::OnDisable() { Leave(); }

// Velocities are read before RemoveBody, while the Bullet body still holds them. A body that never
// joined returns early, so its pending values are not overwritten.
void Rigidbody::Leave() {
  if (physics_ == nullptr) return;
  // Keep the motion for when it comes back.
  pendingVelocity_ = velocity();
  pendingAngular_ = angularVelocity();
  // A scene going away takes every body and collider with it: handing this body's colliders on to
  // the next body up would only be undone as each of them leaves in turn.
  physics_->RemoveBody(*this, world().isUnloadingScene() && object().isBeingDestroyed());
}

// Pushes every stored setting at once, so any setter that calls it also wakes a dynamic body.
// `resetMotion` matters only for kinematic bodies.
void Rigidbody::ApplySettings(bool resetMotion) {
  if (state_ == nullptr) return;
  btRigidBody& rb = *state_->body;
  btCollisionShape* shape = rb.getCollisionShape();
  if (kinematic_) {
    // setMassProps marks a massless body static; the kinematic flag must come after it.
    rb.setMassProps(0.0f, btVector3(0, 0, 0));
    rb.setCollisionFlags((rb.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                         btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body must not fall asleep, or Bullet would stop following its moves.
    rb.forceActivationState(DISABLE_DEACTIVATION);
    if (resetMotion) {
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
    }
  } else {
    rb.setCollisionFlags(rb.getCollisionFlags() &
                         ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
    btVector3 inertia(0, 0, 0);
    // Bullet's empty shape has no inertia to calculate. The zero vector left in place gives zero
    // inverse inertia, so such a body does not turn.
    if (shape != nullptr && shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE)
      shape->calculateLocalInertia(mass_, inertia);
    rb.setMassProps(mass_, inertia);
    // setMassProps changes only the local inertia; the world-space tensor has to be rebuilt from
    // it.
    rb.updateInertiaTensor();
    // activate() cannot leave DISABLE_DEACTIVATION, so a body that was kinematic would never sleep
    // again without this forced change.
    if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    rb.activate(true);
  }
  const btVector3 g = physics_ != nullptr ? ToBt(physics_->gravity()) : btVector3(0, 0, 0);
  if (useGravity_) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(g);
  } else {
    // Bullet gives a body the world's gravity when it is added, unless this flag is set; zeroing
    // the gravity alone would not last.
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  rb.setAngularFactor(btVector3(freeze_.x ? 0.0f : 1.0f, freeze_.y ? 0.0f : 1.0f, freeze_.z ? 0.0f : 1.0f));
  rb.setDamping(BulletDamping(drag_), BulletDamping(angularDrag_));
  state_->proxy.dynamic = !kinematic_;
}

// Drag d per second slows a body by 1 / (1 + d * step) each physics step. Bullet instead keeps
// (1 - damping) ^ step of the speed and clamps damping to [0, 1], so the per-second figure is
// turned into the damping that gives the same per-step factor.
float Rigidbody::BulletDamping(float dragPerSecond) {
  // Example with a step of 0.02 s and drag 1: the per-step factor is 1 / 1.02 = 0.980, its 50th
  // power is 0.372, and the damping is 0.628. Bullet then keeps 0.372 ^ 0.02 = 0.980 per step.
  if (dragPerSecond <= 0.0f) return 0.0f;
  const double step = time::Clock::kFixedStep;
  const double keep = std::pow(1.0 / (1.0 + dragPerSecond * step), 1.0 / step);
  return static_cast<float>(std::clamp(1.0 - keep, 0.0, 1.0));
}

void Rigidbody::SetMass(float mass) {
  // The negated comparison also refuses NaN, for which `mass <= 0` would be false.
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    log::Failure("Rigidbody.SetMass", fmt::format("{}: mass {} refused", object().name(), mass));
    return;
  }
  mass_ = mass;
  ApplySettings(false);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  // The pair filter reads whether a body is dynamic: re-enter the world to be filtered again.
  if (physics_ != nullptr) physics_->RefreshBody(*this);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  ApplySettings(false);
}

void Rigidbody::SetFreezeRotation(glm::bvec3 axes) {
  freeze_ = axes;
  ApplySettings(false);
  if (state_ != nullptr) {
    // Spin already under way about a frozen axis stops too.
    btRigidBody& rb = *state_->body;
    btVector3 w = rb.getAngularVelocity();
    // The angular factor scales only later torques, so the present spin is masked by hand: (1, 2,
    // 3) with x and z frozen becomes (0, 2, 0).
    rb.setAngularVelocity(w * rb.getAngularFactor());
  }
}

void Rigidbody::SetDrag(float drag) {
  if (!std::isfinite(drag)) return;
  drag_ = std::max(drag, 0.0f);
  ApplySettings(false);
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!std::isfinite(drag)) return;
  angularDrag_ = std::max(drag, 0.0f);
  ApplySettings(false);
}

glm::vec3 Rigidbody::velocity() const {
  return state_ != nullptr ? ToGlm(state_->body->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!Finite(v)) {
    log::Failure("Rigidbody.SetVelocity", object().name() + ": velocity is not a number");
    return;
  }
  if (state_ == nullptr) {
    pendingVelocity_ = v;
    return;
  }
  // A joined kinematic body ignores the call, since its velocity comes from how its object moves.
  if (kinematic_) return;
  state_->body->setLinearVelocity(ToBt(v));
  // Bullet does not move a sleeping body, whatever its velocity.
  state_->body->activate();
}

glm::vec3 Rigidbody::angularVelocity() const {
  return state_ != nullptr ? ToGlm(state_->body->getAngularVelocity()) : pendingAngular_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!Finite(w)) {
    log::Failure("Rigidbody.SetAngularVelocity", object().name() + ": angular velocity is not a number");
    return;
  }
  if (state_ == nullptr) {
    pendingAngular_ = w;
    return;
  }
  if (kinematic_) return;
  // Setting the velocity directly bypasses the angular factor, so frozen axes are masked here.
  state_->body->setAngularVelocity(ToBt(w) * state_->body->getAngularFactor());
  state_->body->activate();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (state_ == nullptr || kinematic_) return;
  if (!Finite(force)) {
    log::Failure("Rigidbody.AddForce", object().name() + ": force is not a number");
    return;
  }
  btRigidBody& rb = *state_->body;
  const btVector3 f = ToBt(force);
  // With mass 2 and an input of 10, Force accelerates by 5 and Acceleration by 10 over the next
  // step, while Impulse changes the velocity by 5 and VelocityChange by 10 at once.
  switch (mode) {
    case ForceMode::Force:
      rb.applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      rb.applyCentralForce(f * mass_);
      break;
    case ForceMode::Impulse:
      rb.applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      rb.setLinearVelocity(rb.getLinearVelocity() + f * rb.getLinearFactor());
      break;
  }
  rb.activate();
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
  if (state_ == nullptr || kinematic_) return;
  if (!Finite(force) || !Finite(worldPoint)) {
    log::Failure("Rigidbody.AddForceAtPosition", object().name() + ": force or point is not a number");
    return;
  }
  btRigidBody& rb = *state_->body;
  const btVector3 f = ToBt(force);
  // Bullet expects the offset from the centre of mass in world axes; a zero offset gives no spin.
  const btVector3 rel = ToBt(worldPoint) - rb.getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force:
      rb.applyForce(f, rel);
      break;
    case ForceMode::Acceleration:
      rb.applyForce(f * mass_, rel);
      break;
    case ForceMode::Impulse:
      rb.applyImpulse(f, rel);
      break;
    case ForceMode::VelocityChange:
      // Scaling by mass makes the centre's velocity change by exactly `f`; the spin gained still
      // depends on the inertia.
      rb.applyImpulse(f * mass_, rel);
      break;
  }
  rb.activate();
}

bool Rigidbody::isSleeping() const {
  // A body that is only about to sleep counts as awake, and one outside the simulation is not
  // sleeping.
  return state_ != nullptr && state_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (state_ != nullptr && !kinematic_) state_->body->activate(true);
}

}  // namespace engine::physics
