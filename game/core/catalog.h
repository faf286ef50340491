#pragma once
// The content that the loading scene's managers carry: the minigame catalogue and its rotation,
// the four skin catalogues, the colour palette and the bots' names, read from assets/catalog/.
//
// Every file is checked as it loads. A missing or malformed file is logged with its name and
// loads as empty; a bad entry (a skin whose colour is not in the palette, a duplicate key, a
// minigame without five ranks of at least one map, a rotation entry without a scene) is logged
// with the file and the entry and left out. A content slip therefore never reaches the save
// record's reconciliation, which would otherwise fail and stop every save of the run.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "game/core/data_minigame.h"
#include "game/core/data_skin.h"

namespace game {

struct Catalog {
  // Indexed by Minigame value, None to Slither; entries without a valid authored entry are
  // placeholders (not playable).
  std::vector<Data_Minigame> arrayDatasMinigame;
  std::vector<Minigame> listMinigamesRandom;
  std::vector<Minigame> listDatasMinigame_Available;
  std::vector<std::string> listUsernames;
  std::vector<glm::vec4> listColorsChar;
  std::vector<Data_Skin> arrayDataSkin_Full;
  std::vector<Data_Skin> arrayDataSkin_Hair;
  std::vector<Data_Skin> arrayDataSkin_Hand;
  std::vector<Data_Skin> arrayDataSkin_Body;

  // Number of problems logged while loading (0 for clean content).
  int problems = 0;
};

// True when a scene of that name can be loaded.
using SceneExists = std::function<bool(const std::string&)>;

// Reads every catalogue file of `dir` (palette.json, usernames.json, skins_full.json,
// skins_hair.json, skins_hand.json, skins_body.json, minigames.json, rotation.json).
Catalog LoadCatalog(const std::string& dir, const SceneExists& sceneExists);

// The pieces, for tests and for the content of other folders. Each logs and counts its problems
// in `catalog.problems`.
void LoadPalette(Catalog& catalog, const std::string& path);
void LoadUsernames(Catalog& catalog, const std::string& path);
// Needs the palette first: full outfits and bodies are checked against it.
void LoadSkins(Catalog& catalog, std::vector<Data_Skin>& into, CharSkin_Type type, const std::string& path);
void LoadMinigames(Catalog& catalog, const std::string& path);
// Needs the minigames first.
void LoadRotation(Catalog& catalog, const std::string& path, const SceneExists& sceneExists);

// The folder of the game's content: $POCKET_ASSETS when set, else the assets/ folder of the
// source tree this build came from.
std::string AssetsDir();
std::string CatalogDir();

}  // namespace game
