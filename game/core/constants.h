#pragma once

namespace game {

struct Constants {
  // Target frames per second.
  static constexpr int FRAME_RATE = 60;
  // Difficulty ranks of every minigame (0..4), and the length of each per-minigame map memory.
  static constexpr int MAX_RANK_EACH_MINIGAME = 5;
  // Default match clock in seconds.
  static constexpr int TIME_GAMEPLAY = 30;
  // Length in seconds of an ad-free window.
  static constexpr int SECOND_REMOVEADS = 180;
};

}  // namespace game
