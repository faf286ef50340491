#pragma once
// EngineSystems: the one place the engine's systems are built and added to the frame, in the
// order the game plays them. The executable, the test fixtures and the benchmarks all build
// theirs here, so a test runs its systems in the same order as the game:
//
//   physics    before navigation, so agents have the last word on their objects each step
//   navigation
//   graphics   the render registry, canvases and the renderer (a window, or none headless)
//   audio      the mixer (a device, or none)
//   ui         before the tweens, so a button's handlers start their tweens in the same frame
//   tweens
//   animation  after the tweens, so hands reach for targets where the tweens left them
//
// A set-up that does not need a system leaves it out; the others keep their order. The
// systems leave the frame when this object is destroyed, in the reverse order.
#include <functional>
#include <memory>

#include "engine/nav/navigation.h"

namespace engine::runtime {
class Engine;
class System;
}  // namespace engine::runtime
namespace engine::physics {
class PhysicsWorld;
}
namespace engine::render {
class Fonts;
class Graphics;
class Window;
}  // namespace engine::render
namespace engine::audio {
class Audio;
struct OpenedDevice;
}  // namespace engine::audio
namespace engine::platform {
template <class T>
class Background;
}
namespace engine::ui {
class UiSystem;
}
namespace engine::tween {
class TweenSystem;
}
namespace engine::anim {
class AnimationSystem;
}

namespace engine::systems {

struct SystemsOptions {
  bool physics = true;
  bool navigation = true;
  nav::NavMeshSettings nav;
  bool graphics = false;
  render::Window* window = nullptr;  // with graphics: null draws nowhere
  // With graphics: where the fonts made ahead come from (waits for them); empty opens them then.
  std::function<std::unique_ptr<render::Fonts>()> fonts;
  int width = 540, height = 960;     // the headless screen size
  bool audio = false;
  bool audioDevice = false;  // with audio: open the sound device
  // With audioDevice: the device already being opened (see Audio::OpenDeviceInBackground).
  platform::Background<audio::OpenedDevice>* audioOpening = nullptr;
  bool ui = true;
  bool tweens = true;
  bool animation = true;
  // A benchmark's stopwatches, added right before and after the physics and the graphics.
  runtime::System* beforePhysics = nullptr;
  runtime::System* afterPhysics = nullptr;
  runtime::System* beforeGraphics = nullptr;
  runtime::System* afterGraphics = nullptr;
};

// A match without screens (the fixtures and benchmarks of a bare match): physics, navigation
// with `nav`, tweens and animation.
inline SystemsOptions BareMatch(const nav::NavMeshSettings& nav = {}) {
  SystemsOptions o;
  o.nav = nav;
  o.ui = false;
  return o;
}
// Navigation settings for agents `radius` wide and, when given, `height` tall.
inline nav::NavMeshSettings Agents(float radius, float height = 0.0f) {
  nav::NavMeshSettings s;
  s.agentRadius = radius;
  if (height > 0.0f) s.agentHeight = height;
  return s;
}

class EngineSystems {
 public:
  explicit EngineSystems(runtime::Engine& engine, const SystemsOptions& options = {});
  ~EngineSystems();
  EngineSystems(const EngineSystems&) = delete;
  EngineSystems& operator=(const EngineSystems&) = delete;

  // Null for a system the options left out.
  physics::PhysicsWorld* physics() const { return physics_.get(); }
  nav::Navigation* navigation() const { return navigation_.get(); }
  render::Graphics* graphics() const { return graphics_.get(); }
  audio::Audio* audio() const { return audio_.get(); }
  ui::UiSystem* ui() const { return ui_.get(); }
  tween::TweenSystem* tweens() const { return tweens_.get(); }
  anim::AnimationSystem* animation() const { return animation_.get(); }

 private:
  runtime::Engine& engine_;
  SystemsOptions options_;
  // In frame order; destroyed in the reverse.
  std::unique_ptr<physics::PhysicsWorld> physics_;
  std::unique_ptr<nav::Navigation> navigation_;
  std::unique_ptr<render::Graphics> graphics_;
  std::unique_ptr<audio::Audio> audio_;
  std::unique_ptr<ui::UiSystem> ui_;
  std::unique_ptr<tween::TweenSystem> tweens_;
  std::unique_ptr<anim::AnimationSystem> animation_;
};

}  // namespace engine::systems
