#pragma once
// A rigid body: dynamic (moved by gravity, forces, velocity and contacts) or kinematic (moved
// only by the game, pushing dynamic bodies out of its way). Either way the game may move the
// object by writing its transform; before each step the physics world carries that pose over to
// the body (a dynamic body keeps its velocity), and after the step a dynamic body's pose is
// written back to the object.
//
// Its shape is the first solid collider on its own object (see collider.h); with none it still
// falls and carries its child colliders, but touches nothing.
#include <glm/glm.hpp>
#include <memory>

#include "engine/core/component.h"

namespace engine::physics {

class PhysicsWorld;
class Collider;

namespace detail {
struct BodyState;
}

// Force: spread over the next step (N). Acceleration: the same, ignoring mass (m/s²).
// Impulse: at once (N·s). VelocityChange: at once, ignoring mass (m/s).
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public core::Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  // Values that are not positive and finite are refused and logged.
  void SetMass(float mass);
  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  // Rotation about the world axes that physics may not change (the game still may).
  glm::bvec3 freezeRotation() const { return freeze_; }
  void SetFreezeRotation(glm::bvec3 axes);
  void SetFreezeRotation(bool all) { SetFreezeRotation(glm::bvec3(all)); }
  // Linear and angular drag per second, 0 for none: each physics step keeps 1 / (1 + drag x step)
  // of the speed, so a drag of 1 keeps about 37 % after a second.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  // World units per second. Setting it on a kinematic body does nothing; before the body is
  // simulated the value is kept and applied when it starts.
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  // Radians per second about the world axes.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);

  // No effect on a kinematic or unsimulated body.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // As AddForce, applied at a world point: also sets the body spinning.
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);

  bool isSleeping() const;
  void WakeUp();
  bool isSimulated() const { return state_ != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void ApplySettings(bool resetMotion);
  void Leave();

  float mass_ = 1.0f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  glm::bvec3 freeze_{false};
  static float BulletDamping(float dragPerSecond);
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  glm::vec3 pendingVelocity_{0.0f};
  glm::vec3 pendingAngular_{0.0f};

  PhysicsWorld* physics_ = nullptr;
  std::unique_ptr<detail::BodyState> state_;
  std::size_t slot_ = 0;
  bool reportedNoWorld_ = false;
};

}  // namespace engine::physics
