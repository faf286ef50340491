#include "game/audio/sound_object.h"

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/time/timer.h"
#include "game/audio/sound_manager.h"

namespace game {

namespace {
engine::core::Handle<SoundSource> SourceOn(engine::core::Object& o) {
  if (SoundSource* s = o.GetComponent<SoundSource>()) return s;
  return &o.AddComponent<SoundSource>();
}
}  // namespace

void SoundObject::OnCreate() { audioSource = SourceOn(object()); }

bool SoundObject::Usable(int index) const {
  return index >= 0 && index < static_cast<int>(listDataSound.size()) &&
         listDataSound[static_cast<std::size_t>(index)].clip != nullptr && SoundManager::VolumesLoaded();
}

void SoundObject::PlaySound(int index, float pitch) {
  SoundSource* source = audioSource.get();
  if (source == nullptr || !Usable(index)) return;
  const Data_Sound& d = listDataSound[static_cast<std::size_t>(index)];
  source->clip = d.clip;
  source->volume = d.volume * SoundManager::SoundScale();
  source->pitch = pitch >= 0.0f ? pitch : d.pitch;
  source->loop = d.isLoop;
  source->Play(d.delay);
}

void SoundObject::OnEnable() {
  if (playRandom && !listDataSound.empty()) {
    id = engine::core::Random::Shared().Range(0, static_cast<int>(listDataSound.size()));
  }
  if (SoundSource* source = audioSource.get(); source != nullptr && Usable(id)) {
    const Data_Sound& d = listDataSound[static_cast<std::size_t>(id)];
    source->clip = d.clip;
    source->volume = d.volume * SoundManager::SoundScale();
    source->pitch = d.pitch;
    source->loop = d.isLoop;
  }
  if (!playOnAwake) return;
  if (delay > 0.0f) {
    engine::time::Timer::Schedule(*this, delay, [this] { PlaySound(id, -1.0f); });
  } else {
    PlaySound(id, -1.0f);
  }
}

void SoundObject::Pause() {
  if (SoundSource* s = audioSource.get()) s->Pause();
}
void SoundObject::UnPause() {
  if (SoundSource* s = audioSource.get()) s->UnPause();
}
void SoundObject::Enable() {
  if (SoundSource* s = audioSource.get()) s->SetSourceEnabled(true);
}
void SoundObject::Disable() {
  if (SoundSource* s = audioSource.get()) s->SetSourceEnabled(false);
}

void SoundObject_Controll::OnCreate() { audioSource = SourceOn(object()); }

void SoundObject_Controll::PlaySound(const Data_Sound* d) {
  SoundSource* source = audioSource.get();
  if (source == nullptr) return;
  if (d == nullptr || d->clip == nullptr || !SoundManager::VolumesLoaded()) {
    source->Stop();
    return;
  }
  source->clip = d->clip;
  source->volume = (volume > 0.0f ? volume : d->volume) * SoundManager::SoundScale();
  delayView = d->delay;
  source->pitch = d->pitch;
  source->loop = d->isLoop;
  source->Play(delayView);
}

void SoundObject_Controll::StopSound() {
  if (SoundSource* s = audioSource.get()) s->Stop();
}

}  // namespace game
