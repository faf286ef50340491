#pragma once
// The physics world: Bullet behind our components. It joins the engine as a system (its
// PhysicsStep runs once per fixed step, after the every-step hooks) and as a world service, so
// that colliders and bodies find it when they are enabled. One step:
//
//   1. poses in: every object the game moved since the last step carries its transform over to
//      Bullet (kinematic bodies get the velocity of that move, so they push, unless it jumped
//      more than 5 units: a teleport);
//   2. Bullet steps once by the fixed step;
//   3. poses out: awake dynamic bodies write their pose back to their objects;
//   4. trigger enters: pairs where at least one collider is a trigger (and at least one side
//      belongs to a body) that touch now and did not touch after the last step are delivered to
//      both objects, in a fixed order. A pair enters once until it separates; a collider that
//      leaves the simulation (disabled, deactivated, destroyed) forgets its pairs, so switching
//      it on again over something enters again.
//
// Colliders that belong to no body never meet each other (static floors and still volumes cost
// nothing). Two colliders of the same body never meet either.
//
// The world may be destroyed before its components: they are then dropped from the simulation
// and free their Bullet objects themselves. It must not outlive its engine.
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/debug_lines.h"
#include "engine/core/handle.h"
#include "engine/physics/collision_layers.h"
#include "engine/runtime/engine.h"

class btVector3;

namespace engine::physics {

class Collider;
class Rigidbody;

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  // The body the collider belongs to, if any.
  Rigidbody* rigidbody() const;
};

namespace detail {
struct WorldState;
}

class PhysicsWorld final : public runtime::System {
 public:
  static constexpr glm::vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};

  // Joins `engine` as a system and as its world's PhysicsWorld service, and takes in every
  // collider and body already enabled in that world.
  explicit PhysicsWorld(runtime::Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void PhysicsStep(runtime::Engine& engine) override;
  // Collider wireframes into the engine's debug lines, when they are switched on.
  void LateFrame(runtime::Engine& engine) override;

  // One step of `dt` seconds (the system calls it with the fixed step).
  void Step(float dt);

  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& g);

  CollisionMatrix& layers() { return layers_; }
  const CollisionMatrix& layers() const { return layers_; }
  // Changes which layers meet; pairs already touching are filtered again.
  void SetLayersCollide(int a, int b, bool collide);

  // The nearest solid collider (triggers are skipped) on a layer in `mask` along the ray, within
  // `maxDistance`. Colliders on `ignore` or under it are skipped (a character's ground ray).
  // Sees poses as of the last step, plus objects that joined since.
  std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                    LayerMask mask = kAllLayers, const core::Object* ignore = nullptr) const;
  // Whether Raycast with the same arguments would hit anything. It stops at the first collider
  // the ray meets instead of looking on for a nearer one: a ground check needs no more. With
  // `hint` (the collider this caller's last ray met, kept by the caller), that collider is tried
  // first and a hit on it answers without looking through the world; the hint is then set to
  // whatever the ray met. The answer is the same with or without it.
  bool RaycastAny(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                  LayerMask mask = kAllLayers, const core::Object* ignore = nullptr,
                  core::Handle<Collider>* hint = nullptr) const;

  void DrawDebug(core::DebugLines& lines) const;

  std::size_t colliderCount() const { return colliders_.size(); }
  std::size_t bodyCount() const { return bodies_.size(); }
  // Trigger pairs touching after the last step.
  std::size_t triggerPairCount() const { return pairs_.size(); }

 private:
  friend class Collider;
  friend class Rigidbody;
  struct Pair {
    std::uint32_t idA;
    std::uint32_t idB;
    Collider* a;
    Collider* b;
  };

  void AddCollider(Collider& c);
  // `quiet`: the component is being freed without hooks; touch nothing but its Bullet objects.
  void RemoveCollider(Collider& c, bool quiet);
  // Leaves and joins again (a new trigger identity): for trigger and layer changes.
  void Reregister(Collider& c);
  void RebuildShape(Collider& c);
  void AddBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b, bool quiet);
  void RefreshBody(Rigidbody& b);

  Rigidbody* FindBody(const core::Object& object) const;
  void Attach(Collider& c, Rigidbody* body);
  void Detach(Collider& c);
  void SetBodyShape(Rigidbody& b, Collider* c, bool place);
  Collider* FindBodyShapeCandidate(const Rigidbody& b, const Collider* except) const;
  void AddStandalone(Collider& c);
  void RemoveStandalone(Collider& c);
  void PlaceStandalone(Collider& c);
  void PlaceBody(Rigidbody& b, bool teleport);
  void WakeBodiesAround(Collider& c);
  void ForgetPairs(std::uint32_t id);
  void SyncIn();
  void SyncOut();
  void CollectPairs(std::vector<Pair>& out) const;
  // Whether the ray from `from` to `to` hits `c` as the world's ray test would find it.
  bool HitsHinted(const Collider* c, const btVector3& from, const btVector3& to, LayerMask mask,
                  const core::Object* ignore) const;
  void DeliverEnters();

  runtime::Engine& engine_;
  std::unique_ptr<detail::WorldState> bullet_;
  CollisionMatrix layers_;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Pair> pairs_;  // sorted by (idA, idB), idA < idB
  std::vector<Pair> scratch_;
  std::uint32_t nextId_ = 1;
};

}  // namespace engine::physics
