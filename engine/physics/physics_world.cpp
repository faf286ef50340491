#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_objects.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/log.h"

namespace engine::physics {

namespace log = engine::platform::log;
using detail::ProxyOf;
using detail::ToBt;
using detail::ToGlm;

namespace detail {

// Decides which pairs Bullet looks at closely: the layer matrix, no two parts of one body, no two
// colliders that belong to no body, and no solid pair unless one side is a dynamic body.
struct PairFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Proxy* a = ProxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Proxy* b = ProxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (a == nullptr || b == nullptr) return false;
    if (a->body == nullptr && b->body == nullptr) return false;
    if (a->body == b->body) return false;
    if (!a->trigger && !b->trigger && !a->dynamic && !b->dynamic) return false;
    return true;
  }
};

// Layers that do not meet are parted here rather than in the broad phase: such a pair is still
// held and still gets its contact manifold the step it first overlaps, as any pair does, but is
// never tested after that and keeps no contact. Which pairs Bullet holds, and so the order in
// which it makes and solves the manifolds of all the others, is then the same whatever the
// matrix says: a game that parts layers only to spare work plays exactly as it did.
struct Dispatcher final : btCollisionDispatcher {
  using btCollisionDispatcher::btCollisionDispatcher;
  const CollisionMatrix* layers = nullptr;
  btManifoldArray scratch;

  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto& d = static_cast<Dispatcher&>(dispatcher);
    const Proxy* a = ProxyOf(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject));
    const Proxy* b = ProxyOf(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject));
    if (a == nullptr || b == nullptr || d.layers->Collide(a->layer, b->layer)) {
      defaultNearCallback(pair, dispatcher, info);
      return;
    }
    if (pair.m_algorithm == nullptr) defaultNearCallback(pair, dispatcher, info);
    if (pair.m_algorithm == nullptr) return;
    d.scratch.resize(0);
    pair.m_algorithm->getAllContactManifolds(d.scratch);
    for (int i = 0; i < d.scratch.size(); ++i) {
      if (d.scratch[i]->getNumContacts() > 0) d.scratch[i]->clearManifold();
    }
  }
};

// Bullet looks for predictive contacts every step: it integrates each awake body ahead once
// more only to compare the motion with the body's swept-collision threshold. No body of ours
// sets one, so that pass finds nothing but still costs an integration per body per step; it is
// skipped (leaving each body's hit fraction reset, as the pass does) while every threshold is 0.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void createPredictiveContacts(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != btScalar(0)) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
      }
    }
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
  }
};

// The filter is declared first so that it outlives everything that may call it.
struct WorldState {
  PairFilter filter;
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<Dispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
};

}  // namespace detail

namespace {

constexpr int kGroup = 1;
constexpr int kMask = -1;  // the pair filter and the dispatcher above do all the filtering
constexpr float kMinExtent = 1e-3f;
constexpr float kTeleportDistance = 5.0f;  // per step: 250 units a second

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool SameScale(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = glm::abs(a - b);
  const float tolerance = 1e-5f * std::max(1.0f, std::max(std::abs(a.x), std::max(std::abs(a.y), std::abs(a.z))));
  return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

// The ray callback: nearest hit that is solid, on a layer of the mask and not the caster's. With
// `firstOnly` the first such hit ends the search: Bullet skips every collider after a hit at
// fraction 0. Whether anything was hit is the same either way, as the colliders are visited in
// the same order and each is tested against the whole ray until the first hit.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, LayerMask m, const core::Object* ig, bool firstOnly = false)
      : ClosestRayResultCallback(from, to), mask(m), ignore(ig), firstOnly(firstOnly) {}
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    const btScalar f = ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    if (!firstOnly) return f;
    m_closestHitFraction = 0;
    return 0;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const detail::Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (p == nullptr || p->collider == nullptr || p->trigger) return false;
    if ((mask & LayerBit(p->layer)) == 0) return false;
    if (ignore != nullptr) {
      const core::Object& o = p->collider->object();
      if (&o == ignore || o.IsChildOf(*ignore)) return false;
    }
    return true;
  }
  LayerMask mask;
  const core::Object* ignore;
  bool firstOnly;
};

