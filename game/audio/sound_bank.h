#pragma once
// The game's sounds, made in code so the game is never silent and needs no sound files: short
// synthesised effects and a music loop. Each clip is made once and shared.
#include <memory>
#include <string>
#include <vector>

#include "game/audio/data_sound.h"

namespace game {

class SoundBank {
 public:
  // "click", "hit", "punch", "splash", "drown", "pop", "bomb", "coin", "countdown", "win",
  // "lose", "whoosh", "music". An unknown name gives null.
  static engine::audio::ClipPtr Get(const std::string& name);
  static const std::vector<std::string>& Names();
  static Data_Sound Sound(const std::string& name, float volume = 1.0f, bool loop = false);
  // Starts making every clip on a worker, so that no frame waits for one to be synthesised; the
  // start-up calls it first thing, so the first frame's click is made while the window opens.
  // The others, the music first, wait for MakeTheRest (once the first frame is shown: on one core their
  // synthesis would hold that frame back). Get before the worker has reached a clip waits for
  // that clip, which the worker then makes next, held back or not.
  static void PrepareAll();
  static void MakeTheRest();
  // A new copy of the clip, made on the spot and not kept (what the shared one must equal).
  static engine::audio::ClipPtr MakeAfresh(const std::string& name);
};

}  // namespace game
