#pragma once
// A small scene that shows what the renderer does: a lit tiled floor, toy boxes, capsule
// characters with blob shadows, fog, a looping confetti burst and a line of UI text. Reachable
// with --scene render-demo; the drawing test and the render benchmark build it too.
#include <glm/glm.hpp>

#include "engine/render/canvas.h"
#include "engine/render/screen.h"

namespace engine::core {
class World;
class Object;
}

namespace engine::render {

inline constexpr const char* kRenderDemoScene = "render-demo";

struct DemoSceneOptions {
  int boxes = 14;
  int characters = 1;
  // Bevelled boxes look friendlier; the benchmark's hundreds of boxes use plain ones.
  bool roundedBoxes = true;
  bool ui = true;
};

void BuildRenderDemo(core::World& world, const DemoSceneOptions& options = {});

// A chunky capsule character (body, big head, eyes, hands) with a blob shadow, facing -z (the
// default camera). Returns its root.
core::Object& BuildDemoCharacter(core::World& world, const glm::vec3& position, const glm::vec4& color);

// Where the demo's line of UI text goes and its fill colour, for tests that look at the picture.
Rect DemoTextRect(const Screen& screen);
inline constexpr glm::vec4 kDemoTextColor{1.0f, 0.84f, 0.16f, 1.0f};
inline constexpr glm::vec3 kDemoFogColor{0.80f, 0.89f, 1.0f};

}  // namespace engine::render