// Checks a ray's arguments and gives its ends; false when there is nothing to cast (logged when
// something is not a number).
bool RayEnds(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, btVector3& from, btVector3& to,
             float& length) {
  const float dirLength = glm::length(direction);
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
    log::Failure("Physics.Raycast", "origin, direction or distance is not a number");
    return false;
  }
  if (!(dirLength > 1e-12f) || !(maxDistance > 0.0f)) return false;
  length = std::min(maxDistance, 1e6f);
  from = ToBt(origin);
  to = ToBt(origin + direction / dirLength * length);
  return true;
}

struct WakeCallback final : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (btRigidBody* rb = btRigidBody::upcast(o); rb != nullptr && !rb->isStaticOrKinematicObject()) rb->activate();
    return true;
  }
};

// Builds the collider's Bullet shape for its object's current world scale. Leaves no shape (and
// logs) for sizes that are not numbers and for meshes without a usable triangle.
void BuildShape(Collider& c, detail::ColliderState& s) {
  const ShapeDesc d = c.Describe();
  const glm::vec3 signedScale = c.object().lossyScale();
  s.bakedScale = signedScale;
  s.offset = c.center() * signedScale;
  s.shape.reset();
  s.mesh.reset();
  const glm::vec3 scale = glm::abs(signedScale);
  if (!Finite(scale) || !Finite(c.center()) || !Finite(d.size) || !std::isfinite(d.radius) ||
      !std::isfinite(d.height)) {
    log::Failure("Physics.Shape", c.DebugName() + " has a size, centre or scale that is not a number; it stays out");
    s.offset = glm::vec3(0.0f);
    return;
  }
  switch (d.kind) {
    case ShapeKind::Box: {
      const glm::vec3 half = glm::max(glm::abs(d.size) * scale * 0.5f, glm::vec3(kMinExtent));
      s.shape = std::make_unique<btBoxShape>(ToBt(half));
      break;
    }
    case ShapeKind::Sphere: {
      const float r = std::max(std::abs(d.radius) * std::max(scale.x, std::max(scale.y, scale.z)), kMinExtent);
      s.shape = std::make_unique<btSphereShape>(r);
      break;
    }
    case ShapeKind::Capsule: {
      const int axis = std::clamp(d.axis, 0, 2);
      const float along = scale[axis];
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const float r = std::max(std::abs(d.radius) * across, kMinExtent);
      const float full = std::max(std::abs(d.height) * along, 2.0f * r);
      const float cylinder = full - 2.0f * r;
      if (axis == 0) {
        s.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      } else if (axis == 2) {
        s.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      } else {
        s.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      }
      break;
    }
    case ShapeKind::Mesh: {
      if (d.vertices == nullptr || d.indices == nullptr) return;
      const auto& v = *d.vertices;
      const auto& idx = *d.indices;
      auto mesh = std::make_unique<btTriangleMesh>();
      for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
        const glm::vec3 a = v[idx[i]] * signedScale;
        const glm::vec3 b = v[idx[i + 1]] * signedScale;
        const glm::vec3 e = v[idx[i + 2]] * signedScale;
        if (!Finite(a) || !Finite(b) || !Finite(e)) continue;
        mesh->addTriangle(ToBt(a), ToBt(b), ToBt(e), true);
      }
      if (mesh->getNumTriangles() == 0) {
        log::Failure("Physics.Shape", c.DebugName() + " has no usable triangle; it stays out");
        return;
      }
      s.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true);
      s.mesh = std::move(mesh);
      break;
    }
  }
}

}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider != nullptr ? collider->attachedRigidbody() : nullptr; }

// ---------------------------------------------------------------------------------------------
// The world

