/*
 * Finds the first SDL haptic device that can rumble and plays one fixed short pulse on it per
 * request. The constructor settles whether there is a device, and later calls go by that result,
 * so requests without one are still counted.
 */
#include "engine/haptics/vibration.h"

#include <SDL2/SDL.h>

#include "engine/platform/log.h"

namespace engine::haptics {

namespace {
constexpr float kStrength = 0.6f;
constexpr Uint32 kMilliseconds = 40;
}  // namespace

Vibration::Vibration(bool useDevice) {
  if (!useDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    platform::log::Infof("vibration: haptics unavailable ({})", SDL_GetError());
    return;
  }
  // Set before the search, so the destructor shuts the subsystem down even when no device is kept.
  initialised_ = true;
  for (int i = 0; i < SDL_NumHaptics(); ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h == nullptr) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      device_ = h;
      break;
    }
    SDL_HapticClose(h);
  }
}

Vibration::~Vibration() {
  if (device_ != nullptr) SDL_HapticClose(static_cast<SDL_Haptic*>(device_));
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void Vibration::Vibrate() {
  ++count_;
  if (device_ == nullptr) {
    platform::log::Info("vibrate: no haptic device");
    return;
  }
  if (SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(device_), kStrength, kMilliseconds) != 0) {
    platform::log::Failure("Vibrate", SDL_GetError());
  }
}

}  // namespace engine::haptics
