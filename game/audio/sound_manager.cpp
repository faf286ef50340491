/*
 * Plays the background music through one audio source on its own object and supplies the volume
 * scales that the other sound code multiplies in. Both depend on DataManager holding a loaded save
 * record: until then the scales are 0 and ReloadMusic leaves the source untouched, so it has to be
 * called again after the load. The pause calls go straight to the world's mixer service.
 */
#include "game/audio/sound_manager.h"

#include "engine/audio/mixer.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_object.h"
#include "game/core/data_manager.h"

namespace game {

void SoundManager::OnCreate() {
  Singleton<SoundManager>::OnCreate();
  // A duplicate manager stops here, before it looks up or adds a source.
  if (isDuplicate()) return;
  if (!audioSource) audioSource = object().GetComponent<engine::audio::AudioSource>();
  if (!audioSource) audioSource = &object().AddComponent<engine::audio::AudioSource>();
}

bool SoundManager::VolumesLoaded() {
  DataManager* dm = DataManager::existing();
  return dm != nullptr && dm->isLoaded && dm->gameSave != nullptr;
}

// The setting is a percentage, so a stored 80 gives 0.8.
float SoundManager::MusicScale() {
  return VolumesLoaded() ? static_cast<float>(DataManager::ins()->gameSave->volumeMusic) * 0.01f : 0.0f;
}

float SoundManager::SoundScale() {
  return VolumesLoaded() ? static_cast<float>(DataManager::ins()->gameSave->volumeSound) * 0.01f : 0.0f;
}

void SoundManager::ReloadMusic() {
  engine::audio::AudioSource* source = audioSource.get();
  if (source == nullptr || !VolumesLoaded()) return;
  // A clip already in dataMusic wins over musicName. The fetched clip is kept there, so a later
  // restart skips the bank, whose Get can block until the clip has been made.
  if (dataMusic.clip == nullptr && !musicName.empty()) dataMusic.clip = SoundBank::Get(musicName);
  if (dataMusic.clip == nullptr) return;
  source->clip = dataMusic.clip;
  source->SetVolume(dataMusic.volume * MusicScale());
  source->SetPitch(dataMusic.pitch);
  source->SetLoop(dataMusic.isLoop);
  source->Play();
}

void SoundManager::PlayClick() {
  if (!exists()) return;
  if (SoundObject* click = ins()->sound_Click.get()) click->PlaySound(0, -1.0f);
}

void SoundManager::SetGlobalPause(engine::core::World& world, bool paused) {
  if (auto* mixer = world.Service<engine::audio::Mixer>()) mixer->SetGlobalPause(paused);
}

// A world without a mixer counts as not paused.
bool SoundManager::IsGlobalPaused(const engine::core::World& world) {
  const auto* mixer = world.Service<engine::audio::Mixer>();
  return mixer != nullptr && mixer->globalPause();
}

}  // namespace game
