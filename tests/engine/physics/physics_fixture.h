#pragma once
// A headless engine with a physics world, and small helpers to build bodies and volumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/runtime/harness.h"

namespace physics_test {

using engine::core::Component;
using engine::core::Object;
using namespace engine::physics;

// Remembers the names of the objects whose colliders entered its object's volumes.
class EnterLog : public Component {
 public:
  std::vector<std::string> names;
  std::vector<Component*> others;
  void OnTriggerEnter(Component& other) override {
    names.push_back(other.object().name());
    others.push_back(&other);
  }
};

// Moves its object by a fixed delta every physics step, as the game moves characters.
class Mover : public Component {
 public:
  explicit Mover(glm::vec3 delta) : delta(delta) {}
  glm::vec3 delta;
  void OnPhysicsStep() override { object().Translate(delta, engine::core::Space::World); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  engine::runtime::Harness h;
  PhysicsWorld physics{h.engine()};

  engine::core::World& world() { return h.world(); }

  Object& Make(const std::string& name, glm::vec3 pos, Object* parent = nullptr) {
    Object& o = world().CreateObject(name, parent);
    o.SetPosition(pos);
    return o;
  }
  // A still solid box, the top of the default one at y = 0.
  Object& Floor(glm::vec3 size = {40, 1, 40}, glm::vec3 pos = {0, -0.5f, 0}) {
    Object& o = Make("floor", pos);
    o.AddComponent<BoxCollider>(size);
    return o;
  }
  Object& Volume(const std::string& name, glm::vec3 pos, glm::vec3 size = {2, 2, 2}) {
    Object& o = Make(name, pos);
    o.AddComponent<BoxCollider>(size, glm::vec3(0.0f), true);
    o.AddComponent<EnterLog>();
    return o;
  }
  // A body the game moves (kinematic) or physics moves (dynamic), a sphere of radius 0.5.
  Object& Ball(const std::string& name, glm::vec3 pos, bool kinematic) {
    Object& o = Make(name, pos);
    o.AddComponent<Rigidbody>().SetKinematic(kinematic);
    o.AddComponent<SphereCollider>(0.5f);
    o.AddComponent<EnterLog>();
    return o;
  }
  static EnterLog& Log(Object& o) { return *o.GetComponent<EnterLog>(); }
};

}  // namespace physics_test
