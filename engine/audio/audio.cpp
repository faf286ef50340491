#include "engine/audio/audio.h"

#include "engine/platform/log.h"

namespace engine::audio {

Audio::Audio(runtime::Engine& engine, bool openDevice) : engine_(engine) {
  if (openDevice) {
    std::string error;
    device_ = SdlAudioDevice::Open(mixer_, error);
    if (!device_) platform::log::Warningf("no sound output ({}); playing silently", error);
  }
  if (!device_) device_ = std::make_unique<NullAudioDevice>(mixer_);
  engine.world().Provide<Mixer>(&mixer_);
  engine.AddSystem(*this);
}

Audio::~Audio() {
  engine_.RemoveSystem(*this);
  engine_.world().Provide<Mixer>(nullptr);
  // The device goes first: its thread must not mix into a mixer being torn down.
  device_.reset();
}

void Audio::Frame(runtime::Engine& engine) { device_->Update(engine.clock().unscaledDeltaTime()); }

}  // namespace engine::audio
