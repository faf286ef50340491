#pragma once
// Where mixed sound goes: the SDL audio device, or nowhere (headless runs, machines without
// sound). The null device still moves the mixer's clock with real time, so delays, loops and
// the end of a clip behave the same with and without speakers.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"

namespace engine::audio {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Once a frame with the frame's real time.
  virtual void Update(double realDelta) {}
  virtual bool isNull() const = 0;
};

class NullAudioDevice final : public AudioDevice {
 public:
  explicit NullAudioDevice(Mixer& mixer) : mixer_(mixer) {}
  void Update(double realDelta) override;
  bool isNull() const override { return true; }

 private:
  Mixer& mixer_;
  double carry_ = 0.0;
};

class SdlAudioDevice final : public AudioDevice {
 public:
  // Null with a message when SDL has no audio output here. Opened paused and tied to no mixer,
  // so it may be opened on another thread (once SDL's video is up) while a mixer plays; Start,
  // on the mixer's thread, sets the mixer to the device's rate and lets the device pull from it.
  static std::unique_ptr<SdlAudioDevice> Open(int sampleRate, std::string& error);
  void Start(Mixer& mixer);
  ~SdlAudioDevice() override;
  bool isNull() const override { return false; }

 private:
  SdlAudioDevice() = default;
  static void Callback(void* self, unsigned char* stream, int bytes);
  Mixer* mixer_ = nullptr;
  unsigned device_ = 0;
  int rate_ = 0;
};

// A sound device opened on a worker: the device, or why there is none.
struct OpenedDevice {
  std::unique_ptr<SdlAudioDevice> device;
  std::string error;
};

}  // namespace engine::audio