PhysicsWorld::PhysicsWorld(runtime::Engine& engine) : engine_(engine), bullet_(std::make_unique<detail::WorldState>()) {
  auto& s = *bullet_;
  s.config = std::make_unique<btDefaultCollisionConfiguration>();
  s.dispatcher = std::make_unique<detail::Dispatcher>(s.config.get());
  s.dispatcher->layers = &layers_;
  s.dispatcher->setNearCallback(&detail::Dispatcher::NearCallback);
  s.broadphase = std::make_unique<btDbvtBroadphase>();
  s.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  s.world =
      std::make_unique<detail::DynamicsWorld>(s.dispatcher.get(), s.broadphase.get(), s.solver.get(), s.config.get());
  s.world->setGravity(ToBt(kDefaultGravity));
  s.world->getPairCache()->setOverlapFilterCallback(&s.filter);
  // Still things keep their bounds; whatever moves them refreshes the bounds itself.
  s.world->setForceUpdateAllAabbs(false);

  engine.AddSystem(*this);
  engine.world().Provide<PhysicsWorld>(this);

  // Components enabled before the physics world existed join now: bodies first, so that their
  // colliders attach to them.
  core::World& w = engine.world();
  std::vector<Rigidbody*> bodies;
  std::vector<Collider*> colliders;
  for (std::size_t i = 0; i < w.rootCount(); ++i) {
    w.root(i).GetComponentsInChildren(bodies);
    w.root(i).GetComponentsInChildren(colliders);
  }
  for (Rigidbody* b : bodies) {
    if (b->isCreated() && b->isActiveAndEnabled() && b->physics_ == nullptr) AddBody(*b);
  }
  for (Collider* c : colliders) {
    if (c->isCreated() && c->isActiveAndEnabled() && c->physics_ == nullptr) AddCollider(*c);
  }
}

PhysicsWorld::~PhysicsWorld() {
  engine_.RemoveSystem(*this);
  if (engine_.world().Service<PhysicsWorld>() == this) engine_.world().Provide<PhysicsWorld>(nullptr);
  // The components stay behind: take their objects out of Bullet and free them now, while the
  // Bullet world they were added to still exists.
  auto& w = *bullet_->world;
  for (Rigidbody* b : bodies_) {
    w.removeRigidBody(b->state_->body.get());
    b->state_.reset();
    b->physics_ = nullptr;
  }
  for (Collider* c : colliders_) {
    if (c->state_->object) w.removeCollisionObject(c->state_->object.get());
    c->state_.reset();
    c->physics_ = nullptr;
    c->id_ = 0;
  }
  bodies_.clear();
  colliders_.clear();
  pairs_.clear();
}

glm::vec3 PhysicsWorld::gravity() const { return ToGlm(bullet_->world->getGravity()); }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  if (!Finite(g)) {
    log::Failure("Physics.SetGravity", "gravity is not a number; kept as it was");
    return;
  }
  bullet_->world->setGravity(ToBt(g));
  for (Rigidbody* b : bodies_) b->ApplySettings(false);
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
  if (LayerBit(a) == 0 || LayerBit(b) == 0) {
    log::Failure("Physics.SetLayersCollide", fmt::format("layers {} and {} are not both in 0..31", a, b));
    return;
  }
  // Pairs already held follow the new matrix from the next step (see the dispatcher above).
  layers_.Set(a, b, collide);
}

// ---------------------------------------------------------------------------------------------
// Colliders and bodies joining and leaving

Rigidbody* PhysicsWorld::FindBody(const core::Object& object) const {
  for (const core::Object* o = &object; o != nullptr; o = o->parent()) {
    for (std::size_t i = 0; i < o->componentCount(); ++i) {
      auto* b = dynamic_cast<Rigidbody*>(&o->component(i));
      if (b != nullptr && b->state_ != nullptr && b->physics_ == this) return b;
    }
  }
  return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.state_ != nullptr) return;
  c.physics_ = this;
  c.state_ = std::make_unique<detail::ColliderState>();
  c.id_ = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  c.slot_ = colliders_.size();
  colliders_.push_back(&c);
  auto& s = *c.state_;
  s.proxy.collider = &c;
  s.proxy.trigger = c.isTrigger();
  s.proxy.layer = c.layer();
  BuildShape(c, s);
  s.lastMatrix = c.object().localToWorld();
  Attach(c, FindBody(c.object()));
}

