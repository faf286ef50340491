#pragma once
// The camera-shake helper: one operation, Shake. The shake is an offset of the main camera's
// view applied after every late hook (the follow rig), never written into the camera's
// transform, so the rig cannot erase it and it cannot drift the camera.
#include "engine/core/random.h"

namespace engine::core {
class World;
}

namespace engine::render {

class CameraShake {
 public:
  // Shakes the main camera by up to `strength` world units, dying out over `duration` seconds of
  // game time. A stronger shake replaces a weaker one still running.
  void Shake(float strength = 0.3f, float duration = 0.35f);
  void Stop();
  bool isShaking() const { return remaining_ > 0.0f; }

  // Once a frame after the late hooks: moves the main camera's view offset.
  void Apply(core::World& world, float dt);

 private:
  float strength_ = 0.0f;
  float duration_ = 0.0f;
  float remaining_ = 0.0f;
  float phase_ = 0.0f;
  core::Random random_{0x5ba4e};
};

}  // namespace engine::render
