/*
 * Builds the chosen systems in frame order and takes them out again in reverse. Systems made here
 * are owned through the unique pointers, while the four optional stopwatch systems belong to the
 * caller and are only added and removed. The engine and those stopwatches must therefore outlive
 * this object. A new system needs its place in both the constructor and the destructor.
 */
#include "engine/systems/engine_systems.h"

#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics_world.h"
#include "engine/render/graphics.h"
#include "engine/runtime/engine.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"

namespace engine::systems {

// The options are copied because the destructor needs the stopwatch pointers again.
// `options.fonts` is called only when graphics are on.
EngineSystems::EngineSystems(runtime::Engine& engine, const SystemsOptions& options)
    : engine_(engine), options_(options) {
  if (options.beforePhysics != nullptr) engine.AddSystem(*options.beforePhysics);
  if (options.physics) physics_ = std::make_unique<physics::PhysicsWorld>(engine);
  if (options.afterPhysics != nullptr) engine.AddSystem(*options.afterPhysics);
  if (options.navigation) navigation_ = std::make_unique<nav::Navigation>(engine, options.nav);
  if (options.beforeGraphics != nullptr) engine.AddSystem(*options.beforeGraphics);
  if (options.graphics) {
    graphics_ = std::make_unique<render::Graphics>(engine, options.window, options.width, options.height,
                                                   options.fonts ? options.fonts() : nullptr);
  }
  if (options.afterGraphics != nullptr) engine.AddSystem(*options.afterGraphics);
  if (options.audio) {
    // A device being opened is moved out of the caller's object, which must not be used for a
    // second set-up.
    audio_ = std::make_unique<audio::Audio>(
        engine, options.audioDevice,
        options.audioOpening != nullptr ? std::move(*options.audioOpening) : platform::Background<audio::OpenedDevice>{});
  }
  if (options.ui) ui_ = std::make_unique<ui::UiSystem>(engine);
  if (options.tweens) tweens_ = std::make_unique<tween::TweenSystem>(engine);
  if (options.animation) animation_ = std::make_unique<anim::AnimationSystem>(engine);
}

// The resets are explicit because the members' own destruction would come after this body, too
// late to remove each stopwatch between its neighbours. Resetting a system that was left out does
// nothing.
EngineSystems::~EngineSystems() {
  animation_.reset();
  tweens_.reset();
  ui_.reset();
  audio_.reset();
  if (options_.afterGraphics != nullptr) engine_.RemoveSystem(*options_.afterGraphics);
  graphics_.reset();
  if (options_.beforeGraphics != nullptr) engine_.RemoveSystem(*options_.beforeGraphics);
  navigation_.reset();
  if (options_.afterPhysics != nullptr) engine_.RemoveSystem(*options_.afterPhysics);
  physics_.reset();
  if (options_.beforePhysics != nullptr) engine_.RemoveSystem(*options_.beforePhysics);
}

}  // namespace engine::systems
