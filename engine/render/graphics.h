#pragma once
// Everything the game draws with, installed into an engine: the screen size, scene look
// (light, fog), the render registry, the 2D canvas, fonts, camera shake and the renderer system.
// With a window it draws; without one (headless runs, tests) the same services exist and
// behave the same, only nothing reaches a screen. Scene look and shake go back to their
// defaults whenever a scene is unloaded.
#include <memory>

#include "engine/render/blob_shadow.h"
#include "engine/render/camera_shake.h"
#include "engine/render/canvas.h"
#include "engine/render/font.h"
#include "engine/render/render_registry.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"

namespace engine::runtime {
class Engine;
}

namespace engine::render {

class Window;

class Graphics {
 public:
  // `window` null: headless. `width` x `height` is the screen size when headless; with a window
  // the window's drawable size wins. `fonts`: fonts made ahead (see Fonts::DefaultsRasterised);
  // null opens the default fonts here.
  Graphics(runtime::Engine& engine, Window* window, int width = Screen::kDefaultWidth,
           int height = Screen::kDefaultHeight, std::unique_ptr<Fonts> fonts = nullptr);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  bool headless() const { return window_ == nullptr; }
  Window* window() const { return window_; }
  Screen& screen() { return screen_; }
  RenderSettings& settings() { return settings_; }
  RenderRegistry& registry() { return registry_; }
  Canvas& canvas() { return canvas_; }
  Fonts& fonts() { return fonts_; }
  CameraShake& shake() { return shake_; }
  Renderer& renderer() { return renderer_; }
  // How blob shadows find the ground; empty: each shadow's own groundY.
  GroundProbe& groundProbe() { return groundProbe_; }

 private:
  runtime::Engine& engine_;
  Window* window_;
  Screen screen_;
  RenderSettings settings_;
  RenderRegistry registry_;
  Fonts fonts_;
  Canvas canvas_;
  CameraShake shake_;
  GroundProbe groundProbe_;
  Renderer renderer_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine::render
