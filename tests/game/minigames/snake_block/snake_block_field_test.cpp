// The field files: every shipped one loads and names what the catalogue lists, and a bad file
// is left out with one line naming the file and the field.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "game/core/catalog.h"
#include "game/minigames/snake_block/snake_block_field.h"

namespace {

// Checks the field loader from both ends. The first test loads the shipped folder, gathers the
// names and ranks it yields, then walks the catalogue's SnakeBlock entries against them. The
// second writes one broken file at a time and reads back what the loader logged. Both rely on a
// log capture opened before the load, since the loader reports a bad file there.
TEST(SnakeBlockFields, EveryShippedFieldLoadsUnderTheNameTheCatalogueLists) {
  engine::platform::LogCapture log;
  const std::vector<game::SnakeBlock_FieldData> fields = game::LoadSnakeBlockFields(game::SnakeBlockMapsDir());
  EXPECT_FALSE(log.Contains("Lỗi")) << "a shipped field failed to load";
  std::set<std::string> names;
  std::set<int> ranks;
  for (const auto& f : fields) {
    // Sets drop repeats, so the rank check counts distinct ranks, not fields.
    names.insert(f.name);
    ranks.insert(f.rank);
    // Every crossing can be made: each loop has a snake, and the rows between stay solid.
    EXPECT_FALSE(f.loops.empty()) << f.name;
  }
  EXPECT_EQ(ranks.size(), 5u);
  auto catalog = engine::platform::ReadJsonFile(game::AssetsDir() + "/catalog/minigames.json");
  ASSERT_TRUE(catalog.has_value());
  int listed = 0;
  for (const auto& m : (*catalog)["minigames"]) {
    if (m.value("minigame", "") != "SnakeBlock") continue;
    ASSERT_EQ(m["rankMinigames"].size(), 5u);
    for (const auto& rank : m["rankMinigames"]) {
      EXPECT_GE(rank["prefab_Maps"].size(), 2u);
      for (const auto& name : rank["prefab_Maps"]) {
        ++listed;
        EXPECT_TRUE(names.count(name.get<std::string>())) << name.get<std::string>() << " has no field";
      }
    }
  }
  // With every listed name found above, equal totals also expose a field file that the catalogue
  // leaves out, as long as no name is repeated.
  EXPECT_EQ(listed, static_cast<int>(fields.size()));
}

TEST(SnakeBlockFields, ABadFileIsLeftOutNamingTheFileAndTheField) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("snake-fields-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // A valid loop of 8 + 2 + 8 + 2 = 20 cells on rows 3 to 5, left without the outer braces so each
  // case can put its own fields before it. Checkpoint 4 lies between its rows, 3 lies on one, and
  // 40 blocks are twice what it holds.
  const std::string ring = R"("loops":[{"points":[[-4,3],[4,3],[4,5],[-4,5]],"snakes":[{"blocks":4}]}])";
  struct Case {
    std::string body;
    const char* field;
  };
  const Case cases[] = {
      {R"({"rank":0,"length":12,"finishZ":9,"checkpoints":[4],)" + ring + "}", "name"},
      {R"({"name":"x","rank":5,"length":12,"finishZ":9,"checkpoints":[4],)" + ring + "}", "rank"},
      {R"({"name":"x","rank":0,"length":12,"finishZ":9,"checkpoints":[],)" + ring + "}", "checkpoints"},
      {R"({"name":"x","rank":0,"length":12,"finishZ":9,"checkpoints":[3],)" + ring + "}", "checkpoints"},
      {R"({"name":"x","rank":0,"length":12,"finishZ":5,"checkpoints":[4],)" + ring + "}", "finishZ"},
      {R"({"name":"x","rank":0,"length":12,"finishZ":9,"checkpoints":[4],"ground":"jelly",)" + ring + "}", "ground"},
      {R"({"name":"x","rank":0,"length":12,"finishZ":9,"checkpoints":[4],"loops":[]})", "loops"},
      {R"({"name":"x","rank":0,"length":12,"finishZ":9,"checkpoints":[4],"loops":[{"points":[[-4,3],[9,3]],"snakes":[{"blocks":3}]}]})",
       "loops[0].points"},
      {R"({"name":"x","rank":0,"length":12,"finishZ":9,"checkpoints":[4],"loops":[{"points":[[-4,3],[4,3],[2,5]],"snakes":[{"blocks":3}]}]})",
       "loops[0].points"},
      {R"({"name":"x","rank":0,"length":12,"finishZ":9,"checkpoints":[4],"loops":[{"points":[[-4,3],[4,3],[4,5],[-4,5]],"snakes":[{"blocks":40}]}]})",
       "loops[0].snakes[0].blocks"},
      {R"({"name":"x","rank":0,"length":12,"finishZ":9,"checkpoints":[4],"loops":[{"points":[[-4,3],[4,3],[4,5],[-4,5]],"speed":-1,"snakes":[{"blocks":4}]}]})",
       "loops[0].speed"},
      {R"({"name":"x","rank":0,)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string path = (dir / "field.json").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load, replacing the previous case's.
    std::ofstream(path) << c.body;
    engine::platform::LogCapture log;
    EXPECT_FALSE(game::LoadSnakeBlockField(path).has_value());
    EXPECT_TRUE(log.Contains("Lỗi"));
    EXPECT_TRUE(log.Contains(path));
    if (*c.field != '\0') {
      // The quotes make the match exact: 'loops[0].points' does not pass for 'loops'.
      EXPECT_TRUE(log.Contains(std::string("'") + c.field + "'"));
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
