#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/log.h"
#include "nav_fixture.h"

namespace nav_test {
namespace {

TEST_F(NavTest, AgentWalksRoundAWallToItsDestination) {
  Floor();
  Wall(-6, 6);
  NavAgent& a = Agent({0, 0, -5});
  h.StepPhysics(1);  // the mesh is built from the scene's sources
  ASSERT_TRUE(nav.isBuilt());
  ASSERT_TRUE(a.isOnNavMesh());
  ASSERT_TRUE(a.SetDestination({0, 0, 5}));
  float walked = 0.0f;
  glm::vec3 last = a.object().position();
  bool crossedWall = false;
  const bool arrived = WalkUntilArrived(a, 15.0f, [&] {
    const glm::vec3 p = a.object().position();
    walked += glm::distance(p, last);
    last = p;
    if (std::abs(p.z) < 0.5f && std::abs(p.x) < 6.0f) crossedWall = true;
  });
  ASSERT_TRUE(arrived);
  EXPECT_NEAR(a.object().position().x, 0.0f, 0.1f);
  EXPECT_NEAR(a.object().position().z, 5.0f, 0.1f);
  EXPECT_NEAR(a.object().position().y, 0.0f, 0.15f);
  EXPECT_FALSE(crossedWall);
  EXPECT_GT(walked, 14.0f) << "went round, not through";
  EXPECT_NEAR(a.remainingDistance(), 0.0f, 0.1f);
  // Facing where it went last: away from the wall, towards +z.
  EXPECT_GT(a.object().forward().z, 0.5f);
}

// A wall across the arena with a near gap on the right and a far one on the left.
class Corridors : public NavTest {
 protected:
  void SetUp() override {
    Floor();
    Wall(-8, 2);
    Wall(4, 10);
    gate = &Make("gate", {3, 1, 0});
    gate->AddComponent<NavObstacle>(glm::vec3(2, 2, 1));
    gate->SetActive(false);
    h.StepPhysics(1);
  }
  // Walks to the far side; returns the x at which the agent crossed z = 0.
  float CrossingX(NavAgent& a, float seconds, int switchGateOffAtStep = -1) {
    float crossed = NAN;
    float prevZ = a.object().position().z;
    int step = 0;
    WalkUntilArrived(a, seconds, [&] {
      if (++step == switchGateOffAtStep) gate->SetActive(false);
      const glm::vec3 p = a.object().position();
      if (prevZ < 0.0f && p.z >= 0.0f && std::isnan(crossed)) crossed = p.x;
      prevZ = p.z;
    });
    return crossed;
  }
  Object* gate = nullptr;
};

TEST_F(Corridors, ObstacleAcrossTheNearWayTurnsTheAgentToTheOtherAndBack) {
  {
    NavAgent& a = Agent({0, 0, -6}, "free");
    a.SetDestination({0, 0, 6});
    EXPECT_GT(CrossingX(a, 10.0f), 2.0f) << "takes the near gap when it is open";
    EXPECT_TRUE(a.hasArrived());
    world().DestroyNow(a.object());
  }
  {
    gate->SetActive(true);
    NavAgent& a = Agent({0, 0, -6}, "blocked");
    a.SetDestination({0, 0, 6});
    EXPECT_LT(CrossingX(a, 15.0f), -8.0f) << "takes the far gap while the near one is shut";
    EXPECT_TRUE(a.hasArrived());
    world().DestroyNow(a.object());
  }
  {
    gate->SetActive(true);
    NavAgent& a = Agent({0, 0, -6}, "reopened");
    a.SetDestination({0, 0, 6});
    h.StepPhysics(2);
    // Set off for the far gap, then the near one opens after a second: back it comes.
    EXPECT_GT(CrossingX(a, 15.0f, 50), 2.0f);
    EXPECT_TRUE(a.hasArrived());
  }
}

TEST_F(Corridors, ObstacleSwitchedOnMidWayReroutesWithinAStepOrTwo) {
  NavAgent& a = Agent({0, 0, -6});
  a.SetDestination({0, 0, 6});
  h.StepPhysics(25);
  ASSERT_GT(a.velocity().x, 0.5f) << "heading for the near gap";
  const float before = a.remainingDistance();
  gate->SetActive(true);
  h.StepPhysics(2);
  EXPECT_TRUE(gate->GetComponent<NavObstacle>()->isCarving());
  EXPECT_GT(a.remainingDistance(), before + 5.0f) << "the path now runs through the far gap";
  h.StepPhysics(30);
  EXPECT_LT(a.velocity().x, -1.0f) << "and the agent has turned for it";
}

TEST_F(NavTest, WarpAndSwitchingOffAndOn) {
  Floor();
  NavAgent& a = Agent({-5, 0, -5});
  h.StepPhysics(1);
  a.SetDestination({5, 0, 5});
  h.StepPhysics(10);
  const glm::vec3 walking = a.object().position();
  EXPECT_GT(walking.x, -5.0f);

  // Off: the agent leaves the mesh and its object stays put, even when moved by someone else.
  a.SetEnabled(false);
  EXPECT_FALSE(a.isOnNavMesh());
  h.StepPhysics(10);
  EXPECT_EQ(a.object().position(), walking);
  a.object().SetPosition({5, 0, -5});
  // On again: back on the mesh where its object is, still heading for its destination.
  a.SetEnabled(true);
  EXPECT_TRUE(a.isOnNavMesh());
  EXPECT_NEAR(glm::distance(a.object().position(), glm::vec3(5, 0, -5)), 0.0f, 0.05f);
  ASSERT_TRUE(WalkUntilArrived(a, 10.0f));
  EXPECT_NEAR(glm::distance(a.object().position(), glm::vec3(5, 0, 5)), 0.0f, 0.1f);

  // Warp: at once, and on the mesh; a point far from it is refused.
  EXPECT_TRUE(a.Warp({-6, 0.3f, 6}));
  EXPECT_NEAR(a.object().position().x, -6.0f, 1e-3f);
  EXPECT_NEAR(a.object().position().y, 0.0f, 0.15f);
  EXPECT_FALSE(a.Warp({0, 40, 0}));
  EXPECT_NEAR(a.object().position().x, -6.0f, 1e-3f);
  a.SetDestination({-6, 0, -6});
  ASSERT_TRUE(WalkUntilArrived(a, 10.0f));
  EXPECT_NEAR(a.object().position().z, -6.0f, 0.1f);
}

TEST_F(NavTest, AgentEnabledFarFromTheMeshLogsOnceAndStaysOffUntilWarped) {
  Floor();
  h.StepPhysics(1);
  engine::platform::LogCapture log;
  NavAgent& a = Agent({0, 12, 0});  // a respawn high above the floor
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_FALSE(a.SetDestination({3, 0, 3}));
  a.SetEnabled(false);
  a.SetEnabled(true);
  h.StepPhysics(5);
  EXPECT_EQ(log.Count("Lỗi NavAgent:"), 1);
  EXPECT_FLOAT_EQ(a.object().position().y, 12.0f);
  EXPECT_EQ(a.remainingDistance(), std::numeric_limits<float>::infinity());
  ASSERT_TRUE(a.Warp({0, 0, 0}));
  ASSERT_TRUE(WalkUntilArrived(a, 5.0f)) << "the destination set while off is kept";
  EXPECT_NEAR(a.object().position().x, 3.0f, 0.1f);
}

TEST_F(NavTest, AgentEnabledBesideTheMeshIsPlacedOnItsNearestPoint) {
  Floor();
  h.StepPhysics(1);
  engine::platform::LogCapture log;
  NavAgent& a = Agent({12.5f, 0, 3});  // beside the floor's edge at x = 10
  h.StepPhysics(1);
  ASSERT_TRUE(a.isOnNavMesh());
  EXPECT_LT(a.object().position().x, 10.0f);
  EXPECT_NEAR(a.object().position().z, 3.0f, 0.2f);
  EXPECT_FALSE(log.Contains("Lỗi NavAgent:"));
  NavAgent& far = Agent({30, 0, 3});
  h.StepPhysics(1);
  EXPECT_FALSE(far.isOnNavMesh());
  EXPECT_EQ(log.Count("Lỗi NavAgent:"), 1);

  // Where a switched-off agent would join: a bot asks before it hands its body to the mesh.
  auto* nav = h.world().Service<engine::nav::Navigation>();
  ASSERT_NE(nav, nullptr);
  struct Place {
    glm::vec3 at;
    bool joins;
  };
  const Place places[] = {{{2, 0, 2}, true}, {{12.5f, 0, 3}, true}, {{2, -3, 2}, false}, {{2, 12, 2}, false}};
  for (const Place& p : places) {
    far.SetEnabled(false);
    far.object().SetPosition(p.at);
    EXPECT_EQ(nav->PlaceOnMesh(far).has_value(), p.joins) << p.at.x << "," << p.at.y;
  }
}

TEST_F(NavTest, StoppingDistanceAndRemainingDistance) {
  Floor();
  Wall(-6, 6);
  NavAgent& a = Agent({0, 0, -5});
  a.SetStoppingDistance(3.0f);
  h.StepPhysics(1);
  std::vector<glm::vec3> corners;
  ASSERT_TRUE(nav.FindPath(a.object().position(), {0, 0, 5}, corners));
  float pathLength = 0.0f;
  for (std::size_t i = 1; i < corners.size(); ++i) pathLength += glm::distance(corners[i - 1], corners[i]);
  a.SetDestination({0, 0, 5});
  h.StepPhysics(2);
  EXPECT_NEAR(a.remainingDistance(), pathLength, 0.5f);
  ASSERT_TRUE(WalkUntilArrived(a, 15.0f));
  h.StepPhysics(25);  // it brakes to a stop
  const float left = glm::distance(a.object().position(), glm::vec3(0, 0, 5));
  EXPECT_GT(left, 2.5f);
  EXPECT_LT(left, 3.5f);
  EXPECT_LT(glm::length(a.velocity()), 0.05f);
  // A nearer stopping distance sets it going again.
  a.SetStoppingDistance(0.0f);
  ASSERT_TRUE(WalkUntilArrived(a, 5.0f));
  EXPECT_NEAR(glm::distance(a.object().position(), glm::vec3(0, 0, 5)), 0.0f, 0.1f);
}

TEST_F(NavTest, StoppedAgentsWaitAndResetPathForgets) {
  Floor();
  NavAgent& a = Agent({-5, 0, 0});
  h.StepPhysics(1);
  a.SetDestination({5, 0, 0});
  a.SetStopped(true);
  h.StepPhysics(20);
  EXPECT_NEAR(a.object().position().x, -5.0f, 1e-3f);
  a.SetStopped(false);
  h.StepPhysics(40);
  const float x = a.object().position().x;
  EXPECT_GT(x, -4.0f);
  a.ResetPath();
  EXPECT_FALSE(a.hasDestination());
  EXPECT_EQ(a.remainingDistance(), 0.0f);
  h.StepPhysics(50);
  EXPECT_LT(a.object().position().x, x + 2.0f) << "slows to a stop, goes no farther";
  EXPECT_LT(glm::length(a.velocity()), 0.05f);
}

TEST_F(NavTest, DestinationOffTheMeshLeadsToTheNearestReachablePoint) {
  Floor();
  Wall(-10, 10, 3);  // cuts the far strip off completely
  NavAgent& a = Agent({0, 0, -5});
  h.StepPhysics(1);
  EXPECT_TRUE(a.SetDestination({2, 0, 8}));  // beyond the wall
  ASSERT_TRUE(WalkUntilArrived(a, 10.0f));
  EXPECT_LT(a.object().position().z, 3.0f);
  EXPECT_GT(a.object().position().z, 1.2f);  // the edge of the mesh is at 2, kept a radius off
  EXPECT_NEAR(a.object().position().x, 2.0f, 0.5f);
}

TEST_F(NavTest, AgentFollowsItsObjectWhenSomethingElseMovesIt) {
  Floor();
  NavAgent& a = Agent({-5, 0, 0});
  h.StepPhysics(1);
  a.SetDestination({5, 0, 0});
  h.StepPhysics(20);
  const float speed = glm::length(a.velocity());
  // A small push sideways: the agent keeps its speed and walks on from there.
  a.object().Translate({0, 0, 0.3f}, engine::core::Space::World);
  h.StepPhysics(1);
  EXPECT_GT(a.object().position().z, 0.2f);
  EXPECT_GT(glm::length(a.velocity()), speed * 0.8f);
  // A teleport: the agent is put down where the object went.
  a.object().SetPosition({0, 0, -7});
  h.StepPhysics(1);
  EXPECT_LT(a.object().position().z, -6.5f);
  ASSERT_TRUE(WalkUntilArrived(a, 10.0f));
  EXPECT_NEAR(a.object().position().x, 5.0f, 0.1f);
}

TEST_F(NavTest, AgentCaughtUnderAnObstacleIsPutBesideIt) {
  Floor();
  NavAgent& a = Agent({2, 0, 2});
  Object& box = Make("crate", {2, 1, 2});
  box.AddComponent<NavObstacle>(glm::vec3(2, 2, 2));
  box.SetActive(false);
  h.StepPhysics(1);
  ASSERT_TRUE(a.isOnNavMesh());
  box.SetActive(true);
  h.StepPhysics(2);
  EXPECT_TRUE(a.isOnNavMesh());
  const glm::vec3 p = a.object().position();
  EXPECT_TRUE(std::abs(p.x - 2.0f) >= 1.4f || std::abs(p.z - 2.0f) >= 1.4f) << "out of the box and a radius off it";
  a.SetDestination({2, 0, 6});
  ASSERT_TRUE(WalkUntilArrived(a, 5.0f));
}

TEST_F(NavTest, BadInputIsRefusedAndLogged) {
  Floor();
  NavAgent& a = Agent({0, 0, 0});
  h.StepPhysics(1);
  engine::platform::LogCapture log;
  EXPECT_FALSE(a.SetDestination({NAN, 0, 0}));
  EXPECT_FALSE(a.Warp({0, INFINITY, 0}));
  a.SetSpeed(-3.0f);
  EXPECT_FLOAT_EQ(a.speed(), 3.5f);
  EXPECT_EQ(log.Count("Lỗi NavAgent."), 2);
  EXPECT_TRUE(a.isOnNavMesh());
}

}  // namespace
}  // namespace nav_test
