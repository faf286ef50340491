#pragma once
// The course's water: one plane with light ripples baked into its tile, drifting, so the
// surface visibly moves while nothing else does.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace game {

class HitAndRun_Water : public engine::core::Component {
 public:
  struct Layer {
    engine::core::Handle<engine::core::Object> plane;
    glm::vec3 origin{0.0f};
    // World units per second, and the size of one texture tile (the drift wraps there).
    glm::vec2 drift{0.0f};
    float tile = 1.0f;
    // Up-and-down sway of the layer (amplitude, period in s) so the light plays on the surface.
    float sway = 0.0f;
    float swayPeriod = 1.0f;
  };
  std::vector<Layer> layers;

  float elapsed() const { return elapsed_; }

 protected:
  void OnFrame() override;

 private:
  float elapsed_ = 0.0f;
};

// Builds the water under `root`: its centre (the surface's height in y) and its size on x-z.
HitAndRun_Water& BuildHitAndRunWater(engine::core::Object& root, const glm::vec4& color, const glm::vec3& centre,
                                     const glm::vec2& size);

// The water's tile is made once for each colour; the courses name their colours as they are
// registered, and the start-up, once its first frame is out, has the tiles made on workers so no
// match's first frame makes one. A colour not named, or asked for before that, is made on the spot.
void NoteHitAndRunWaterColour(const glm::vec4& color);
void BakeHitAndRunWaterInBackground();

}  // namespace game
