// Catalogue files as they load: a bad entry is logged with its file and entry and left out, a
// missing or malformed file is named, a rotation entry without a scene is skipped, and the
// shipped content loads clean.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/log.h"
#include "game/core/catalog.h"
#include "game/scenes.h"
#include "tests/game/spine_fixture.h"

namespace {

using engine::platform::LogCapture;

// Gives a test its own temporary directory. GoogleTest builds a new fixture object per test, so
// dir is created afresh each time, and content files left by one test cannot be read by the next.
class CatalogTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary destroyed at the end of its statement, which flushes and closes the
  // file before the path goes back to the loader. Holding it open in a variable could let a loader
  // read a partly written file.
  std::string Write(const char* name, const std::string& text) {
    std::ofstream((dir / name).string()) << text;
    return (dir / name).string();
  }
  std::filesystem::path dir = spine_test::NewTempDir();
};

// The palette has to be loaded before the skins, because a full outfit's idColor is checked
// against the palette's length. The same catalogue is passed from call to call and gathers both
// the results and the problem count.
TEST_F(CatalogTest, SkinsOutsideThePaletteDuplicatesAndBadFieldsAreLeftOutByName) {
  game::Catalog c;
  game::LoadPalette(c, Write("palette.json", R"({"listColorsChar":["#FF0000",[0,1,0],"#00F","oops"]})"));
  ASSERT_EQ(c.listColorsChar.size(), 4u);  // a bad colour keeps its place
  EXPECT_EQ(c.problems, 2);                // "#00F" and "oops"
  // The loaders add to problems and do not restart it, so it is zeroed here for the count below to
  // cover the skins alone.
  c.problems = 0;
  LogCapture logs;
  game::LoadSkins(c, c.arrayDataSkin_Full, game::CharSkin_Type::Full, Write("skins_full.json", R"({"skins":[
      {"keyID":"Full_A","idColor":1},
      {"keyID":"Full_B"},
      {"keyID":"Full_C","idColor":4},
      {"keyID":"Full_A","idColor":0},
      {"keyID":"Full_D","idColor":"red"},
      {"idColor":0},
      {"keyID":"Full_E","idColor":2,"cost":-5},
      7,
      {"keyID":"Full_F","idColor":3,"cost":10,"isVip":true}]})"));
  // Entries 0 and 8 of the nine stay. With four palette slots the valid colours are 0 to 3, so
  // idColor 4 is refused while Full_F's 3 is accepted, although slot 3 came from "oops": the check
  // is on the position, not on whether that colour could be read.
  ASSERT_EQ(c.arrayDataSkin_Full.size(), 2u);
  EXPECT_EQ(c.arrayDataSkin_Full[0].keyID, "Full_A");
  EXPECT_EQ(c.arrayDataSkin_Full[1].keyID, "Full_F");
  EXPECT_TRUE(c.arrayDataSkin_Full[1].isVip);
  // One problem per refused entry, 1 to 7: no colour, colour 4, repeated key, colour of the wrong
  // kind, no key, negative cost, and a bare number in place of an object.
  EXPECT_EQ(c.problems, 7);
  // An absent idColor reads as -1, so it is reported as out of range and not as a missing field.
  // The index in the message is the position in the file, not in the resulting list.
  EXPECT_TRUE(logs.Contains("Lỗi LoadCatalog:skins_full.json: skins[1] 'Full_B': idColor -1 is outside the palette"));
  EXPECT_TRUE(logs.Contains("skins[3] 'Full_A': duplicate keyID"));
  EXPECT_TRUE(logs.Contains("skins[4] 'Full_D': field 'idColor' has the wrong kind"));
  EXPECT_TRUE(logs.Contains("skins[5]: field 'keyID' is missing"));
  // Hair skins do not use the colour.
  game::LoadSkins(c, c.arrayDataSkin_Hair, game::CharSkin_Type::Hat,
                  Write("skins_hair.json", R"({"skins":[{"keyID":"Hair_Cap"}]})"));
  // Full_B was refused above for lacking idColor; the same omission is accepted for a Hat skin, so
  // the colour check depends on the type passed in.
  EXPECT_EQ(c.arrayDataSkin_Hair.size(), 1u);
}

// Loads minigames first and the rotation second into one catalogue, since the rotation names
// minigames that the first step has put in place.
TEST_F(CatalogTest, MinigamesNeedFiveRanksOfAtLeastOneMap) {
  const std::string ranks5 =
      R"([{"prefab_Maps":["a"]},{"prefab_Maps":["a"]},{"prefab_Maps":["a","b"]},{"prefab_Maps":["a"]},{"prefab_Maps":["a"]}])";
  game::Catalog c;
  LogCapture logs;
  game::LoadMinigames(c, Write("minigames.json", R"({"minigames":[
      {"minigame":"WackyRun","nameDisplay":"Wacky","rankMinigames":)" +
                                                     ranks5 + R"(},
      {"minigame":"SnakeBlock","rankMinigames":[{"prefab_Maps":["a"]}]},
      {"minigame":"PlatformPush","rankMinigames":[{"prefab_Maps":["a"]},{"prefab_Maps":[]},{"prefab_Maps":["a"]},{"prefab_Maps":["a"]},{"prefab_Maps":["a"]}]},
      {"minigame":"WackyRun","rankMinigames":)" + ranks5 +
                                                     R"(},
      {"minigame":"Pinball","rankMinigames":)" + ranks5 +
                                                     R"(},
      {"minigame":"Brakkio","placeholder":true},
      {"minigame":"Slither","imgThumbnail":{"background":"nope"},"rankMinigames":)" +
                                                     ranks5 + R"(}]})"));
  // The array has a slot per enum value, filled by that value and not by file order. A refused
  // entry leaves its slot unplayable and does not shift the others, so indexing by Minigame stays
  // valid.
  ASSERT_EQ(c.arrayDatasMinigame.size(), static_cast<std::size_t>(game::kMinigameCount));
  EXPECT_TRUE(c.arrayDatasMinigame[2].isPlayable());
  // The repeated WackyRun entry has no nameDisplay, so finding "Wacky" here shows that the first
  // entry was kept and the later one did not overwrite it.
  EXPECT_EQ(c.arrayDatasMinigame[2].nameDisplay, "Wacky");
  // Ranks count from 0: rank 2 is the third element of ranks5, the one holding "a" and "b".
  EXPECT_EQ(c.arrayDatasMinigame[2].MapCount(2), 2);
  for (int i : {1, 3, 4, 10}) EXPECT_FALSE(c.arrayDatasMinigame[i].isPlayable()) << i;
  // Entries 1, 2, 3, 4 and 6 count. The placeholder at 5 is a permitted way to leave a minigame
  // unplayable and adds no problem.
  EXPECT_EQ(c.problems, 5);
  EXPECT_TRUE(logs.Contains("minigames.json: minigames[1] 'SnakeBlock': needs exactly 5 ranks"));
  EXPECT_TRUE(logs.Contains("minigames[2] 'PlatformPush': rank 1 has no map"));
  EXPECT_TRUE(logs.Contains("minigames[3] 'WackyRun': duplicate minigame"));
  EXPECT_TRUE(logs.Contains("minigames[6] 'Slither': imgThumbnail: field 'background' is not a colour"));

  c.problems = 0;
  game::LoadRotation(c, Write("rotation.json", R"({"listMinigamesRandom":["WackyRun","SnakeBlock","Nope","WackyRun"],
      "listDatasMinigame_Available":["WackyRun"]})"),
                     [](const std::string& scene) { return scene == "2_WackyRun"; });
  // SnakeBlock and Nope drop out, while WackyRun stays twice: a repeat in the random list is kept,
  // unlike a repeated minigame entry.
  EXPECT_EQ(c.listMinigamesRandom, (std::vector<game::Minigame>{game::Minigame::WackyRun, game::Minigame::WackyRun}));
  EXPECT_EQ(c.listDatasMinigame_Available.size(), 1u);
  EXPECT_EQ(c.problems, 2);
  // The copy keeps WackyRun's playable slot, so what changes for that name is the scene callback's
  // answer. The lists are emptied so that nothing from the first load remains in them.
  game::Catalog noScenes = c;
  noScenes.listMinigamesRandom.clear();
  noScenes.listDatasMinigame_Available.clear();
  logs.Clear();
  game::LoadRotation(noScenes, (dir / "rotation.json").string(), [](const std::string&) { return false; });
  EXPECT_TRUE(logs.Contains("rotation.json: listMinigamesRandom[0] 'WackyRun' has no scene '2_WackyRun'; skipped"));
}

