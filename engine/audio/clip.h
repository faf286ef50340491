#pragma once
// Sound clips: float samples, mono or stereo (interleaved), at the clip's own sample rate (the
// mixer resamples). Read from WAV files (PCM 8, 16, 24 or 32 bit, or float) or made by the
// synthesiser; the game ships no recorded sounds yet.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

struct AudioClip {
  int sampleRate = 48000;
  int channels = 1;  // 1 or 2
  std::vector<float> samples;  // frames x channels, interleaved
  std::string name;

  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  double duration() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Null (and a logged failure naming the file) for a missing, truncated or unsupported file.
ClipPtr LoadWav(const std::string& path);
// The same from bytes in memory; `name` is used in the failure's text.
ClipPtr ParseWav(const std::vector<std::uint8_t>& bytes, const std::string& name);

}  // namespace engine::audio
