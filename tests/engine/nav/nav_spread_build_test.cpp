#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/nav/nav_mesh.h"
#include "nav_fixture.h"

namespace nav_test {
namespace {

// An arena of several tiles each way, with walls to walk round.
NavGeometry Arena() {
  NavGeometry g;
  g.AddBox({0, -0.5f, 0}, {40, 1, 40});
  g.AddBox({0, 1.5f, 0}, {24, 3, 1}, false);
  g.AddBox({-8, 1.5f, 10}, {1, 3, 14}, false);
  g.AddBox({12, 1.0f, -12}, {6, 2, 6});
  return g;
}

std::vector<glm::vec3> PathAcross(const NavMesh& mesh) {
  std::vector<glm::vec3> corners;
  mesh.FindPath({-15, 0, -15}, {15, 0, 15}, glm::vec3(1.0f), corners);
  return corners;
}

// However the build is cut up, the mesh is the one a build at once gives, and the mesh it
// replaces answers until the last piece is done.
TEST(NavSpreadBuild, PiecesOfAnySizeGiveTheMeshOfOneBuild) {
  NavMeshSettings s;
  NavMesh whole;
  ASSERT_TRUE(whole.Build(Arena(), s));
  const std::vector<glm::vec3> expected = PathAcross(whole);
  ASSERT_GE(expected.size(), 3u) << "the path goes round the walls";

  for (int pieces : {1, 3, 7, 1 << 30}) {
    SCOPED_TRACE(pieces);
    NavMesh mesh;
    NavGeometry before;
    before.AddBox({100, -0.5f, 0}, {4, 1, 4});
    ASSERT_TRUE(mesh.Build(before, s));
    ASSERT_TRUE(mesh.BeginBuild(Arena(), s));
    int calls = 0;
    bool ok = false;
    for (bool done = false; !done; ++calls) {
      EXPECT_TRUE(mesh.NearestPoint({100, 0, 0}, glm::vec3(0.5f)).has_value()) << "the old mesh went early";
      done = mesh.ContinueBuild(pieces, ok);
      ASSERT_LT(calls, 1000);
    }
    EXPECT_TRUE(ok);
    EXPECT_FALSE(mesh.buildPending());
    if (pieces == 1) {
      EXPECT_GT(calls, 20) << "a piece is one tile's layers or polygons";
    }
    EXPECT_FALSE(mesh.NearestPoint({100, 0, 0}, glm::vec3(0.5f)).has_value()) << "the old mesh stayed";
    EXPECT_EQ(mesh.polygonCount(), whole.polygonCount());
    const std::vector<glm::vec3> path = PathAcross(mesh);
    ASSERT_EQ(path.size(), expected.size());
    for (std::size_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i], expected[i]) << "corner " << i;
  }

  // Geometry that cannot be built is refused at the start and the mesh stays as it was.
  NavMesh mesh;
  ASSERT_TRUE(mesh.Build(Arena(), s));
  NavGeometry tall;
  tall.AddBox({0, 0, 0}, {2, 1e6f, 2});
  EXPECT_FALSE(mesh.BeginBuild(tall, s));
  EXPECT_FALSE(mesh.buildPending());
  EXPECT_EQ(mesh.polygonCount(), whole.polygonCount());
  // Empty geometry clears the mesh at once, with nothing left to do.
  EXPECT_TRUE(mesh.BeginBuild(NavGeometry(), s));
  EXPECT_FALSE(mesh.buildPending());
  EXPECT_FALSE(mesh.isBuilt());
}

class SpreadNavTest : public NavTest {
 protected:
  void LoadArena() {
    h.LoadScene("arena", [](engine::core::World& w) {
      for (const NavBox& b : Arena().boxes) {
        Object& o = w.CreateObject("piece");
        o.SetPosition(b.center);
        o.AddComponent<NavMeshSource>(b.halfExtents * 2.0f, glm::vec3(0.0f), b.walkable);
      }
    });
  }
  std::vector<glm::vec3> Path() {
    std::vector<glm::vec3> corners;
    nav.FindPath({-15, 0, -15}, {15, 0, 15}, corners);
    return corners;
  }
};

// With nobody on the mesh the build runs over the next steps; left alone it ends by itself with
// the mesh a build at once gives (obstacles that came meanwhile carved into it), and a question
// or an agent arriving finishes it on the spot.
TEST_F(SpreadNavTest, ASpreadBuildEndsByItselfOrAtTheFirstQuestion) {
  NavMesh whole;
  NavMeshSettings s = nav.settings();
  ASSERT_TRUE(whole.Build(Arena(), s));
  const std::vector<glm::vec3> expected = PathAcross(whole);

  LoadArena();
  h.StepPhysics(1);
  ASSERT_TRUE(nav.buildPending()) << "an arena of this size takes more than one step";
  Object& box = Make("box", {-5, 0.5f, -5});
  box.AddComponent<NavObstacle>(glm::vec3(1.0f));
  EXPECT_TRUE(nav.buildPending()) << "an obstacle waits for the mesh";
  int steps = 1;
  while (nav.buildPending() && steps < 200) {
    h.StepPhysics(1);
    ++steps;
  }
  EXPECT_LT(steps, 200);
  EXPECT_FALSE(nav.NearestPoint({-5, 0, -5}, 0.2f).has_value()) << "the obstacle is carved";
  world().Destroy(box);
  h.StepPhysics(2);
  EXPECT_EQ(Path(), expected);

  const std::vector<std::pair<const char*, std::function<void()>>> firsts = {
      {"a question", [this] { EXPECT_TRUE(nav.NearestPoint({5, 0, 5}, 0.3f).has_value()); }},
      {"an agent", [this] { EXPECT_TRUE(Agent({5, 0, 5}).isOnNavMesh()); }},
  };
  for (const auto& [what, arrive] : firsts) {
    SCOPED_TRACE(what);
    LoadArena();
    h.StepPhysics(1);
    ASSERT_TRUE(nav.buildPending());
    arrive();
    EXPECT_FALSE(nav.buildPending());
    EXPECT_GT(nav.mesh().polygonCount(), 0);
  }
}

// A source that changes while the build runs starts it again from the sources of that step; an
// agent already waiting for the mesh gets it built at once, as it always was.
TEST_F(SpreadNavTest, AChangeMidBuildStartsAgainAndAWaitingAgentIsNotKeptWaiting) {
  LoadArena();
  h.StepPhysics(1);
  ASSERT_TRUE(nav.buildPending());
  Floor({4, 4}).SetPosition({40, -0.5f, 0});
  h.StepPhysics(1);
  EXPECT_TRUE(nav.NearestPoint({40, 0, 0}, 0.2f).has_value()) << "the floor added mid-build is in";
  EXPECT_TRUE(nav.NearestPoint({15, 0, 15}, 0.2f).has_value());

  LoadArena();
  NavAgent& a = Agent({15, 0, 15});
  h.StepPhysics(1);
  EXPECT_FALSE(nav.buildPending());
  EXPECT_TRUE(a.isOnNavMesh()) << "on the mesh at the first step";
}

}  // namespace
}  // namespace nav_test
