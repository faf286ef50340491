#pragma once
// Data_Sound: one sound as content (clip, volume, delay, pitch, loop).
#include "engine/audio/clip.h"

namespace game {

struct Data_Sound {
  engine::audio::ClipPtr clip;
  float volume = 1.0f;
  float delay = 0.0f;
  float pitch = 1.0f;
  bool isLoop = false;
};

}  // namespace game