void PhysicsWorld::RemoveCollider(Collider& c, bool quiet) {
  if (c.state_ == nullptr || c.physics_ != this) return;
  auto& s = *c.state_;
  ForgetPairs(c.id_);
  if (s.isBodyShape) {
    Rigidbody& b = *s.proxy.body;
    SetBodyShape(b, quiet ? nullptr : FindBodyShapeCandidate(b, &c), !quiet);
  } else if (s.object) {
    if (s.isStatic && !quiet) WakeBodiesAround(c);
    RemoveStandalone(c);
  }
  Collider* last = colliders_.back();
  colliders_[c.slot_] = last;
  last->slot_ = c.slot_;
  colliders_.pop_back();
  c.state_.reset();
  c.physics_ = nullptr;
  c.id_ = 0;
}

void PhysicsWorld::Reregister(Collider& c) {
  RemoveCollider(c, false);
  AddCollider(c);
}

void PhysicsWorld::Attach(Collider& c, Rigidbody* body) {
  auto& s = *c.state_;
  s.proxy.body = body;
  if (!s.shape) return;
  if (body != nullptr && &body->object() == &c.object() && !c.isTrigger() && c.Describe().kind != ShapeKind::Mesh &&
      body->state_->shapeCollider == nullptr) {
    SetBodyShape(*body, &c, true);
  } else {
    AddStandalone(c);
  }
}

void PhysicsWorld::Detach(Collider& c) {
  auto& s = *c.state_;
  if (s.isBodyShape) {
    SetBodyShape(*s.proxy.body, nullptr, true);
  } else if (s.object) {
    RemoveStandalone(c);
  }
  s.proxy.body = nullptr;
}

