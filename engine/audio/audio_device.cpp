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

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int sampleRate, std::string& error) {
  // Once a device is open SDL's audio is left running until the process ends: stopping it
  // waits for SDL's device-watching thread to wake, up to a tenth of a second at every quit.
  // Without a device it is stopped at once, here on the opening thread, so that no idle
  // watcher is left for the quit to wait on.
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice());
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::kChannels;
  want.samples = 512;  // about 10 ms: a click follows the tap
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = dev.get();
  SDL_AudioSpec got{};
  dev->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (dev->device_ == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  dev->rate_ = got.freq;
  return dev;
}

void SdlAudioDevice::Start(Mixer& mixer) {
  mixer_ = &mixer;
  mixer.SetSampleRate(rate_);
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
  auto* dev = static_cast<SdlAudioDevice*>(self);
  dev->mixer_->Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * Mixer::kChannels));
}

}  // namespace engine::audio
