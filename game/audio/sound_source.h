#pragma once
// SoundSource: the audio source on an object that makes sounds. It holds what the source plays
// (clip, volume, pitch, loop) and starts it after a delay counted in game time, so a delayed
// sound does not start while the game is paused. The mixer below plays what it is told.
#include <memory>

#include "engine/core/component.h"
#include "game/audio/data_sound.h"

namespace game {

class SoundSource : public engine::core::Component {
 public:
  std::shared_ptr<const SoundClip> clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;

  // Starts the clip from the beginning after `delay` seconds of game time (0: now).
  void Play(double delay = 0.0);
  void Stop();
  void Pause();
  void UnPause();
  // Switches the source on or off (an off source is silent and holds its place).
  void SetSourceEnabled(bool on) { sourceEnabled_ = on; }
  bool sourceEnabled() const { return sourceEnabled_; }

  bool isPlaying() const { return playing_ && !paused_; }
  bool isWaitingToStart() const { return waiting_; }
  // Seconds of the clip played so far (pitch-scaled, wraps on a loop).
  double playbackTime() const { return position_; }
  // Number of times the clip has (re)started; for tests and the log.
  int startCount() const { return starts_; }

 protected:
  void OnFrame() override;
  void OnDisable() override;

 private:
  void Begin();
  bool playing_ = false;
  bool paused_ = false;
  bool waiting_ = false;
  bool sourceEnabled_ = true;
  double delayLeft_ = 0.0;
  double position_ = 0.0;
  int starts_ = 0;
  int voice_ = -1;
};

}  // namespace game
