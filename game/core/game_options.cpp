#include "game/core/game_options.h"

#include "engine/runtime/options.h"

namespace game {

GameOptions& RunOptions() {
  static GameOptions options;
  return options;
}

void AddGameOptions(engine::runtime::Options& options) {
  options.Flag("autoplay", "let the autoplay policy answer the player's choices and play buttons",
               &RunOptions().autoplay);
}

}  // namespace game
