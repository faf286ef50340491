#include "engine/audio/audio.h"

#include "engine/platform/log.h"

namespace engine::audio {

platform::Background<OpenedDevice> Audio::OpenDeviceInBackground() {
  return platform::Background<OpenedDevice>([] {
    OpenedDevice o;
    o.device = SdlAudioDevice::Open(Mixer().sampleRate(), o.error);
    return o;
  });
}

Audio::Audio(runtime::Engine& engine, bool openDevice, platform::Background<OpenedDevice> opening)
    : engine_(engine), opening_(std::move(opening)) {
  device_ = std::make_unique<NullAudioDevice>(mixer_);
  if (openDevice && !opening_.pending()) opening_ = OpenDeviceInBackground();
  engine.world().Provide<Mixer>(&mixer_);
  engine.AddSystem(*this);
}

Audio::~Audio() {
  // A device still opening is waited for and closed with the rest.
  if (opening_.pending()) opening_.Take();
  engine_.RemoveSystem(*this);
  engine_.world().Provide<Mixer>(nullptr);
  // The device goes first: its thread must not mix into a mixer being torn down.
  device_.reset();
}

void Audio::FinishOpening() {
  if (!opening_.pending()) return;
  OpenedDevice o = opening_.Take();
  if (!o.device) {
    platform::log::Warningf("no sound output ({}); playing silently", o.error);
    return;
  }
  o.device->Start(mixer_);
  device_ = std::move(o.device);
}

void Audio::Frame(runtime::Engine& engine) {
  if (opening_.ready()) FinishOpening();
  device_->Update(engine.clock().unscaledDeltaTime());
}

}  // namespace engine::audio
