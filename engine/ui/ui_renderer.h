#pragma once
// The one place where the user interface meets the renderer: the frame's draw list goes into the
// renderer's 2D canvas, which draws it over the 3D scene.
#include <string_view>

#include "engine/ui/draw_list.h"

namespace engine::render {
class Canvas;
}

namespace engine::ui {

void Submit(const DrawList& list, render::Canvas& canvas);
// Width in pixels of a text drawn at `pixelSize`.
float MeasureText(render::Canvas& canvas, std::string_view text, float pixelSize);

}  // namespace engine::ui
