/*
 * Runs the drawing part of a frame and the pictures taken from it. LateFrame applies camera shake;
 * Render then draws through gl_, takes a screenshot that is due, and clears the canvas and debug
 * lines for the next frame. The device gl_ stays null until AttachDevice succeeds, and drawing and
 * reading back depend on it.
 */
#include "engine/render/renderer.h"

#include "engine/platform/log.h"
#include "engine/render/camera.h"
#include "engine/render/camera_shake.h"
#include "engine/render/canvas.h"
#include "engine/render/render_registry.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"

namespace engine::render {

Renderer::Renderer(Screen& screen, RenderSettings& settings, RenderRegistry& registry, Canvas& canvas,
                   CameraShake& shake)
    : screen_(screen), settings_(settings), registry_(registry), canvas_(canvas), shake_(shake) {}

Renderer::~Renderer() { writer_.Wait(); }

bool Renderer::AttachDevice() {
  auto gl = std::make_unique<GlRenderer>();
  std::string error;
  if (!gl->Init(error)) {
    platform::log::Failure("Renderer", error);
    return false;
  }
  // Stored only after Init succeeds, so a non-null gl_ means an initialised device.
  gl_ = std::move(gl);
  return true;
}

void Renderer::LateFrame(runtime::Engine& engine) {
  shake_.Apply(engine.world(), static_cast<float>(engine.clock().deltaTime()));
}

void Renderer::Render(runtime::Engine& engine) {
  if (gl_) {
    FrameInput in;
    in.camera = Camera::Main(engine.world());
    in.registry = &registry_;
    in.settings = &settings_;
    in.canvas = &canvas_;
    in.lines = &engine.debugLines();
    in.width = screen_.width;
    in.height = screen_.height;
    stats_ = RenderStats{};
    gl_->Draw(in, stats_);
  }
  // Comes after Draw because it reads back the frame just drawn. The 1e-9 absorbs rounding in game
  // time, which could otherwise delay the shot by a frame.
  if (!shotPath_.empty() && engine.clock().gameTime() + 1e-9 >= shotAt_) TakeScheduledShot(engine);
  canvas_.Clear();
  engine.debugLines().Clear();
}

bool Renderer::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
  if (!gl_) return false;
  width = screen_.width;
  height = screen_.height;
  return gl_->ReadPixels(width, height, rgba);
}

std::shared_ptr<Texture> Renderer::RenderToTexture(const OffscreenView& view) {
  if (!gl_) return nullptr;
  std::vector<std::uint8_t> rgba;
  std::string error;
  // Kept local so an offscreen draw leaves the frame's figures in stats_ alone.
  RenderStats stats;
  if (!gl_->DrawOffscreen(view, rgba, error, stats)) {
    platform::log::Failure("Renderer.RenderToTexture", error);
    return nullptr;
  }
  auto texture = std::make_shared<Texture>(view.width, view.height);
  texture->mutablePixels() = std::move(rgba);
  texture->Changed();
  texture->repeat = false;
  return texture;
}

void Renderer::ScheduleScreenshot(std::string path, double atGameSeconds, bool quitAfter) {
  // There is one slot: scheduling again before the shot is taken replaces it, and an empty path
  // cancels it.
  shotPath_ = std::move(path);
  shotAt_ = atGameSeconds;
  shotQuit_ = quitAfter;
}

void Renderer::TakeScheduledShot(runtime::Engine& engine) {
  std::string path;
  // The swap empties shotPath_, so a shot is tried once, even when it fails.
  path.swap(shotPath_);
  std::vector<std::uint8_t> rgba;
  int w = 0;
  int h = 0;
  if (!gl_) {
    platform::log::Failure("Screenshot", "no window to take a picture of (headless run); " + path + " not written");
  } else if (!ReadPixels(rgba, w, h)) {
    platform::log::Failure("Screenshot", "cannot read the frame back; " + path + " not written");
  } else {
    writer_.WriteAsync(path, w, h, std::move(rgba));
  }
  if (shotQuit_) {
    // The PNG must be finished before the quit request; a failed shot still quits.
    writer_.Wait();
    engine.RequestQuit();
  }
}

}  // namespace engine::render
