#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourTileCache.h>

#include <cstring>
#include <vector>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_state.h"
#include "engine/nav/nav_workers.h"
#include "engine/platform/log.h"

namespace {

using engine::nav::NavGeometry;
using engine::nav::NavMesh;
using engine::nav::NavMeshSettings;

NavMeshSettings Settings() {
  NavMeshSettings s;
  s.agentRadius = 0.35f;
  s.agentHeight = 1.2f;
  return s;
}

// A floor of three by three tiles with a wall across, so paths bend round what is carved.
NavGeometry Arena() {
  NavGeometry g;
  g.AddBox({0.0f, -0.5f, 0.0f}, {24.0f, 1.0f, 24.0f});
  g.AddBox({-3.0f, 1.0f, 2.0f}, {12.0f, 2.0f, 1.0f}, false);
  return g;
}

// Blockers on cells, most of them on a seam between tiles.
const glm::vec3 kBlockers[] = {{4.2f, 0.5f, 4.2f}, {-4.2f, 0.5f, -1.0f}, {0.0f, 0.5f, -4.2f}, {6.0f, 0.5f, -6.0f}};

struct Trip {
  glm::vec3 from;
  glm::vec3 to;
};
const Trip kTrips[] = {{{-10, 0, -10}, {10, 0, 10}}, {{-8, 0, 8}, {9, 0, -9}}, {{0, 0, 10}, {0, 0, -10}}};

std::vector<std::vector<glm::vec3>> Paths(const NavMesh& mesh) {
  std::vector<std::vector<glm::vec3>> out;
  for (const Trip& t : kTrips) {
    std::vector<glm::vec3> corners;
    mesh.FindPath(t.from, t.to, {0.5f, 2.0f, 0.5f}, corners);
    out.push_back(corners);
  }
  return out;
}

// Every tile slot of the two meshes holds the same salt and the same bytes, links included.
void ExpectSameDetourState(const NavMesh& a, const NavMesh& b) {
  const dtNavMesh& na = *a.state()->navMesh;
  const dtNavMesh& nb = *b.state()->navMesh;
  ASSERT_EQ(na.getMaxTiles(), nb.getMaxTiles());
  for (int i = 0; i < na.getMaxTiles(); ++i) {
    const dtMeshTile* ta = na.getTile(i);
    const dtMeshTile* tb = nb.getTile(i);
    ASSERT_EQ(ta->salt, tb->salt) << "tile slot " << i;
    ASSERT_EQ(ta->header != nullptr, tb->header != nullptr) << "tile slot " << i;
    if (ta->header == nullptr) continue;
    ASSERT_EQ(ta->dataSize, tb->dataSize) << "tile slot " << i;
    ASSERT_EQ(std::memcmp(ta->data, tb->data, static_cast<std::size_t>(ta->dataSize)), 0) << "tile slot " << i;
    ASSERT_EQ(ta->linksFreeList, tb->linksFreeList) << "tile slot " << i;
  }
}

// Blockers switched on and off in a pattern that keeps bringing tiles back to obstacles they had:
// with tiles put back from memory (any budget, however small) the Detour mesh is the one that
// building every tile gives, slot by slot and byte by byte, and the memory stays in its budget.
TEST(NavBuiltTiles, TilesPutBackFromMemoryLeaveTheMeshAsBuildingThemDoes) {
  struct Case {
    const char* name;
    std::size_t budget;
    bool hits;
  };
  const Case cases[] = {{"the usual budget", engine::nav::detail::kBuiltTilesBudget, true},
                        {"room for a few tiles", 24 * 1024, true},
                        {"room for none", 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMesh remembering;
    NavMesh building;
    ASSERT_TRUE(remembering.Build(Arena(), Settings()));
    ASSERT_TRUE(building.Build(Arena(), Settings()));
    remembering.state()->built.SetBudget(c.budget);
    building.state()->built.SetBudget(0);

    NavMesh::ObstacleId on[2][4] = {};
    NavMesh* meshes[2] = {&remembering, &building};
    for (int step = 0; step < 60; ++step) {
      const int which = (step * 7 + step / 5) % 4;
      // Now and then a blocker comes back a little off its cell: a shape not seen before.
      const glm::vec3 at = kBlockers[which] + glm::vec3(step % 11 == 0 ? 0.3f : 0.0f, 0.0f, 0.0f);
      for (int m = 0; m < 2; ++m) {
        NavMesh::ObstacleId& id = on[m][which];
        if (id != 0) {
          meshes[m]->RemoveObstacle(id);
          id = 0;
        } else {
          id = meshes[m]->AddBoxObstacle(at, {0.5f, 0.5f, 0.5f}, 0.3f * static_cast<float>(which));
          ASSERT_NE(id, 0u);
        }
        meshes[m]->UpdateObstacles();
      }
      ExpectSameDetourState(remembering, building);
      if (HasFatalFailure()) return;
      EXPECT_EQ(Paths(remembering), Paths(building)) << "after step " << step;
    }
    EXPECT_EQ(building.state()->built.hits(), 0);
    EXPECT_EQ(remembering.state()->built.hits() > 0, c.hits);
    EXPECT_LE(remembering.state()->built.bytes(), c.budget);
  }
}

// A blocker switched off and on again gets its tiles back from memory, and the mesh plans the
// paths a mesh built afresh with that blocker plans.
TEST(NavBuiltTiles, ABlockerSwitchedOffAndOnPlansAsAFreshMesh) {
  NavMesh fresh;
  ASSERT_TRUE(fresh.Build(Arena(), Settings()));
  ASSERT_NE(fresh.AddBoxObstacle(kBlockers[0], {0.5f, 0.5f, 0.5f}, 0.0f), 0u);
  fresh.UpdateObstacles();

  NavMesh toggled;
  ASSERT_TRUE(toggled.Build(Arena(), Settings()));
  const std::vector<std::vector<glm::vec3>> open = Paths(toggled);
  NavMesh::ObstacleId id = toggled.AddBoxObstacle(kBlockers[0], {0.5f, 0.5f, 0.5f}, 0.0f);
  ASSERT_NE(id, 0u);
  toggled.UpdateObstacles();
  toggled.RemoveObstacle(id);
  toggled.UpdateObstacles();
  const int hitsBefore = toggled.state()->built.hits();
  EXPECT_EQ(Paths(toggled), open) << "switched off, the tiles are those without the blocker";
  id = toggled.AddBoxObstacle(kBlockers[0], {0.5f, 0.5f, 0.5f}, 0.0f);
  ASSERT_NE(id, 0u);
  toggled.UpdateObstacles();

  EXPECT_GT(toggled.state()->built.hits(), hitsBefore) << "the tiles were built again";
  EXPECT_NE(Paths(fresh), open) << "the blocker changes no path: the test shows nothing";
  EXPECT_EQ(Paths(toggled), Paths(fresh));
}

// Tiles made side by side on the workers and stored in tile order give the mesh that making them
// one at a time gives, slot by slot and byte by byte; what a tile had to say is logged once.
TEST(NavTileWorkers, TilesMadeSideBySideGiveTheMeshOfOneThread) {
  NavGeometry g = Arena();
  // Ten floors stacked on one tile: more height layers than a tile keeps, which is logged.
  for (int floor = 1; floor <= 10; ++floor) g.AddBox({9.0f, 3.0f * static_cast<float>(floor), 9.0f}, {4.0f, 0.2f, 4.0f});

  engine::platform::LogCapture oneLog;
  NavMesh one;
  ASSERT_TRUE(one.BeginBuild(g, Settings()));
  bool ok = false;
  while (!one.ContinueBuild(1, ok)) {
  }
  ASSERT_TRUE(ok);
  const int layerLines = oneLog.Count("height layers");
  ASSERT_EQ(layerLines, 1) << "the stacked floors make one tile too deep: the test shows nothing";

  engine::nav::detail::StartTileWorkers();
  engine::platform::LogCapture sideLog;
  NavMesh side;
  ASSERT_TRUE(side.Build(g, Settings()));
  EXPECT_EQ(sideLog.Count("height layers"), layerLines);
  EXPECT_GT(one.state()->tilesX * one.state()->tilesZ, 4) << "too few tiles to spread";
  // The stored layers sit in the same slots of the tile cache (obstacles refer to them there).
  const dtTileCache& ca = *one.state()->tileCache;
  const dtTileCache& cb = *side.state()->tileCache;
  ASSERT_EQ(ca.getTileCount(), cb.getTileCount());
  for (int i = 0; i < ca.getTileCount(); ++i) {
    const dtCompressedTile* ta = ca.getTile(i);
    const dtCompressedTile* tb = cb.getTile(i);
    ASSERT_EQ(ta->salt, tb->salt) << "layer slot " << i;
    ASSERT_EQ(ta->header != nullptr, tb->header != nullptr) << "layer slot " << i;
    if (ta->header == nullptr) continue;
    ASSERT_EQ(ta->dataSize, tb->dataSize) << "layer slot " << i;
    ASSERT_EQ(std::memcmp(ta->data, tb->data, static_cast<std::size_t>(ta->dataSize)), 0) << "layer slot " << i;
  }
  ExpectSameDetourState(one, side);
  EXPECT_EQ(Paths(side), Paths(one));
}

// A blocker inside another's carving, or one whose bounds reach a tile but none of its cells,
// changes a tile's obstacles and not what is carved into it: the tile comes back from memory by
// its marked cells, and the mesh stays the one that building every tile gives.
TEST(NavBuiltTiles, ObstaclesThatCarveNothingMoreGetTheTileBackByItsCells) {
  NavMesh remembering;
  NavMesh building;
  ASSERT_TRUE(remembering.Build(Arena(), Settings()));
  ASSERT_TRUE(building.Build(Arena(), Settings()));
  building.state()->built.SetBudget(0);
  NavMesh* meshes[2] = {&remembering, &building};
  NavMesh::ObstacleId outer[2] = {};
  for (int m = 0; m < 2; ++m) {
    outer[m] = meshes[m]->AddBoxObstacle(kBlockers[0], {1.0f, 0.5f, 1.0f}, 0.0f);
    ASSERT_NE(outer[m], 0u);
    meshes[m]->UpdateObstacles();
  }
  const int hitsBefore = remembering.state()->built.hits();
  const int missesBefore = remembering.state()->built.misses();
  for (int round = 0; round < 3; ++round) {
    for (int m = 0; m < 2; ++m) {
      const NavMesh::ObstacleId inner = meshes[m]->AddBoxObstacle(kBlockers[0], {0.3f, 0.5f, 0.3f}, 0.0f);
      ASSERT_NE(inner, 0u);
      meshes[m]->UpdateObstacles();
      meshes[m]->RemoveObstacle(inner);
      meshes[m]->UpdateObstacles();
    }
    ExpectSameDetourState(remembering, building);
    if (HasFatalFailure()) return;
    EXPECT_EQ(Paths(remembering), Paths(building)) << "round " << round;
  }
  // Every tile rebuilt for the inner blocker coming and going was one the outer alone had made.
  EXPECT_EQ(remembering.state()->built.misses(), missesBefore) << "a tile was built again";
  EXPECT_GE(remembering.state()->built.hits() - hitsBefore, 6);
}

}  // namespace
