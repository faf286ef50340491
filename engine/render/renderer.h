#pragma once
// The rendering system of the frame: camera shake after the late hooks, then the 3D scene from
// the main camera, debug lines and the 2D pass. Without a window it is the null renderer: it
// draws nothing but still clears the frame's 2D list and debug lines, so game code runs the
// same with and without a window.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl_renderer.h"
#include "engine/render/screenshot.h"
#include "engine/runtime/engine.h"

namespace engine::render {

class Canvas;
class CameraShake;
class RenderRegistry;
class RenderSettings;
struct Screen;

class Renderer final : public runtime::System {
 public:
  Renderer(Screen& screen, RenderSettings& settings, RenderRegistry& registry, Canvas& canvas, CameraShake& shake);
  ~Renderer() override;

  // Starts drawing through the current GL context. False (logged) when the shaders fail.
  bool AttachDevice();
  bool hasDevice() const { return gl_ != nullptr; }

  void LateFrame(runtime::Engine& engine) override;
  void Render(runtime::Engine& engine) override;

  // The frame just drawn, RGBA rows from the top. False without a device.
  bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);

  // Draws `view` into a texture of its own, for the 2D pass to show. Null without a device (a
  // headless run draws nothing) and, logged, when the driver cannot draw it.
  std::shared_ptr<Texture> RenderToTexture(const OffscreenView& view);

  // Saves a picture once `atGameSeconds` of game time have passed; then quits if asked.
  void ScheduleScreenshot(std::string path, double atGameSeconds, bool quitAfter);
  bool screenshotPending() const { return !shotPath_.empty(); }
  ScreenshotWriter& screenshots() { return writer_; }

  const RenderStats& stats() const { return stats_; }
  // On by default: a 3D scene that stays the same is copied from a picture of it drawn once.
  void SetReuseStillScene(bool on) {
    if (gl_) gl_->SetReuseStillScene(on);
  }
  // On by default: under a popup's opaque panel the 3D is not drawn at all, not even turned away.
  void SetSceneInBands(bool on) {
    if (gl_) gl_->SetSceneInBands(on);
  }

 private:
  void TakeScheduledShot(runtime::Engine& engine);

  Screen& screen_;
  RenderSettings& settings_;
  RenderRegistry& registry_;
  Canvas& canvas_;
  CameraShake& shake_;
  std::unique_ptr<GlRenderer> gl_;
  RenderStats stats_;
  ScreenshotWriter writer_;
  std::string shotPath_;
  double shotAt_ = 0.0;
  bool shotQuit_ = false;
};

}  // namespace engine::render
