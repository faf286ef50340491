// Save records as devices hold them (as the game writes them, and odd ones: members missing or
// unknown, numbers at their limits, skins and minigames the catalogue has since dropped or
// changed) loaded by this build against the shipped catalogue, twice, as two runs of the game:
// the player's progress is kept each time, and a record this build cannot read is left alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/platform/prefs.h"
#include "engine/runtime/harness.h"
#include "engine/time/wall_clock.h"
#include "game/core/catalog.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_save.h"

namespace {

constexpr std::int64_t kToday = 20000;

std::string ReadRecord(const std::string& name) {
  std::ifstream in(std::filesystem::path(POCKET_SAVES_DIR) / name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One start of the game on the preferences file `path`: the managers with the shipped
// catalogue, the record loaded as the start-up loads it.
struct Start {
  explicit Start(const std::filesystem::path& path) : prefs(path.string()) {
    harness.world().Provide<engine::platform::Prefs>(&prefs);
    harness.world().Provide<engine::time::WallClock>(&wall);
    auto& managers = harness.world().CreateObject("Managers");
    gm = &managers.AddComponent<game::GameManager>(
        game::LoadCatalog(game::CatalogDir(), [](const std::string&) { return true; }));
    gm->isStartupEnabled = false;
    dm = &managers.AddComponent<game::DataManager>();
    dm->LoadData();
  }

  std::set<std::string> Bought() const {
    std::set<std::string> keys;
    const game::GameSave& s = *dm->gameSave;
    for (const auto* list : {&s.listSkins_Full, &s.listSkins_Hair, &s.listSkins_Hand, &s.listSkins_Body})
      for (const game::Skin_Save& skin : *list)
        if (skin.isBuy) keys.insert(skin.keyID);
    return keys;
  }
  std::vector<std::int32_t> MapsPlayed(const std::string& minigame) const {
    for (const game::MiniGame_Save& m : dm->gameSave->list_Minigames)
      if (m.keyID == minigame) return m.idMapPlayed_ByRank;
    return {};
  }

  engine::platform::Prefs prefs;
  engine::time::FakeWallClock wall{kToday * 86400 + 3600};
  engine::runtime::Harness harness;
  game::GameManager* gm = nullptr;
  game::DataManager* dm = nullptr;
};

// In an expected map list: the last map the shipped catalogue has at that rank.
constexpr std::int32_t kLastMap = -1;

struct Record {
  const char* file;
  std::int32_t gold;
  std::int32_t level;
  std::int32_t wins;
  std::set<std::string> bought;
  std::vector<std::int32_t> wackyRunMaps;
};

void PrintTo(const Record& r, std::ostream* os) { *os << r.file; }

const std::set<std::string> kMidGameBought = {"Full_Dino", "Hair_Crown", "Body_Default", "Body_Blue"};

const Record kRecords[] = {
    {"current_mid_game.json", 1234, 17, 9, kMidGameBought, {1, 1, 0, 0, 0}},
    {"unknown_fields.json", 1234, 17, 9, kMidGameBought, {1, 1, 0, 0, 0}},
    // The first body is always owned; ranks the record does not name start at their first map.
    {"missing_fields.json", 500, 3, 2, {"Full_Dino", "Body_Default"}, {1, 0, 0, 0, 0}},
    // Map positions beyond what a rank has now land on its last map.
    {"extreme_numbers.json", INT_MAX, INT_MAX, INT_MAX, kMidGameBought, {kLastMap, 0, 1, 0, 0}},
    // Dropped skins and minigames go; what still exists is found by key, whatever its position.
    {"changed_catalogue.json", 1234, 17, 9, kMidGameBought, {1, 1, 0, 0, kLastMap}},
};

class SavesCorpus : public ::testing::TestWithParam<Record> {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("pocket-saves-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path Store(const std::string& text) {
    const auto path = dir_ / "prefs.sqlite";
    engine::platform::Prefs prefs(path.string());
    prefs.SetString(game::kGameSaveKey, text);
    EXPECT_TRUE(prefs.Flush());
    return path;
  }
  std::filesystem::path dir_;
  static inline int counter_ = 0;
};

TEST_P(SavesCorpus, ProgressIsKeptAcrossTwoRuns) {
  const Record& r = GetParam();
  const std::string text = ReadRecord(r.file);
  ASSERT_FALSE(text.empty()) << r.file;
  const auto path = Store(text);
  std::string written;
  std::int32_t sessions = 0;
  for (int run = 0; run < 2; ++run) {
    Start game(path);
    SCOPED_TRACE(std::string(r.file) + " run " + std::to_string(run));
    ASSERT_FALSE(game.dm->isSaveBlocked);
    const game::GameSave& s = *game.dm->gameSave;
    EXPECT_EQ(s.gold, r.gold);
    EXPECT_EQ(s.level, r.level);
    EXPECT_EQ(s.amountWinAll, r.wins);
    EXPECT_EQ(game.Bought(), r.bought);
    std::vector<std::int32_t> maps = r.wackyRunMaps;
    const game::Data_Minigame& wackyRun = game.gm->catalog.arrayDatasMinigame[static_cast<int>(game::Minigame::WackyRun)];
    for (std::size_t rank = 0; rank < maps.size(); ++rank)
      if (maps[rank] == kLastMap) maps[rank] = wackyRun.MapCount(static_cast<int>(rank)) - 1;
    EXPECT_EQ(game.MapsPlayed("WackyRun"), maps);
    EXPECT_EQ(s.list_Minigames.size(), game.gm->catalog.arrayDatasMinigame.size());
    EXPECT_EQ(s.listSkins_Body.size(), game.gm->catalog.arrayDataSkin_Body.size());
    // Each start counts one session, staying at the limit rather than wrapping round.
    if (run == 1) {
      EXPECT_EQ(s.totalSession, sessions == INT_MAX ? INT_MAX : sessions + 1);
    }
    sessions = s.totalSession;
    EXPECT_GE(sessions, 1);
    written = game.prefs.GetString(game::kGameSaveKey);
    const auto back = game::ParseGameSave(written, static_cast<std::int32_t>(kToday));
    ASSERT_TRUE(back.save) << back.error;
  }
}

INSTANTIATE_TEST_SUITE_P(Records, SavesCorpus, ::testing::ValuesIn(kRecords),
                         [](const ::testing::TestParamInfo<Record>& info) {
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           return name;
                         });

// A record of the wrong shape is never overwritten: a later build that reads it still finds it.
TEST_F(SavesCorpus, AnUnreadableRecordIsLeftUntouchedByEveryRun) {
  const std::string text = ReadRecord("wrong_kind.json");
  const auto path = Store(text);
  for (int run = 0; run < 2; ++run) {
    Start game(path);
    EXPECT_TRUE(game.dm->isSaveBlocked);
    game.dm->gameSave->gold += 10;
    game.dm->SaveGame();
    EXPECT_EQ(game.prefs.GetString(game::kGameSaveKey), text);
  }
}

}  // namespace
