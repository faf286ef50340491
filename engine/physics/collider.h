#pragma once
// The base of every collider: a shape with a centre in its object's local space, scaled by the
// object's world scale, on one collision layer, solid or a trigger volume.
//
// A collider is in the simulation while it is enabled and its object is active. It moves with
// its object: the physics world reads the object's transform before each step. If the object
// or one of its ancestors carries a Rigidbody, the collider belongs to that body: the first solid
// collider on the body's own object is the body's shape; every other collider of the body
// (triggers, solid colliders on child objects) follows the object as a kinematic shape that
// pushes and is touched but adds nothing to the body's own mass or collisions.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine::physics {

class PhysicsWorld;
class Rigidbody;

namespace detail {
struct ColliderState;
}

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// A shape in the collider's local units (before the object's scale).
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  glm::vec3 size{1.0f};                              // box: full size
  float radius = 0.5f;                               // sphere, capsule
  float height = 2.0f;                               // capsule: full height, caps included
  int axis = 1;                                      // capsule: 0 x, 1 y, 2 z
  const std::vector<glm::vec3>* vertices = nullptr;  // mesh
  const std::vector<std::uint32_t>* indices = nullptr;
};

class Collider : public core::Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  int layer() const { return layer_; }
  // 0..31; other values are refused and logged.
  void SetLayer(int layer);
  float friction() const { return friction_; }
  void SetFriction(float friction);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float bounciness);

  // The body this collider moves with (on its object or an ancestor), while both are simulated.
  Rigidbody* attachedRigidbody() const;
  // Enabled, active and registered with a physics world.
  bool isSimulated() const { return state_ != nullptr; }

  virtual ShapeDesc Describe() const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Subclasses call this when their size changes.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  void Leave();

  bool trigger_ = false;
  glm::vec3 center_{0.0f};
  int layer_ = 0;
  float friction_ = 0.5f;
  float bounciness_ = 0.0f;

  PhysicsWorld* physics_ = nullptr;
  std::unique_ptr<detail::ColliderState> state_;
  std::size_t slot_ = 0;  // index in the physics world's list
  std::uint32_t id_ = 0;  // new on every registration, so a re-enabled collider enters again
  bool reportedNoWorld_ = false;
};

}  // namespace engine::physics
