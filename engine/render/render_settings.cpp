#include "engine/render/render_settings.h"

namespace engine::render {

void RenderSettings::Reset() {
  // A warm sun from above and behind the default camera, with soft blue-grey ambient: the bright,
  // toy-like default every map starts from.
  skyColor = {0.60f, 0.82f, 0.98f};
  ambientColor = {0.46f, 0.49f, 0.58f};
  lightDirection = glm::normalize(glm::vec3(0.35f, -1.0f, 0.45f));
  lightColor = {0.56f, 0.51f, 0.42f};
  fog = Fog{};
}

}  // namespace engine::render
