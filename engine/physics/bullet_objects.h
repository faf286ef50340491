#pragma once
// Inside engine/physics only: the Bullet objects behind each component, and conversions. Every
// Bullet allocation is held by a unique_ptr here, so whatever path ends a component or the world
// frees it; the order of members is the order Bullet needs them torn down in (reverse).
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/physics/collision_layers.h"

namespace engine::physics {
class Collider;
class Rigidbody;
}  // namespace engine::physics

namespace engine::physics::detail {

inline btVector3 ToBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// What every Bullet collision object's user pointer points to.
struct Proxy {
  Collider* collider = nullptr;  // null for a body without a shape collider
  Rigidbody* body = nullptr;     // the body the object belongs to
  bool trigger = false;
  bool dynamic = false;  // the object is a dynamic body's own rigid body
  int layer = 0;
};

inline Proxy* ProxyOf(const btCollisionObject* o) { return static_cast<Proxy*>(o->getUserPointer()); }

struct ColliderState {
  std::unique_ptr<btTriangleMesh> mesh;  // mesh colliders: the triangles the shape reads
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // when it is not its body's own shape
  Proxy proxy;
  glm::vec3 bakedScale{1.0f};  // the world scale the shape was built for
  glm::vec3 offset{0.0f};      // centre times scale, in the object's axes
  glm::mat4 lastMatrix{0.0f};  // the object's matrix when last carried over
  bool isBodyShape = false;
  bool isStatic = false;  // standalone and belongs to no body
  bool badPoseReported = false;
};

struct BodyState {
  std::unique_ptr<btEmptyShape> empty;  // the shape while no collider gives one
  std::unique_ptr<btRigidBody> body;
  Proxy proxy;
  Collider* shapeCollider = nullptr;
  glm::mat4 lastMatrix{0.0f};
  bool badPoseReported = false;
};

}  // namespace engine::physics::detail
