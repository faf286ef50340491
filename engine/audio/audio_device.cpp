#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>

#include <cmath>

namespace engine::audio {

void NullAudioDevice::Update(double realDelta) {
  if (realDelta <= 0.0) return;
  carry_ += realDelta * mixer_.sampleRate();
  const auto frames = static_cast<int>(std::floor(carry_));
  carry_ -= frames;
  if (frames <= 0) return;
  mixer_.Advance(frames);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(Mixer& mixer, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice(mixer));
  SDL_AudioSpec want{};
  want.freq = mixer.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::kChannels;
  want.samples = 512;  // about 10 ms: a click follows the tap
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = dev.get();
  SDL_AudioSpec got{};
  dev->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (dev->device_ == 0) {
    error = SDL_GetError();
    return nullptr;  // the destructor closes the subsystem again
  }
  mixer.SetSampleRate(got.freq);
  SDL_PauseAudioDevice(dev->device_, 0);
  return dev;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
  auto* dev = static_cast<SdlAudioDevice*>(self);
  dev->mixer_.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * Mixer::kChannels));
}

}  // namespace engine::audio
