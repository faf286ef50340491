/*
 * Places a fading ground disc under an object, and enabling or disabling the component adds it to
 * or removes it from the world's list of shadows.
 */
#include "engine/render/blob_shadow.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_registry.h"

namespace engine::render {

bool BlobShadow::Placement(glm::vec3& center, float& scale, float& alpha) const {
  const glm::vec3 p = object().position();
  float ground = groundY;
  if (const GroundProbe* probe = world().Service<GroundProbe>(); probe != nullptr && *probe) {
    if (!(*probe)(p, ground)) return false;
  }
  const float height = p.y - ground;
  // Half a unit below the ground is still tolerated, and the clamp then treats it as height zero.
  // With the defaults, height 3 gives t 0.5, alpha 0.175 and scale 0.96.
  if (height < -0.5f || fadeHeight <= 0.0f) return false;
  const float t = std::clamp(height / fadeHeight, 0.0f, 1.0f);
  alpha = opacity * (1.0f - t);
  scale = radius * 2.0f * (1.0f - 0.4f * t);
  // Lifted a hair above the ground so it never fights the floor's depth.
  center = {p.x, ground + 0.02f, p.z};
  return alpha > 0.003f;
}

void BlobShadow::OnEnable() {
  if (RenderRegistry* reg = RenderRegistry::Of(world())) RenderRegistry::Add(reg->shadows, this);
}

void BlobShadow::OnDisable() {
  if (RenderRegistry* reg = RenderRegistry::Of(world())) RenderRegistry::Remove(reg->shadows, this);
}

}  // namespace engine::render
