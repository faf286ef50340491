#include "game/minigames/hit_and_run/hit_and_run_water.h"

#include <cmath>
#include <map>

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"

namespace game {

using engine::core::Object;
namespace render = engine::render;

namespace {

// Soft crests of light on a transparent tile: wavy lines that meet themselves at the edges.
render::TexturePtr MakeRippleTexture(float phase) {
  constexpr int kSize = 128;
  auto t = std::make_shared<render::Texture>(kSize, kSize, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
  constexpr float kTau = 6.2831853f;
  // Three crests per tile, bent by a sideways wave (one bend a column); sharp towards their ridge.
  float bend[kSize];
  for (int x = 0; x < kSize; ++x) {
    const float u = static_cast<float>(x) / kSize;
    bend[x] = 0.06f * std::sin(kTau * (2.0f * u + phase)) + 0.03f * std::sin(kTau * (5.0f * u + 0.3f));
  }
  for (int y = 0; y < kSize; ++y) {
    const float v = static_cast<float>(y) / kSize;
    for (int x = 0; x < kSize; ++x) {
      const float s = 0.5f + 0.5f * std::cos(kTau * (3.0f * (v + bend[x]) + phase));
      const float s2 = s * s;
      const float s8 = s2 * s2 * s2 * s2;
      t->SetPixel(x, y, {1.0f, 1.0f, 1.0f, s8 * s2 * 0.75f});
    }
  }
  t->Changed();
  return t;
}

// Made once for each phase and shared by every match after: a few hundred thousand powers and
// sines would otherwise land on the first frame of each match.
render::TexturePtr RippleTexture(float phase) {
  static std::map<float, render::TexturePtr> made;
  render::TexturePtr& t = made[phase];
  if (!t) t = MakeRippleTexture(phase);
  return t;
}

}  // namespace

void HitAndRun_Water::OnFrame() {
  auto* engine = engine::runtime::EngineOf(*this);
  const float dt = engine != nullptr ? static_cast<float>(engine->clock().deltaTime()) : 0.0f;
  elapsed_ += dt;
  for (Layer& l : layers) {
    if (!l.plane) continue;
    // The texture repeats every tile, so a drift of one tile looks like none: wrap there.
    const float ox = std::fmod(l.drift.x * elapsed_, l.tile);
    const float oz = std::fmod(l.drift.y * elapsed_, l.tile);
    const float oy = l.sway * std::sin(6.2831853f * elapsed_ / l.swayPeriod);
    l.plane->SetLocalPosition(l.origin + glm::vec3(ox, oy, oz));
  }
}

HitAndRun_Water& BuildHitAndRunWater(Object& root, const glm::vec4& color, const glm::vec3& centre, const glm::vec2& size) {
  Object& water = root.world().CreateObject("Water", &root);
  water.SetLocalPosition(centre);
  HitAndRun_Water& w = water.AddComponent<HitAndRun_Water>();
  Object& body = root.world().CreateObject("Deep", &water);
  body.SetLocalPosition({0.0f, -0.05f, 0.0f});
  body.SetLocalScale({size.x, 1.0f, size.y});
  body.AddComponent<render::MeshRenderer>(render::primitives::SharedPlane(), render::Material::Lit(color));

  struct RippleLayer {
    float tile;
    glm::vec2 drift;
    float height;
    float alpha;
    float phase;
    float sway;
    float swayPeriod;
  };
  // A broad slow swell and a finer chop crossing it.
  const RippleLayer layers[] = {{6.0f, {0.35f, 0.9f}, 0.0f, 0.55f, 0.0f, 0.02f, 2.6f},
                        {3.5f, {-0.6f, 0.45f}, 0.02f, 0.4f, 0.37f, 0.015f, 1.7f}};
  for (const RippleLayer& s : layers) {
    Object& plane = root.world().CreateObject("Ripples", &water);
    // One tile larger than the water, so the drift never shows an edge.
    const glm::vec3 scale{size.x + s.tile * 2.0f, 1.0f, size.y + s.tile * 2.0f};
    plane.SetLocalScale(scale);
    render::Material m = render::Material::Unlit({0.85f, 0.95f, 1.0f, s.alpha}, RippleTexture(s.phase));
    m.transparent = true;
    m.tiling = {scale.x / s.tile, scale.z / s.tile};
    plane.AddComponent<render::MeshRenderer>(render::primitives::SharedPlane(), m);
    HitAndRun_Water::Layer layer;
    layer.plane = &plane;
    layer.origin = {0.0f, s.height, 0.0f};
    layer.drift = s.drift;
    layer.tile = s.tile;
    layer.sway = s.sway;
    layer.swayPeriod = s.swayPeriod;
    w.layers.push_back(layer);
  }
  return w;
}

}  // namespace game
