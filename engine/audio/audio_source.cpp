/*
 * Plays one clip at a time through a single mixer voice. Volume, pitch and loop are kept here, so
 * they outlast the voice and go into the next play, and the setters also pass them to the voice
 * now playing. Once a clip has ended its id matches nothing in the mixer, so later calls on it do
 * nothing.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/world.h"

namespace engine::audio {

Mixer* AudioSource::mixer() const { return world().Service<Mixer>(); }

void AudioSource::SetVolume(float volume) {
  volume_ = volume < 0.0f ? 0.0f : volume;
  if (Mixer* m = mixer()) m->SetVolume(voice_, volume_);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = pitch;
  if (Mixer* m = mixer()) m->SetPitch(voice_, pitch_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (Mixer* m = mixer()) m->SetLoop(voice_, loop_);
}

void AudioSource::PlayDelayed(float seconds) {
  Mixer* m = mixer();
  if (m == nullptr) return;
  // Stopping first keeps this source to one voice. The new voice starts unpaused, even if the old
  // one was paused.
  m->Stop(voice_);
  voice_ = m->Play(clip, {volume_, pitch_, seconds, loop_});
}

void AudioSource::Stop() {
  if (Mixer* m = mixer()) m->Stop(voice_);
  voice_ = 0;
}

void AudioSource::Pause() {
  if (Mixer* m = mixer()) m->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
  if (Mixer* m = mixer()) m->SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
  const Mixer* m = mixer();
  return m != nullptr && m->IsActive(voice_) && !m->IsPaused(voice_);
}

bool AudioSource::isPaused() const {
  const Mixer* m = mixer();
  return m != nullptr && m->IsPaused(voice_);
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine::audio
