/*
 * Turns Data_Sound entries into settings on an engine audio source and starts them. Each component
 * finds or adds its source on creation, and each start copies clip, volume, pitch and loop afresh,
 * with the volume scaled by the player's sound setting at that moment. Nothing starts until the
 * save record is loaded.
 */
#include "game/audio/sound_object.h"

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/time/timer.h"
#include "game/audio/sound_manager.h"

namespace game {

namespace {
using engine::audio::AudioSource;

engine::core::Handle<AudioSource> SourceOn(engine::core::Object& o) {
  if (AudioSource* s = o.GetComponent<AudioSource>()) return s;
  return &o.AddComponent<AudioSource>();
}
}  // namespace

void SoundObject::OnCreate() { audioSource = SourceOn(object()); }

// The index is checked against the list before it is used, so a negative or too large number from
// a caller is simply not played.
bool SoundObject::Usable(int index) const {
  return index >= 0 && index < static_cast<int>(listDataSound.size()) &&
         listDataSound[static_cast<std::size_t>(index)].clip != nullptr && SoundManager::VolumesLoaded();
}

void SoundObject::PlaySound(int index, float pitch) {
  AudioSource* source = audioSource.get();
  if (source == nullptr || !Usable(index)) return;
  const Data_Sound& d = listDataSound[static_cast<std::size_t>(index)];
  source->clip = d.clip;
  source->SetVolume(d.volume * SoundManager::SoundScale());
  source->SetPitch(pitch >= 0.0f ? pitch : d.pitch);
  source->SetLoop(d.isLoop);
  // The entry's own delay is the source's delayed start, in mixer time.
  source->PlayDelayed(d.delay);
}

void SoundObject::OnEnable() {
  if (playRandom && !listDataSound.empty()) {
    id = engine::core::Random::Shared().Range(0, static_cast<int>(listDataSound.size()));
  }
  // Sets the source up even when playOnAwake is off. PlaySound sets the same values again, so a
  // volume setting changed in between still takes effect.
  if (AudioSource* source = audioSource.get(); source != nullptr && Usable(id)) {
    const Data_Sound& d = listDataSound[static_cast<std::size_t>(id)];
    source->clip = d.clip;
    source->SetVolume(d.volume * SoundManager::SoundScale());
    source->SetPitch(d.pitch);
    source->SetLoop(d.isLoop);
  }
  if (!playOnAwake) return;
  if (delay > 0.0f) {
    // The id, the entry and the volume setting are read when the timer fires, not now. The default
    // delay of -1 takes the other branch and plays at once.
    engine::time::Timer::Schedule(*this, delay, [this] { PlaySound(id, -1.0f); });
  } else {
    PlaySound(id, -1.0f);
  }
}

void SoundObject::Pause() {
  if (AudioSource* s = audioSource.get()) s->Pause();
}
void SoundObject::UnPause() {
  if (AudioSource* s = audioSource.get()) s->UnPause();
}
void SoundObject::Enable() {
  if (AudioSource* s = audioSource.get()) s->SetEnabled(true);
}
void SoundObject::Disable() {
  if (AudioSource* s = audioSource.get()) s->SetEnabled(false);
}

void SoundObject_Controll::OnCreate() { audioSource = SourceOn(object()); }

void SoundObject_Controll::PlaySound(const Data_Sound* d) {
  AudioSource* source = audioSource.get();
  if (source == nullptr) return;
  if (d == nullptr || d->clip == nullptr || !SoundManager::VolumesLoaded()) {
    // Being handed nothing playable silences the previous sound, whereas SoundObject::PlaySound
    // leaves its source as it was.
    source->Stop();
    return;
  }
  source->clip = d->clip;
  // A positive volume on the component replaces the record's own: 0.5 here with a setting of 50
  // percent gives 0.25, whatever the record says. Zero does not mute; it falls back to the
  // record's volume, as the default -1 does.
  source->SetVolume((volume > 0.0f ? volume : d->volume) * SoundManager::SoundScale());
  delayView = d->delay;
  source->SetPitch(d->pitch);
  source->SetLoop(d->isLoop);
  source->PlayDelayed(delayView);
}

void SoundObject_Controll::StopSound() {
  if (AudioSource* s = audioSource.get()) s->Stop();
}

}  // namespace game
