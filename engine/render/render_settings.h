#pragma once
// The look of the current scene: sky, one directional light, ambient light and fog. A match
// controller switches fog on or off for its map; everything here goes back to the defaults on
// every scene load, so one scene's fog never shows in the next.
#include <glm/glm.hpp>

namespace engine::render {

struct Fog {
  bool enabled = false;
  glm::vec3 color{0.78f, 0.88f, 0.98f};
  // Linear fog by distance from the camera, in world units.
  float start = 25.0f;
  float end = 90.0f;
};

class RenderSettings {
 public:
  RenderSettings() { Reset(); }
  void Reset();

  // Colour of the background where nothing is drawn.
  glm::vec3 skyColor;
  glm::vec3 ambientColor;
  // The direction the light travels in (from the light towards the scene), world axes.
  glm::vec3 lightDirection;
  glm::vec3 lightColor;
  Fog fog;

  void SetFog(bool on, const glm::vec3& color) {
    fog.enabled = on;
    fog.color = color;
  }
};

}  // namespace engine::render
