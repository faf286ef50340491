#pragma once
// A perspective camera on an object: it looks along the object's forward (+z) with its right
// (+x) to the right of the screen. Screen points are pixels with the origin at the bottom left;
// the size comes from the Screen service (the window, or the --window setting when headless).
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine::render {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public core::Component {
 public:
  // Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  // Where several cameras are enabled, the main one is the first tagged "MainCamera", else the
  // first enabled.
  static constexpr const char* kMainTag = "MainCamera";

  // Added to the object's position when drawing and converting, never written to the
  // transform: the follow rig moves the object, the shake moves only the view.
  glm::vec3 shakeOffset{0.0f};

  glm::vec3 viewPosition() const;
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  glm::vec2 pixelSize() const;

  // x, y: pixels, origin bottom left; z: distance in front of the camera along its forward
  // (negative behind it).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // The point at pixel (x, y) and distance z in front of the camera.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  // From the near plane through the pixel.
  Ray ScreenPointToRay(const glm::vec2& pixel) const;

  static Camera* Main(const core::World& world);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine::render
