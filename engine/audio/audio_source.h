#pragma once
// A sound on an object: a clip with volume, pitch and loop, played at once or after a delay,
// stopped, paused and resumed. Switching the object off or destroying it stops the sound.
#include "engine/audio/clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/component.h"

namespace engine::audio {

class AudioSource : public core::Component {
 public:
  AudioSource() = default;
  explicit AudioSource(ClipPtr clip) : clip(std::move(clip)) {}

  ClipPtr clip;
  bool playOnEnable = false;

  float volume() const { return volume_; }
  float pitch() const { return pitch_; }
  bool loop() const { return loop_; }
  // Also change the sound now playing.
  void SetVolume(float volume);
  void SetPitch(float pitch);
  void SetLoop(bool loop);

  // Starts the clip from its beginning (a sound already playing restarts).
  void Play() { PlayDelayed(0.0f); }
  // Starts after `seconds` of mixer time (real time; the global audio pause holds it).
  void PlayDelayed(float seconds);
  void Stop();
  void Pause();
  void UnPause();
  // Playing or waiting for its delay; false while paused and once the clip ended.
  bool isPlaying() const;
  bool isPaused() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Mixer* mixer() const;
  VoiceId voice_ = 0;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
};

}  // namespace engine::audio
