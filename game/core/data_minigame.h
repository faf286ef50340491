#pragma once
// A minigame as authored in the catalogue: what the roulette and the gameplay screen show, and
// the maps of each difficulty rank.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "game/core/enums.h"
#include "game/core/screen_text.h"

namespace game {

// The maps of one rank. Each name is a map file of the minigame (assets/maps/<minigame>/<name>.json)
// that the gameplay screen turns into the match controller's template.
struct RankMinigame {
  std::vector<std::string> prefab_Maps;
};

// A thumbnail drawn from the minigame's look: a background, an accent colour and a motif that
// hints at the course ("stripes", "rings", "grid", ...).
struct MinigameThumbnail {
  glm::vec4 background{0.8f, 0.9f, 1.0f, 1.0f};
  glm::vec4 accent{1.0f, 0.5f, 0.2f, 1.0f};
  std::string motif = "stripes";
};

struct Data_Minigame {
  Minigame minigame = Minigame::None;
  std::string nameDisplay;
  MinigameThumbnail imgThumbnail;
  std::string GameInfo;
  std::string txt_Title;
  std::string txt_Tutorial;
  // The same words in Simplified Chinese; an empty one shows the English.
  std::string nameDisplay_zh;
  std::string txt_Title_zh;
  std::string txt_Tutorial_zh;
  std::vector<RankMinigame> rankMinigames;

  // The words in the run's language.
  const std::string& name() const { return InLanguage(nameDisplay, nameDisplay_zh); }
  const std::string& title() const { return InLanguage(txt_Title, txt_Title_zh); }
  const std::string& tutorial() const { return InLanguage(txt_Tutorial, txt_Tutorial_zh); }

  // False for the placeholder entries (None, Brakkio, and any entry left out at load).
  bool isPlayable() const { return !rankMinigames.empty(); }
  // Maps of rank r; 0 for a rank that does not exist.
  int MapCount(int r) const {
    return r >= 0 && r < static_cast<int>(rankMinigames.size()) ? static_cast<int>(rankMinigames[r].prefab_Maps.size())
                                                                : 0;
  }
};

}  // namespace game