void PhysicsWorld::AddStandalone(Collider& c) {
  auto& s = *c.state_;
  s.isBodyShape = false;
  s.isStatic = s.proxy.body == nullptr && !c.isTrigger();
  s.proxy.dynamic = false;
  s.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *s.object;
  o.setCollisionShape(s.shape.get());
  o.setUserPointer(&s.proxy);
  o.setFriction(c.friction());
  o.setRestitution(c.bounciness());
  int flags = 0;
  if (c.isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (s.isStatic) {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  } else {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  }
  o.setCollisionFlags(flags);
  // Volumes and shapes that move with the game stay awake so their pairs are always checked.
  o.forceActivationState(s.isStatic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  PlaceStandalone(c);
  bullet_->world->addCollisionObject(&o, kGroup, kMask);
  if (s.isStatic) WakeBodiesAround(c);
}

void PhysicsWorld::RemoveStandalone(Collider& c) {
  auto& s = *c.state_;
  if (!s.object) return;
  bullet_->world->removeCollisionObject(s.object.get());
  s.object.reset();
}

void PhysicsWorld::PlaceStandalone(Collider& c) {
  auto& s = *c.state_;
  const core::Object& obj = c.object();
  s.lastMatrix = obj.localToWorld();
  const glm::vec3 pos = glm::vec3(s.lastMatrix[3]);
  const glm::quat rot = obj.rotation();
  if (!Finite(pos) || !Finite(rot)) {
    if (!s.badPoseReported)
      log::Failure("Physics.Sync", c.DebugName() + " has a pose that is not a number; kept in place");
    s.badPoseReported = true;
    return;
  }
  s.object->setWorldTransform(btTransform(ToBt(rot), ToBt(pos + rot * s.offset)));
}

void PhysicsWorld::WakeBodiesAround(Collider& c) {
  auto& s = *c.state_;
  if (!s.object || !s.shape) return;
  btVector3 lo;
  btVector3 hi;
  s.shape->getAabb(s.object->getWorldTransform(), lo, hi);
  const btVector3 margin(0.1f, 0.1f, 0.1f);
  WakeCallback wake;
  bullet_->broadphase->aabbTest(lo - margin, hi + margin, wake);
}

void PhysicsWorld::RebuildShape(Collider& c) {
  if (c.state_ == nullptr || c.physics_ != this) return;
  auto& s = *c.state_;
  auto& w = *bullet_->world;
  // The old shape may only go once no Bullet object refers to it any more.
  std::unique_ptr<btCollisionShape> oldShape = std::move(s.shape);
  std::unique_ptr<btTriangleMesh> oldMesh = std::move(s.mesh);
  if (s.isBodyShape) {
    Rigidbody& b = *s.proxy.body;
    w.removeRigidBody(b.state_->body.get());
    b.state_->body->setCollisionShape(b.state_->empty.get());
    BuildShape(c, s);
    if (s.shape) {
      b.state_->body->setCollisionShape(s.shape.get());
      b.ApplySettings(false);
      PlaceBody(b, true);
      w.addRigidBody(b.state_->body.get(), kGroup, kMask);
    } else {
      w.addRigidBody(b.state_->body.get(), kGroup, kMask);
      SetBodyShape(b, nullptr, true);
    }
  } else {
    if (s.object) {
      if (s.isStatic) WakeBodiesAround(c);
      RemoveStandalone(c);
    }
    BuildShape(c, s);
    if (s.shape) Attach(c, s.proxy.body);
  }
  s.lastMatrix = c.object().localToWorld();
}

void PhysicsWorld::SetBodyShape(Rigidbody& b, Collider* c, bool place) {
  auto& bs = *b.state_;
  auto& w = *bullet_->world;
  w.removeRigidBody(bs.body.get());
  if (bs.shapeCollider != nullptr && bs.shapeCollider->state_ != nullptr) bs.shapeCollider->state_->isBodyShape = false;
  bs.shapeCollider = c;
  if (c != nullptr) {
    auto& s = *c->state_;
    RemoveStandalone(*c);
    s.isBodyShape = true;
    s.isStatic = false;
    s.proxy.body = &b;
    bs.body->setCollisionShape(s.shape.get());
    bs.body->setFriction(c->friction());
    bs.body->setRestitution(c->bounciness());
    bs.proxy.collider = c;
    bs.proxy.layer = c->layer();
  } else {
    bs.body->setCollisionShape(bs.empty.get());
    bs.proxy.collider = nullptr;
    bs.proxy.layer = 0;
  }
  b.ApplySettings(false);
  if (place) PlaceBody(b, true);
  w.addRigidBody(bs.body.get(), kGroup, kMask);
}

Collider* PhysicsWorld::FindBodyShapeCandidate(const Rigidbody& b, const Collider* except) const {
  const core::Object& o = b.object();
  for (std::size_t i = 0; i < o.componentCount(); ++i) {
    auto* c = dynamic_cast<Collider*>(&o.component(i));
    if (c == nullptr || c == except || c->state_ == nullptr || c->physics_ != this || !c->isActiveAndEnabled())
      continue;
    if (c->isTrigger() || !c->state_->shape || c->Describe().kind == ShapeKind::Mesh) continue;
    return c;
  }
  return nullptr;
}

void PhysicsWorld::AddBody(Rigidbody& b) {
  if (b.state_ != nullptr) return;
  b.physics_ = this;
  b.state_ = std::make_unique<detail::BodyState>();
  b.slot_ = bodies_.size();
  bodies_.push_back(&b);
  auto& bs = *b.state_;
  bs.empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, bs.empty.get(), btVector3(0, 0, 0));
  bs.body = std::make_unique<btRigidBody>(info);
  bs.body->setUserPointer(&bs.proxy);
  bs.proxy.body = &b;
  b.ApplySettings(true);
  if (!b.kinematic_) {
    bs.body->setLinearVelocity(ToBt(b.pendingVelocity_));
    bs.body->setAngularVelocity(ToBt(b.pendingAngular_));
  }
  PlaceBody(b, true);
  bullet_->world->addRigidBody(bs.body.get(), kGroup, kMask);

  // Colliders already simulated on this object and below now belong to this body.
  std::vector<Collider*> colliders;
  b.object().GetComponentsInChildren(colliders);
  for (Collider* c : colliders) {
    if (c->state_ == nullptr || c->physics_ != this || FindBody(c->object()) != &b) continue;
    Detach(*c);
    Attach(*c, &b);
  }
}

void PhysicsWorld::RemoveBody(Rigidbody& b, bool quiet) {
  if (b.state_ == nullptr || b.physics_ != this) return;
  bullet_->world->removeRigidBody(b.state_->body.get());
  Rigidbody* last = bodies_.back();
  bodies_[b.slot_] = last;
  last->slot_ = b.slot_;
  bodies_.pop_back();
  // From here the body is gone for FindBody; its state lives until its colliders have moved.
  std::unique_ptr<detail::BodyState> dying = std::move(b.state_);
  b.physics_ = nullptr;
  auto release = [&](Collider& c) {
    auto& s = *c.state_;
    if (s.isBodyShape) {
      s.isBodyShape = false;
    } else {
      RemoveStandalone(c);
    }
    s.proxy.body = nullptr;
  };
  if (quiet) {
    for (Collider* c : colliders_) {
      if (c->state_->proxy.body == &b) release(*c);
    }
    return;
  }
  // Inactive objects too: when a whole object is switched off its body may leave first.
  std::vector<Collider*> colliders;
  b.object().GetComponentsInChildren(colliders, true);
  for (Collider* c : colliders) {
    if (c->state_ != nullptr && c->physics_ == this && c->state_->proxy.body == &b) release(*c);
  }
  // They belong to the next body up now, or to none; those about to leave themselves stay out.
  for (Collider* c : colliders) {
    if (c->state_ == nullptr || c->physics_ != this || c->state_->isBodyShape || c->state_->object) continue;
    if (!c->isActiveAndEnabled()) continue;
    Attach(*c, FindBody(c->object()));
  }
}

void PhysicsWorld::RefreshBody(Rigidbody& b) {
  if (b.state_ == nullptr || b.physics_ != this) return;
  auto& w = *bullet_->world;
  w.removeRigidBody(b.state_->body.get());
  b.ApplySettings(true);
  PlaceBody(b, true);
  w.addRigidBody(b.state_->body.get(), kGroup, kMask);
}

void PhysicsWorld::PlaceBody(Rigidbody& b, bool teleport) {
  auto& bs = *b.state_;
  const core::Object& obj = b.object();
  bs.lastMatrix = obj.localToWorld();
  const glm::vec3 pos = glm::vec3(bs.lastMatrix[3]);
  const glm::quat rot = obj.rotation();
  if (!Finite(pos) || !Finite(rot)) {
    if (!bs.badPoseReported)
      log::Failure("Physics.Sync", b.DebugName() + " has a pose that is not a number; kept in place");
    bs.badPoseReported = true;
    return;
  }
  const glm::vec3 offset = bs.shapeCollider != nullptr ? bs.shapeCollider->state_->offset : glm::vec3(0.0f);
  const btTransform t(ToBt(rot), ToBt(pos + rot * offset));
  bs.body->setWorldTransform(t);
  // A kinematic body moved by the game keeps its previous pose as the start of the move, so
  // Bullet gives it the velocity of that move and it pushes; a jump farther than any run in one
  // step (a respawn) is a teleport and pushes nothing. Dynamic bodies start afresh here.
  const bool jump = (t.getOrigin() - bs.body->getInterpolationWorldTransform().getOrigin()).length2() >
                    kTeleportDistance * kTeleportDistance;
  if (teleport || !b.kinematic_ || jump) bs.body->setInterpolationWorldTransform(t);
  if (!b.kinematic_) bs.body->activate();
}

void PhysicsWorld::ForgetPairs(std::uint32_t id) {
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [id](const Pair& p) { return p.idA == id || p.idB == id; }),
               pairs_.end());
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::PhysicsStep(runtime::Engine& engine) { Step(static_cast<float>(engine.clock().fixedDeltaTime())); }

