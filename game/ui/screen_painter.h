#pragma once
// Draws a scene's screens through the 2D pass each frame: every active rectangle under the
// screen manager in hierarchy order (so later siblings lie on top), its label, the loading
// screen's figures and the roulette's thumbnails. Popups fade with their canvas group; an
// object's scale (a pulsing frame, a pressed button) scales it about its own centre.
#include "engine/core/component.h"

namespace engine::core {
class Object;
}
namespace engine::render {
class Canvas;
}

namespace game {

struct CanvasFit;

class ScreenPainter : public engine::core::Component {
 protected:
  void OnLateFrame() override;

 private:
  void Paint(engine::render::Canvas& canvas, const CanvasFit& fit, const engine::core::Object& o, float scale);
};

}  // namespace game
