#include "game/minigames/hit_and_run/hit_and_run_water.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/background.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/runtime/engine.h"

namespace game {

using engine::core::Object;
namespace render = engine::render;

namespace {

// The water's colour with two sets of soft crests baked into one tile that meets itself at the
// edges: a broad swell and a finer chop running across it. One opaque textured plane costs a
// phone's GPU (and a software rasteriser) a third of what the flat body with two blended ripple
// layers over it did, for the same look.
constexpr int kWaterTile = 256;
void PaintWater(render::Texture& t, const glm::vec4& deep) {
  constexpr float kTau = 6.2831853f;
  const glm::vec3 crest{0.85f, 0.95f, 1.0f};
  // A crest across one cycle, sharp towards its ridge (the tenth power of a raised cosine),
  // looked up rather than computed for each of the tile's pixels twice.
  constexpr int kSteps = 4096;
  static const std::array<float, kSteps> ridge = [] {
    std::array<float, kSteps> r{};
    for (int i = 0; i < kSteps; ++i) r[i] = std::pow(0.5f + 0.5f * std::cos(kTau * i / kSteps), 10.0f);
    return r;
  }();
  auto crestAt = [](float cycles) {
    const float f = cycles - std::floor(cycles);
    return ridge[static_cast<int>(f * kSteps) & (kSteps - 1)];
  };
  // The swell: three crests per tile, bent by a sideways wave (one bend a column). The chop: five
  // finer crests on a slant, so the two sets cross rather than run side by side.
  float bend[kWaterTile];
  float chopBend[kWaterTile];
  for (int i = 0; i < kWaterTile; ++i) {
    const float f = static_cast<float>(i) / kWaterTile;
    bend[i] = 0.06f * std::sin(kTau * (2.0f * f)) + 0.03f * std::sin(kTau * (5.0f * f + 0.3f));
    chopBend[i] = 0.05f * std::sin(kTau * (3.0f * f + 0.37f));
  }
  // Written straight into the tile: SetPixel's rounding through the maths library was most of a
  // match's first frame. The rounding below gives the same bytes for these in-range values.
  auto toByte = [](float c) {
    const float x = std::clamp(c, 0.0f, 1.0f) * 255.0f;
    const int whole = static_cast<int>(x);
    return static_cast<std::uint8_t>(x - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
  };
  std::uint8_t* p = t.mutablePixels().data();
  for (int y = 0; y < kWaterTile; ++y) {
    const float v = static_cast<float>(y) / kWaterTile;
    for (int x = 0; x < kWaterTile; ++x, p += 4) {
      const float u = static_cast<float>(x) / kWaterTile;
      const float swell = crestAt(3.0f * (v + bend[x])) * 0.41f;
      const float chop = crestAt(5.0f * (v + u * 0.4f + chopBend[y]) + 0.06f) * 0.3f;
      const float a = 1.0f - (1.0f - swell) * (1.0f - chop);
      const glm::vec3 c = glm::mix(glm::vec3(deep), crest, a);
      p[0] = toByte(c.r);
      p[1] = toByte(c.g);
      p[2] = toByte(c.b);
      p[3] = 255;
    }
  }
}

render::TexturePtr MakeWaterTexture(const glm::vec4& deep) {
  return render::Texture::Painted(kWaterTile, kWaterTile, deep, [deep](render::Texture& t) { PaintWater(t, deep); });
}

using ColourKey = std::array<float, 4>;
ColourKey KeyOf(const glm::vec4& c) { return {c.r, c.g, c.b, c.a}; }

// Made once for each colour of water and shared by every match after: a few hundred thousand
// crests would otherwise land on the first frame of each match.
std::map<ColourKey, render::TexturePtr>& Made() {
  static std::map<ColourKey, render::TexturePtr> made;
  return made;
}

// Tiles being made on workers, each taken (waited for if need be) when a course first asks for it.
std::map<ColourKey, engine::platform::Background<render::TexturePtr>>& Baking() {
  static std::map<ColourKey, engine::platform::Background<render::TexturePtr>> baking;
  return baking;
}

std::vector<glm::vec4>& Colours() {
  static std::vector<glm::vec4> colours;
  return colours;
}

render::TexturePtr WaterTexture(const glm::vec4& deep) {
  render::TexturePtr& t = Made()[KeyOf(deep)];
  if (t) return t;
  auto baking = Baking().find(KeyOf(deep));
  if (baking != Baking().end()) {
    t = baking->second.Take();
    Baking().erase(baking);
  }
  if (!t) t = MakeWaterTexture(deep);
  return t;
}

}  // namespace

void NoteHitAndRunWaterColour(const glm::vec4& color) {
  for (const glm::vec4& c : Colours())
    if (KeyOf(c) == KeyOf(color)) return;
  Colours().push_back(color);
}

void BakeHitAndRunWaterInBackground() {
  for (const glm::vec4& c : Colours()) {
    const ColourKey key = KeyOf(c);
    if (Made().count(key) != 0 || Baking().count(key) != 0) continue;
    Baking().emplace(key, engine::platform::Background<render::TexturePtr>([c] {
                       render::TexturePtr tile = MakeWaterTexture(c);
                       tile->Paint();
                       return tile;
                     }));
  }
}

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

HitAndRun_Water& BuildHitAndRunWater(Object& root, const glm::vec4& color, const glm::vec3& centre,
                                     const glm::vec2& size) {
  Object& water = root.world().CreateObject("Water", &root);
  water.SetLocalPosition(centre);
  HitAndRun_Water& w = water.AddComponent<HitAndRun_Water>();
  constexpr float kTile = 6.0f;
  Object& body = root.world().CreateObject("Deep", &water);
  // One tile larger than the water, so the drift never shows an edge.
  const glm::vec3 scale{size.x + kTile * 2.0f, 1.0f, size.y + kTile * 2.0f};
  body.SetLocalScale(scale);
  render::Material m = render::Material::Lit({1.0f, 1.0f, 1.0f, 1.0f}, WaterTexture(color));
  m.tiling = {scale.x / kTile, scale.z / kTile};
  body.AddComponent<render::MeshRenderer>(render::primitives::SharedPlane(), m);
  HitAndRun_Water::Layer layer;
  layer.plane = &body;
  layer.origin = {0.0f, -0.05f, 0.0f};
  layer.drift = {0.35f, 0.9f};
  layer.tile = kTile;
  layer.sway = 0.02f;
  layer.swayPeriod = 2.6f;
  w.layers.push_back(layer);
  return w;
}

}  // namespace game
