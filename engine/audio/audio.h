#pragma once
// The engine's sound: one mixer as a world service, fed to the SDL device, or to the null
// device in headless runs and where the machine has no sound (then a warning says so once).
// The sound device opens on a worker (finding none can take a tenth of a second), so the window
// and the first frames do not wait for it; until it is open the null device keeps the mixer's
// time, so a sound played before is not heard but is exactly as far along as if it had been.
// The start-up begins opening it as soon as SDL's video is up (OpenDeviceInBackground), so it
// also overlaps the window's own opening.
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/platform/background.h"
#include "engine/runtime/engine.h"

namespace engine::audio {

class Audio final : public runtime::System {
 public:
  // `openDevice` false: the null device, and SDL's audio is never touched. `opening`: a device
  // already being opened (else one is started here when `openDevice`).
  Audio(runtime::Engine& engine, bool openDevice, platform::Background<OpenedDevice> opening = {});
  // Starts opening the sound device on a worker; SDL's video must be up.
  static platform::Background<OpenedDevice> OpenDeviceInBackground();
  ~Audio() override;

  Mixer& mixer() { return mixer_; }
  AudioDevice& device() { return *device_; }
  // Whether the sound device is still being opened.
  bool opening() const { return opening_.pending(); }
  // Waits for the sound device being opened and takes it over.
  void FinishOpening();
  // The global audio pause (popups that pause the game pause all sound).
  void SetPaused(bool paused) { mixer_.SetGlobalPause(paused); }

  void Frame(runtime::Engine& engine) override;

 private:
  runtime::Engine& engine_;
  Mixer mixer_;
  std::unique_ptr<AudioDevice> device_;
  platform::Background<OpenedDevice> opening_;
};

}  // namespace engine::audio