void PhysicsWorld::LateFrame(runtime::Engine& engine) {
  if (engine.debugLines().enabled()) DrawDebug(engine.debugLines());
}

void PhysicsWorld::Step(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  SyncIn();
  bullet_->world->stepSimulation(dt, 0);
  SyncOut();
  DeliverEnters();
}

void PhysicsWorld::SyncIn() {
  for (Rigidbody* b : bodies_) {
    if (b->object().localToWorld() != b->state_->lastMatrix) PlaceBody(*b, false);
  }
  // Index loop: a rebuilt shape may re-add colliders, never reorder them.
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    Collider& c = *colliders_[i];
    auto& s = *c.state_;
    if (!s.isBodyShape && !s.object) continue;
    const glm::mat4& m = c.object().localToWorld();
    if (m == s.lastMatrix) continue;
    if (!SameScale(c.object().lossyScale(), s.bakedScale)) {
      RebuildShape(c);
      continue;
    }
    if (s.isBodyShape) {
      s.lastMatrix = m;
      continue;
    }
    if (s.isStatic) WakeBodiesAround(c);
    PlaceStandalone(c);
    if (s.isStatic) {
      bullet_->world->updateSingleAabb(s.object.get());
      WakeBodiesAround(c);
    }
  }
}

void PhysicsWorld::SyncOut() {
  for (Rigidbody* b : bodies_) {
    auto& bs = *b->state_;
    if (b->kinematic_ || !bs.body->isActive()) continue;
    const btTransform& t = bs.body->getWorldTransform();
    const glm::quat rot = ToGlm(t.getRotation());
    const glm::vec3 offset = bs.shapeCollider != nullptr ? bs.shapeCollider->state_->offset : glm::vec3(0.0f);
    core::Object& obj = b->object();
    obj.SetPositionAndRotation(ToGlm(t.getOrigin()) - rot * offset, rot);
    bs.lastMatrix = obj.localToWorld();
  }
}

