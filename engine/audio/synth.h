#pragma once
// Sounds made in code: tones, sweeps, noise bursts and short note sequences, each shaped by an
// attack-decay-sustain-release envelope. Enough for clicks, thumps, ticks, jingles and stings.
#include <vector>

#include "engine/audio/clip.h"

namespace engine::audio {

enum class Wave { Sine, Square, Triangle, Saw };

struct Envelope {
  float attack = 0.005f;   // seconds from 0 to full
  float decay = 0.05f;     // seconds from full to the sustain level
  float sustain = 0.7f;    // level held until the release
  float release = 0.08f;   // seconds to fade out at the end of the sound
  // The level at time t of a sound lasting `length` seconds (the release ends at `length`).
  float Level(float t, float length) const;
};

namespace synth {

inline constexpr int kRate = 48000;

// A tone that glides from `fromHz` to `toHz` (equal: a steady pitch).
ClipPtr Tone(float fromHz, float toHz, float seconds, Wave wave = Wave::Sine, const Envelope& env = {},
             float volume = 0.6f);
// White noise, darkened by `lowpass` (0: raw, towards 1: a dull thump).
ClipPtr Noise(float seconds, const Envelope& env = {}, float lowpass = 0.0f, float volume = 0.5f);

struct Note {
  float hz;  // 0: a rest
  float seconds;
};
// Notes one after another, each with the envelope: jingles and stings.
ClipPtr Sequence(const std::vector<Note>& notes, Wave wave = Wave::Triangle, const Envelope& env = {},
                 float volume = 0.5f);
// Clips summed (mono, the mixer's rate), the longest sets the length.
ClipPtr Layer(const std::vector<ClipPtr>& clips);

}  // namespace synth
}  // namespace engine::audio
