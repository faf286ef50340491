#pragma once
// How a mesh looks. Every renderer holds its own material by value, so ten characters and dozens
// of blocks change colour independently; textures are shared.
#include <glm/glm.hpp>

#include "engine/render/texture.h"

namespace engine::render {

struct Material {
  glm::vec4 color{1.0f};
  TexturePtr texture;  // null: colour alone
  glm::vec2 tiling{1.0f};
  // Lit by the scene's light and ambient, or drawn in its own colour.
  bool lit = true;
  // Fogged when the scene's fog is on.
  bool fogged = true;
  // Blended and drawn after the opaque things, back to front. Any colour alpha below 1 also
  // makes a material transparent.
  bool transparent = false;

  bool isTransparent() const { return transparent || color.a < 0.999f; }

  static Material Lit(const glm::vec4& color, TexturePtr texture = nullptr) {
    Material m;
    m.color = color;
    m.texture = std::move(texture);
    return m;
  }
  static Material Unlit(const glm::vec4& color, TexturePtr texture = nullptr) {
    Material m = Lit(color, std::move(texture));
    m.lit = false;
    return m;
  }
};

}  // namespace engine::render
