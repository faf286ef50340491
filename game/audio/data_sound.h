#pragma once
// Data_Sound: one sound as content (clip, volume, delay, pitch, loop).
#include <memory>
#include <string>
#include <vector>

namespace game {

// Mono samples in -1..1.
struct SoundClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;
  double length() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

struct Data_Sound {
  std::shared_ptr<const SoundClip> clip;
  float volume = 1.0f;
  float delay = 0.0f;
  float pitch = 1.0f;
  bool isLoop = false;
};

}  // namespace game
