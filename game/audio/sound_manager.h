#pragma once
// SoundManager: the background music and the shared button click, and the bridge from the
// game's sound sources to the mixer. Every volume is scaled by the player's settings in the
// save record (volumeMusic for music, volumeSound for everything else, in percent), read when
// a sound starts.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/handle.h"
#include "game/audio/data_sound.h"
#include "game/core/singleton.h"

namespace engine::core {
class World;
}

namespace game {

class SoundObject;

class SoundManager : public Singleton<SoundManager> {
 public:
  engine::core::Handle<engine::audio::AudioSource> audioSource;
  Data_Sound dataMusic;
  // The sound bank's clip that dataMusic plays while it has none of its own, fetched when the
  // music first starts: the loading screen's build does not wait for the loop to be made.
  std::string musicName;
  engine::core::Handle<SoundObject> sound_Click;

  // (Re)starts the music at the current music volume, once the save record is loaded.
  void ReloadMusic();

  // The click every button handler plays first.
  static void PlayClick();

  // The global pause of all audio; sounds started while it holds stay silent until it lifts.
  static void SetGlobalPause(engine::core::World& world, bool paused);
  static bool IsGlobalPaused(const engine::core::World& world);

  // The record's settings, or nothing while no record is loaded.
  static bool VolumesLoaded();
  static float MusicScale();
  static float SoundScale();

 protected:
  void OnCreate() override;
};

}  // namespace game
