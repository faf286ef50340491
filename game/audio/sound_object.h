#pragma once
// SoundObject: an object that makes sounds, with one source and a list of entries that other
// code plays by number. On enable it prepares the entry `id` (or a random one) and, with
// playOnAwake, plays it at once or after `delay` seconds of game time.
//
// SoundObject_Controll: plays whatever Data_Sound it is handed.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/handle.h"
#include "game/audio/data_sound.h"

namespace game {

class SoundObject : public engine::core::Component {
 public:
  int id = 0;
  float delay = -1.0f;
  bool playOnAwake = false;
  bool playRandom = false;
  std::vector<Data_Sound> listDataSound;
  engine::core::Handle<engine::audio::AudioSource> audioSource;

  // Plays entry `id`; a negative pitch keeps the entry's own.
  void PlaySound(int id, float pitch = -1.0f);
  void Pause();
  void UnPause();
  void Enable();
  void Disable();

 protected:
  void OnCreate() override;
  void OnEnable() override;

 private:
  bool Usable(int index) const;
};

class SoundObject_Controll : public engine::core::Component {
 public:
  engine::core::Handle<engine::audio::AudioSource> audioSource;
  float volume = -1.0f;
  float delayView = 0.0f;

  // Plays the record, or stops when it has no clip or no record is loaded.
  void PlaySound(const Data_Sound* dataSound);
  void StopSound();

 protected:
  void OnCreate() override;
};

}  // namespace game
