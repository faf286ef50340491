#pragma once
// The engine's sound: one mixer as a world service, fed to the SDL device, or to the null
// device in headless runs and where the machine has no sound (then a warning says so once).
#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/runtime/engine.h"

namespace engine::audio {

class Audio final : public runtime::System {
 public:
  // `openDevice` false: the null device, and SDL's audio is never touched.
  Audio(runtime::Engine& engine, bool openDevice);
  ~Audio() override;

  Mixer& mixer() { return mixer_; }
  AudioDevice& device() { return *device_; }
  // The global audio pause (popups that pause the game pause all sound).
  void SetPaused(bool paused) { mixer_.SetGlobalPause(paused); }

  void Frame(runtime::Engine& engine) override;

 private:
  runtime::Engine& engine_;
  Mixer mixer_;
  std::unique_ptr<AudioDevice> device_;
};

}  // namespace engine::audio
