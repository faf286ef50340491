#pragma once
// A headless engine with navigation, and builders for small arenas.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_mesh_source.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/navigation.h"
#include "engine/runtime/harness.h"

namespace nav_test {

using engine::core::Object;
using namespace engine::nav;

class NavTest : public ::testing::Test {
 protected:
  engine::runtime::Harness h;
  Navigation nav{h.engine()};

  engine::core::World& world() { return h.world(); }

  Object& Make(const std::string& name, glm::vec3 pos) {
    Object& o = world().CreateObject(name);
    o.SetPosition(pos);
    return o;
  }
  // A floor of `size` whose top is at y = 0.
  Object& Floor(glm::vec2 size = {20, 20}) {
    Object& o = Make("floor", {0, -0.5f, 0});
    o.AddComponent<NavMeshSource>(glm::vec3(size.x, 1, size.y));
    return o;
  }
  // A wall standing on the floor, spanning x0..x1 across z = z.
  Object& Wall(float x0, float x1, float z = 0.0f) {
    Object& o = Make("wall", {(x0 + x1) * 0.5f, 1.5f, z});
    o.AddComponent<NavMeshSource>(glm::vec3(x1 - x0, 3, 1), glm::vec3(0.0f), false);
    return o;
  }
  NavAgent& Agent(glm::vec3 pos, const std::string& name = "agent") {
    Object& o = Make(name, pos);
    auto& a = o.AddComponent<NavAgent>();
    a.SetSpeed(3.5f);
    return a;
  }
  // Steps until the agent arrives, at most `seconds`; calls `watch` after every step.
  template <class Watch>
  bool WalkUntilArrived(NavAgent& a, float seconds, Watch watch) {
    const int steps = static_cast<int>(seconds / 0.02f);
    for (int i = 0; i < steps; ++i) {
      h.StepPhysics(1);
      watch();
      if (a.hasArrived()) return true;
    }
    return false;
  }
  bool WalkUntilArrived(NavAgent& a, float seconds) {
    return WalkUntilArrived(a, seconds, [] {});
  }
};

}  // namespace nav_test
