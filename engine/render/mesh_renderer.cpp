/*
 * Lists the component among its world's drawn meshes while it is enabled; in a world without a
 * registry both hooks do nothing.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/world.h"
#include "engine/render/render_registry.h"

namespace engine::render {

void MeshRenderer::OnEnable() {
  if (RenderRegistry* reg = RenderRegistry::Of(world())) RenderRegistry::Add(reg->meshes, this);
}

void MeshRenderer::OnDisable() {
  if (RenderRegistry* reg = RenderRegistry::Of(world())) RenderRegistry::Remove(reg->meshes, this);
}

}  // namespace engine::render
