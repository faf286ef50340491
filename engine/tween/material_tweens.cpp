/*
 * Points the general colour and fade tweens at a renderer's material through a getter and a
 * setter. Both lambdas capture the renderer by reference, so they may run only while it exists.
 */
#include "engine/tween/material_tweens.h"

#include "engine/render/mesh_renderer.h"
#include "engine/tween/tweens.h"

namespace engine::tween {

TweenHandle MaterialColor(render::MeshRenderer& r, const glm::vec4& to, double duration) {
  return Color(
      r, [&r] { return r.material.color; }, [&r](const glm::vec4& c) { r.material.color = c; }, to, duration);
}

TweenHandle MaterialFade(render::MeshRenderer& r, float alpha, double duration) {
  return Fade(
      r, [&r] { return r.material.color; }, [&r](const glm::vec4& c) { r.material.color = c; }, alpha, duration);
}

}  // namespace engine::tween
