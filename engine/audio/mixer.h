#pragma once
// Our mixer. Voices play clips with volume, pitch (which also changes speed, as on a tape),
// a delay before they start, looping and pause; one global pause silences them all and holds
// their places (and their delays) until it lifts, so sounds started during it wait too.
//
// The device's audio thread calls Mix; the game calls everything else from the main thread; a
// mutex keeps them apart. Mix is also the mixer's clock: tests mix into a buffer to move time.
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/clip.h"

namespace engine::audio {

using VoiceId = std::uint32_t;  // 0: none

struct PlayParams {
  float volume = 1.0f;
  float pitch = 1.0f;
  float delay = 0.0f;  // seconds of mixer time before the first sample
  bool loop = false;
};

class Mixer {
 public:
  static constexpr int kChannels = 2;
  explicit Mixer(int sampleRate = 48000) : sampleRate_(sampleRate) {}

  int sampleRate() const { return sampleRate_; }
  // Before any voice plays: the device may have asked for another rate.
  void SetSampleRate(int rate);

  VoiceId Play(const ClipPtr& clip, const PlayParams& params = {});
  void Stop(VoiceId id);
  void StopAll();
  void SetPaused(VoiceId id, bool paused);
  void SetVolume(VoiceId id, float volume);
  void SetPitch(VoiceId id, float pitch);
  void SetLoop(VoiceId id, bool loop);

  // Still to be heard: waiting for its delay, playing or paused (false once stopped or ended).
  bool IsActive(VoiceId id) const;
  bool IsPaused(VoiceId id) const;
  // Seconds into the clip.
  double Position(VoiceId id) const;
  std::size_t activeVoices() const;

  void SetGlobalPause(bool paused);
  bool globalPause() const;
  void SetMasterVolume(float volume);

  // Adds nothing, overwrites `out` with `frames` stereo frames (interleaved) and moves mixer
  // time on by that much.
  void Mix(float* out, int frames);
  // Moves mixer time and every voice on by `frames` exactly as Mix would, without making the
  // samples: for a device nobody listens to.
  void Advance(int frames);
  double time() const;

 private:
  struct Voice {
    VoiceId id;
    ClipPtr clip;
    PlayParams params;
    double position = 0.0;  // in clip frames
    std::int64_t delayFrames = 0;  // mixer frames still to wait
    bool paused = false;
  };
  // Mix and Advance share this: the voices' clocks, and their samples only when `out` is given.
  void Run(float* out, int frames);
  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;

  mutable std::mutex mutex_;
  int sampleRate_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  bool globalPause_ = false;
  float master_ = 1.0f;
  std::int64_t framesMixed_ = 0;
};

}  // namespace engine::audio
