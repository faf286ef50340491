/*
 * Builds mono clips at kRate from code. Tone and Sequence grow a sample buffer through AppendTone,
 * Noise fills one of a fixed length, and Layer sums finished clips into a new one. Tones and noise
 * are shaped sample by sample by Envelope::Level; Layer adds no envelope of its own. The same
 * arguments give the same samples each time.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::audio {

float Envelope::Level(float t, float length) const {
  if (t < 0.0f || t >= length) return 0.0f;
  float level = sustain;
  if (attack > 0.0f && t < attack) {
    level = t / attack;
  } else if (decay > 0.0f && t < attack + decay) {
    level = 1.0f + (sustain - 1.0f) * (t - attack) / decay;
  }
  const float releaseStart = length - release;
  // The release scales whatever level the earlier stages gave, so a sound too short to reach its
  // sustain still fades out. With the default envelope and a length of 0.2 s it starts at 0.12 s,
  // and at 0.16 s the level is 0.7 x 0.5 = 0.35.
  if (release > 0.0f && t > releaseStart) level *= std::max(0.0f, (length - t) / release);
  return level;
}

namespace synth {

namespace {

constexpr float kTwoPi = 6.28318530718f;

float Oscillator(Wave w, float phase) {
  // phase in [0, 1)
  switch (w) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Square:
      return phase < 0.5f ? 0.8f : -0.8f;  // a little quieter: square waves are loud
    case Wave::Triangle:
      // Starts at its peak: phase 0 gives 1, 0.25 gives 0 and 0.5 gives -1.
      return 4.0f * std::abs(phase - 0.5f) - 1.0f;
    case Wave::Saw:
      return 2.0f * phase - 1.0f;
  }
  return 0.0f;
}

std::shared_ptr<AudioClip> Blank(float seconds, const char* name) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = kRate;
  clip->channels = 1;
  clip->name = name;
  clip->samples.assign(static_cast<std::size_t>(std::max(0.0f, seconds) * kRate), 0.0f);
  return clip;
}

void AppendTone(std::vector<float>& out, float from, float to, float seconds, Wave wave, const Envelope& env,
                float volume) {
  const auto n = static_cast<std::size_t>(std::max(0.0f, seconds) * kRate);
  // The phase is summed step by step, not worked out from t and hz, so the wave stays continuous
  // while the pitch glides. It starts again at 0 for each tone.
  float phase = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    // Dividing by n - 1 brings the last sample to `to`; a lone sample stays at `from` and avoids
    // dividing by zero.
    const float hz = from + (to - from) * (n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f);
    // A rest still appends its zeros, so the notes after it keep their time.
    out.push_back(hz > 0.0f ? Oscillator(wave, phase) * env.Level(t, seconds) * volume : 0.0f);
    phase += hz / kRate;
    phase -= std::floor(phase);
  }
}

}  // namespace

ClipPtr Tone(float fromHz, float toHz, float seconds, Wave wave, const Envelope& env, float volume) {
  auto clip = Blank(0.0f, "tone");
  AppendTone(clip->samples, fromHz, toHz, seconds, wave, env, volume);
  return clip;
}

ClipPtr Noise(float seconds, const Envelope& env, float lowpass, float volume) {
  auto clip = Blank(seconds, "noise");
  std::uint32_t state = 0x1234567u;  // the same burst every time
  // At 1 no new noise would get through and the clip would be silent, hence the limit just below
  // it.
  const float keep = std::clamp(lowpass, 0.0f, 0.99f);
  float smooth = 0.0f;
  for (std::size_t i = 0; i < clip->samples.size(); ++i) {
    // An xorshift generator: a state of 0 would stay 0 for good, but these steps never turn a
    // non-zero state into 0, so the non-zero seed is enough.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
    // With keep at 0.75, each value is three quarters of the last one and a quarter of the new
    // noise.
    smooth = smooth * keep + white * (1.0f - keep);
    // A low-passed signal is quieter; lift it back towards the same loudness.
    const float gain = 1.0f / std::sqrt(std::max(1.0f - keep, 0.01f)) * (keep > 0.0f ? 0.7f : 1.0f);
    clip->samples[i] = std::clamp(smooth * gain, -1.0f, 1.0f) * env.Level(static_cast<float>(i) / kRate, seconds) * volume;
  }
  return clip;
}

ClipPtr Sequence(const std::vector<Note>& notes, Wave wave, const Envelope& env, float volume) {
  auto clip = Blank(0.0f, "sequence");
  for (const Note& n : notes) AppendTone(clip->samples, n.hz, n.hz, n.seconds, wave, env, volume);
  return clip;
}

ClipPtr Layer(const std::vector<ClipPtr>& clips) {
  auto out = Blank(0.0f, "layer");
  for (const ClipPtr& c : clips) {
    if (!c || c->channels < 1) continue;
    // Resampled by nearest frame to the mixer rate and folded to mono.
    const double step = static_cast<double>(c->sampleRate) / kRate;
    // A 24000 Hz clip has a step of 0.5, so its 100 frames become 200 here.
    const auto frames = static_cast<std::size_t>(static_cast<double>(c->frames()) / step);
    if (out->samples.size() < frames) out->samples.resize(frames, 0.0f);
    for (std::size_t i = 0; i < frames; ++i) {
      // An empty clip gives 0 frames, so this loop does not run and frames() - 1 cannot wrap.
      const auto src = std::min(c->frames() - 1, static_cast<std::size_t>(static_cast<double>(i) * step));
      float v = 0.0f;
      for (int ch = 0; ch < c->channels; ++ch) v += c->samples[src * c->channels + ch];
      out->samples[i] += v / static_cast<float>(c->channels);
    }
  }
  for (float& v : out->samples) v = std::clamp(v, -1.0f, 1.0f);
  return out;
}

}  // namespace synth
}  // namespace engine::audio
