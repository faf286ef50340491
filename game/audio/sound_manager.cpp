#include "game/audio/sound_manager.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/audio/sound_object.h"
#include "game/core/data_manager.h"

namespace game {

void SoundManager::OnCreate() {
  Singleton<SoundManager>::OnCreate();
  if (isDuplicate()) return;
  if (!audioSource) audioSource = object().GetComponent<SoundSource>();
  if (!audioSource) audioSource = &object().AddComponent<SoundSource>();
}

bool SoundManager::VolumesLoaded() {
  DataManager* dm = DataManager::exists() ? DataManager::ins() : nullptr;
  return dm != nullptr && dm->isLoaded && dm->gameSave != nullptr;
}

float SoundManager::MusicScale() {
  return VolumesLoaded() ? static_cast<float>(DataManager::ins()->gameSave->volumeMusic) * 0.01f : 0.0f;
}

float SoundManager::SoundScale() {
  return VolumesLoaded() ? static_cast<float>(DataManager::ins()->gameSave->volumeSound) * 0.01f : 0.0f;
}

void SoundManager::ReloadMusic() {
  SoundSource* source = audioSource.get();
  if (source == nullptr || dataMusic.clip == nullptr || !VolumesLoaded()) return;
  source->clip = dataMusic.clip;
  source->volume = dataMusic.volume * MusicScale();
  source->pitch = dataMusic.pitch;
  source->loop = dataMusic.isLoop;
  source->Play();
}

void SoundManager::PlayClick() {
  if (!exists()) return;
  if (SoundObject* click = ins()->sound_Click.get()) click->PlaySound(0, -1.0f);
}

void SoundManager::SetGlobalPause(engine::core::World& world, bool paused) {
  if (exists()) ins()->globalPause_ = paused;
}

bool SoundManager::IsGlobalPaused(const engine::core::World& world) { return exists() && ins()->globalPause_; }

int SoundManager::StartVoice(engine::core::World& world, const SoundSource& source) { return -1; }
void SoundManager::StopVoice(engine::core::World& world, int voice) {}
void SoundManager::PauseVoice(engine::core::World& world, int voice, bool paused) {}

}  // namespace game