// Just two files are written; the others are absent. A file that fails must not stop the ones
// after it, so usernames still load.
TEST_F(CatalogTest, MissingAndMalformedFilesAreNamedAndTheRestStillLoads) {
  Write("palette.json", "{ this is not json");
  Write("usernames.json", R"({"listUsernames":["A","",5,"B"]})");
  LogCapture logs;
  game::Catalog c = game::LoadCatalog(dir.string(), nullptr);
  EXPECT_TRUE(logs.Contains("palette.json: file is not valid JSON"));
  EXPECT_TRUE(logs.Contains("skins_body.json: file is missing"));
  EXPECT_TRUE(logs.Contains("usernames.json: listUsernames[1] is not a name"));
  // The empty string and the number 5 are dropped and the rest close up, so "B" moves from
  // position 3 in the file to 1 in the list.
  EXPECT_EQ(c.listUsernames, (std::vector<std::string>{"A", "B"}));
  // No minigames.json exists here, yet the slots are still made, so code that indexes by Minigame
  // stays within the array.
  EXPECT_EQ(c.arrayDatasMinigame.size(), static_cast<std::size_t>(game::kMinigameCount));
  EXPECT_TRUE(c.listMinigamesRandom.empty());
}

TEST_F(CatalogTest, TheShippedContentLoadsCleanAndCoversWhatTheRulesNeed) {
  engine::core::SceneRegistry scenes;
  game::RegisterScenes(scenes);
  LogCapture logs;
  const game::Catalog c = game::LoadCatalog(game::CatalogDir(), [&](const std::string& s) { return scenes.Has(s); });
  // On failure the first captured log line is printed, to name the offending entry. The empty
  // check is needed because front() on an empty list is undefined.
  EXPECT_EQ(c.problems, 0) << (logs.lines().empty() ? "" : logs.lines().front().text);
  EXPECT_GE(c.listUsernames.size(), 30u);
  EXPECT_GE(c.listColorsChar.size(), 11u);
  EXPECT_GE(c.arrayDataSkin_Body.size(), 10u);
  // Body skin k must carry colour k, so reordering either content list alone breaks the pairing.
  // The loop stops at the shorter list.
  for (std::size_t k = 0; k < c.arrayDataSkin_Body.size() && k < c.listColorsChar.size(); ++k) {
    EXPECT_EQ(c.arrayDataSkin_Body[k].idColor, static_cast<int>(k))
        << "body skin " << k << " paints bots of colour " << k;
  }
  for (const auto& s : c.arrayDataSkin_Hair) EXPECT_NE(s.keyID.find("Hair"), std::string::npos);
  for (const auto& s : c.arrayDataSkin_Hand) EXPECT_NE(s.keyID.find("hand"), std::string::npos);
  // Every value from WackyRun to Slither has a playable entry; the rotation holds only those
  // with a scene.
  for (int m = 2; m < game::kMinigameCount; ++m) EXPECT_TRUE(c.arrayDatasMinigame[m].isPlayable()) << m;
  // Asserted first, because the loop below would pass without checking anything on an empty
  // rotation.
  ASSERT_FALSE(c.listMinigamesRandom.empty());
  for (game::Minigame m : c.listMinigamesRandom) EXPECT_TRUE(scenes.Has(game::MinigameSceneName(m)));
  EXPECT_FALSE(c.listDatasMinigame_Available.empty());
  const game::FormLoadingContent loading = game::LoadFormLoadingContent(game::CatalogDir() + "/form_loading.json");
  // These ids are positions in the skin lists, so the largest allowed is the size minus one.
  // Shortening a skin list without adjusting form_loading.json fails here.
  EXPECT_LT(loading.idSkinFull_2, static_cast<int>(c.arrayDataSkin_Full.size()));
  EXPECT_LT(loading.idSkinBody_2, static_cast<int>(c.arrayDataSkin_Body.size()));
}

}  // namespace
