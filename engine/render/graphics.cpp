/*
 * Owns the drawing services as members and publishes pointers to them in the engine's world, where
 * they are looked up by type. The constructor settles the screen size and fonts first, then
 * provides the services, and adds the renderer to the engine last. The destructor takes the
 * renderer out first and then replaces each pointer with null, all before the members die, so the
 * engine must outlive this object.
 */
#include "engine/render/graphics.h"

#include "engine/runtime/engine.h"
#include "engine/render/window.h"

namespace engine::render {

Graphics::Graphics(runtime::Engine& engine, Window* window, int width, int height, std::unique_ptr<Fonts> fonts)
    : engine_(engine),
      window_(window),
      canvas_(&fonts_),
      renderer_(screen_, settings_, registry_, canvas_, shake_) {
  screen_.width = width > 0 ? width : Screen::kDefaultWidth;
  screen_.height = height > 0 ? height : Screen::kDefaultHeight;
  if (window_ != nullptr) window_->PixelSize(screen_.width, screen_.height);
  if (fonts) {
    fonts_ = std::move(*fonts);
  } else {
    fonts_.AddDefaults();
  }
  canvas_.SetCollecting(window_ != nullptr);

  core::World& world = engine.world();
  world.Provide<Screen>(&screen_);
  world.Provide<RenderSettings>(&settings_);
  world.Provide<RenderRegistry>(&registry_);
  world.Provide<Canvas>(&canvas_);
  world.Provide<Fonts>(&fonts_);
  world.Provide<CameraShake>(&shake_);
  world.Provide<GroundProbe>(&groundProbe_);
  world.Provide<Renderer>(&renderer_);
  // A match's fog, light or shake must never show in the next scene.
  world.OnSceneUnloaded([this, alive = std::weak_ptr<bool>(alive_)] {
    // The destructor does not unregister this callback, so it can still fire after the object is
    // gone; the expired weak pointer then keeps it from touching a dead `this`.
    if (alive.expired()) return;
    settings_.Reset();
    shake_.Stop();
  });
  if (window_ != nullptr) renderer_.AttachDevice();
  engine.AddSystem(renderer_);
}

Graphics::~Graphics() {
  engine_.RemoveSystem(renderer_);
  core::World& world = engine_.world();
  world.Provide<Screen>(nullptr);
  world.Provide<RenderSettings>(nullptr);
  world.Provide<RenderRegistry>(nullptr);
  world.Provide<Canvas>(nullptr);
  world.Provide<Fonts>(nullptr);
  world.Provide<CameraShake>(nullptr);
  world.Provide<GroundProbe>(nullptr);
  world.Provide<Renderer>(nullptr);
}

}  // namespace engine::render
