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
  // Null with a message when SDL has no audio output here.
  static std::unique_ptr<SdlAudioDevice> Open(Mixer& mixer, std::string& error);
  ~SdlAudioDevice() override;
  bool isNull() const override { return false; }

 private:
  explicit SdlAudioDevice(Mixer& mixer) : mixer_(mixer) {}
  static void Callback(void* self, unsigned char* stream, int bytes);
  Mixer& mixer_;
  unsigned device_ = 0;
};

}  // namespace engine::audio
