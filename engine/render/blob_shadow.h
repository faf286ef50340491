#pragma once
// A soft dark disc on the ground under an object (characters): cheap, readable from the follow
// camera, and switched on and off with its object. The ground is found by the scene's ground
// probe when one is set (the physics layer installs a ray cast), else it is the plane y = groundY.
#include <functional>
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace engine::render {

class BlobShadow : public core::Component {
 public:
  float radius = 0.6f;
  float opacity = 0.35f;
  float groundY = 0.0f;
  // Above this height over the ground the shadow has faded out.
  float fadeHeight = 6.0f;

  // Where the shadow lies this frame and how strong it is; false when it is not shown.
  bool Placement(glm::vec3& center, float& scale, float& alpha) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

// Finds the ground under a point: returns true with the ground's height. Installed by whoever
// knows the level's colliders.
using GroundProbe = std::function<bool(const glm::vec3& from, float& groundY)>;

}  // namespace engine::render
