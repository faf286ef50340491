/*
 * Finds the render registry among the services of the given world.
 */
#include "engine/render/render_registry.h"

#include "engine/core/world.h"

namespace engine::render {

RenderRegistry* RenderRegistry::Of(const core::World& world) { return world.Service<RenderRegistry>(); }

}  // namespace engine::render