void PhysicsWorld::CollectPairs(std::vector<Pair>& out) const {
  btDispatcher& d = *bullet_->dispatcher;
  const int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const int contacts = m->getNumContacts();
    if (contacts == 0) continue;
    const detail::Proxy* a = ProxyOf(m->getBody0());
    const detail::Proxy* b = ProxyOf(m->getBody1());
    if (a == nullptr || b == nullptr || a->collider == nullptr || b->collider == nullptr) continue;
    if (!a->trigger && !b->trigger) continue;
    bool touching = false;
    for (int j = 0; j < contacts && !touching; ++j) touching = m->getContactPoint(j).getDistance() <= 0.0f;
    if (!touching) continue;
    Collider* ca = a->collider;
    Collider* cb = b->collider;
    if (ca->id_ > cb->id_) std::swap(ca, cb);
    out.push_back({ca->id_, cb->id_, ca, cb});
  }
  auto key = [](const Pair& p) { return std::pair(p.idA, p.idB); };
  std::sort(out.begin(), out.end(), [&](const Pair& x, const Pair& y) { return key(x) < key(y); });
  out.erase(std::unique(out.begin(), out.end(), [&](const Pair& x, const Pair& y) { return key(x) == key(y); }),
            out.end());
}

void PhysicsWorld::DeliverEnters() {
  scratch_.clear();
  CollectPairs(scratch_);
  struct Enter {
    core::Handle<Collider> a;
    core::Handle<Collider> b;
    std::uint32_t idA;
    std::uint32_t idB;
  };
  std::vector<Enter> enters;
  auto before = [](const Pair& x, const Pair& y) { return std::pair(x.idA, x.idB) < std::pair(y.idA, y.idB); };
  auto old = pairs_.begin();
  for (const Pair& p : scratch_) {
    while (old != pairs_.end() && before(*old, p)) ++old;
    if (old != pairs_.end() && old->idA == p.idA && old->idB == p.idB) continue;
    enters.push_back({core::Handle<Collider>(p.a), core::Handle<Collider>(p.b), p.idA, p.idB});
  }
  pairs_.swap(scratch_);
  if (enters.empty()) return;

  // Handlers may switch colliders off or destroy objects: check both ends before each call.
  core::World& world = engine_.world();
  auto live = [](const core::Handle<Collider>& h, std::uint32_t id) { return h && h->id_ == id; };
  for (const Enter& e : enters) {
    if (!live(e.a, e.idA) || !live(e.b, e.idB)) continue;
    world.SendTriggerEnter(e.a->object(), *e.b);
    if (!live(e.a, e.idA) || !live(e.b, e.idB)) continue;
    world.SendTriggerEnter(e.b->object(), *e.a);
  }
}

