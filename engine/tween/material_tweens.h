#pragma once
// Colour and opacity tweens of a mesh renderer's own material (every renderer holds its own, so
// a block flickering to its warning colour changes only that block).
#include <glm/glm.hpp>

#include "engine/tween/tween.h"

namespace engine::render {
class MeshRenderer;
}

namespace engine::tween {

TweenHandle MaterialColor(render::MeshRenderer& renderer, const glm::vec4& to, double duration);
TweenHandle MaterialFade(render::MeshRenderer& renderer, float alpha, double duration);

}  // namespace engine::tween
