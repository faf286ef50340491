// The renderer draws meshes in the order of its world's list: switching one off and on must move
// that one to the end and leave every other where it was.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/object.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_registry.h"
#include "engine/runtime/harness.h"

namespace engine::render {
namespace {

TEST(RenderRegistry, SwitchingMeshesOffKeepsTheOthersInOrderAndOnAgainPutsThemLast) {
  runtime::Harness h;
  Graphics graphics(h.engine(), nullptr, 64, 64);
  std::vector<core::Object*> objects;
  std::vector<MeshRenderer*> meshes;
  h.LoadScene("s", [&](core::World& w) {
    for (int i = 0; i < 5; ++i) {
      objects.push_back(&w.CreateObject("Mesh"));
      meshes.push_back(&objects.back()->AddComponent<MeshRenderer>());
    }
  });
  RenderRegistry* reg = RenderRegistry::Of(h.world());
  ASSERT_NE(reg, nullptr);
  auto listed = [&](std::vector<int> order) {
    std::vector<MeshRenderer*> want;
    for (int i : order) want.push_back(meshes[static_cast<std::size_t>(i)]);
    return want;
  };
  ASSERT_EQ(reg->meshes, listed({0, 1, 2, 3, 4}));

  struct Step {
    int mesh;
    bool on;
    std::vector<int> after;
  };
  const Step steps[] = {
      {2, false, {0, 1, 3, 4}},     // from the middle
      {4, false, {0, 1, 3}},        // the last
      {0, false, {1, 3}},           // the first
      {2, true, {1, 3, 2}},         // back on: last
      {0, true, {1, 3, 2, 0}},
      {3, false, {1, 2, 0}},
      {1, false, {2, 0}},
      {4, true, {2, 0, 4}},
  };
  for (const Step& s : steps) {
    objects[static_cast<std::size_t>(s.mesh)]->SetActive(s.on);
    EXPECT_EQ(reg->meshes, listed(s.after)) << "mesh " << s.mesh << (s.on ? " on" : " off");
  }
}

}  // namespace
}  // namespace engine::render