// ---------------------------------------------------------------------------------------------
// Queries

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                LayerMask mask, const core::Object* ignore) const {
  btVector3 from;
  btVector3 to;
  if (!RayEnds(origin, direction, maxDistance, from, to, maxDistance)) return std::nullopt;
  RayCallback cb(from, to, mask, ignore);
  bullet_->world->rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  RaycastHit hit;
  hit.point = ToGlm(cb.m_hitPointWorld);
  const glm::vec3 n = ToGlm(cb.m_hitNormalWorld);
  hit.normal = glm::length(n) > 0.0f ? glm::normalize(n) : n;
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.collider = ProxyOf(cb.m_collisionObject)->collider;
  return hit;
}

bool PhysicsWorld::RaycastAny(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                              const core::Object* ignore, core::Handle<Collider>* hint) const {
  btVector3 from;
  btVector3 to;
  float length = 0.0f;
  if (!RayEnds(origin, direction, maxDistance, from, to, length)) return false;
  if (hint != nullptr && HitsHinted(hint->get(), from, to, mask, ignore)) return true;
  RayCallback cb(from, to, mask, ignore, true);
  bullet_->world->rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  if (hint != nullptr) {
    Collider* met = ProxyOf(cb.m_collisionObject)->collider;
    if (hint->get() != met) *hint = met;
  }
  return true;
}

// The world's ray test tries every collider whose bounds in the broad phase the ray crosses, so
// a hit on one collider, tested as the world would test it, is a hit of the whole ray. A point of
// the ray a centimetre past the hit (inside a solid the ray entered) must lie inside those bounds
// with room to spare: then the broad phase's own crossing test, rounding and all, cannot have
// turned that collider away. The hit itself lies on the surface, which may be the bounds' face.
bool PhysicsWorld::HitsHinted(const Collider* c, const btVector3& from, const btVector3& to, LayerMask mask,
                              const core::Object* ignore) const {
  if (c == nullptr || c->physics_ != this || c->state_ == nullptr) return false;
  const detail::ColliderState& s = *c->state_;
  const btCollisionObject* o = nullptr;
  if (s.isBodyShape) {
    o = s.proxy.body->state_->body.get();
  } else {
    o = s.object.get();
  }
  if (o == nullptr || o->getBroadphaseHandle() == nullptr || ProxyOf(o)->collider != c) return false;
  // Not stopping at the first hit: the callback keeps the hit's fraction (the same hit or miss).
  RayCallback cb(from, to, mask, ignore, false);
  btBroadphaseProxy* proxy = const_cast<btCollisionObject*>(o)->getBroadphaseHandle();
  if (!cb.needsCollision(proxy)) return false;
  btTransform fromT;
  fromT.setIdentity();
  fromT.setOrigin(from);
  btTransform toT;
  toT.setIdentity();
  toT.setOrigin(to);
  btCollisionWorld::rayTestSingle(fromT, toT, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                  o->getWorldTransform(), cb);
  if (!cb.hasHit()) return false;
  const btScalar length = (to - from).length();
  const btScalar past = cb.m_closestHitFraction + btScalar(0.01) / length;
  if (!(past <= btScalar(1))) return false;
  const btVector3 p = from.lerp(to, past);
  for (int i = 0; i < 3; ++i) {
    const btScalar room = btScalar(1e-3) + btScalar(1e-5) * std::abs(p[i]);
    if (!(p[i] > proxy->m_aabbMin[i] + room && p[i] < proxy->m_aabbMax[i] - room)) return false;
  }
  return true;
}

}  // namespace engine::physics
