// Loading, reconciling and saving the record, run by run: a first run, a second run on the same
// day, a later day, a build whose catalogues changed, gold changes, an unreadable stored text,
// the backup rule, saving on pause and quit, and a save killed mid-burst.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/platform/log.h"
#include "tests/game/spine_fixture.h"

namespace {

using namespace spine_test;
using engine::platform::LogCapture;
using game::GameSave;

// Loads the record the way start-up does, in a world with only the managers.
void Load(GameRun& run, game::Catalog catalog = TestCatalog(),
          const std::function<void(game::GameManager&)>& setup = nullptr) {
  run.harness.LoadScene("Test", [&](engine::core::World&) { run.AddManagers(std::move(catalog), setup); });
  run.dm->LoadData();
}

class DataManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir = NewTempDir();
};

TEST_F(DataManagerTest, FirstRunStoresAFreshRecordMatchedToTheCatalogues) {
  GameRun run(dir);
  Load(run);
  const GameSave& s = *run.dm->gameSave;
  EXPECT_TRUE(run.dm->isLoaded);
  EXPECT_FALSE(s.isNew);
  EXPECT_EQ(s.totalSession, 0);
  EXPECT_EQ(s.daysPlayed, 1);
  EXPECT_EQ(s.timeInstall, kDay);
  ASSERT_EQ(s.listSkins_Body.size(), 3u);
  EXPECT_TRUE(s.listSkins_Body[0].isBuy && s.listSkins_Body[0].isUnlock);
  EXPECT_FALSE(s.listSkins_Body[1].isUnlock);
  ASSERT_EQ(s.list_Minigames.size(), static_cast<std::size_t>(game::kMinigameCount));
  EXPECT_EQ(s.list_Minigames[2].keyID, "WackyRun");
  EXPECT_EQ(s.list_Minigames[2].id, 2);
  // Stored at once, and the two full outfits of colour 1 are listed under it.
  EXPECT_EQ(run.Stored(), game::ToJson(s));
  EXPECT_EQ(run.dm->list_IDFull_ByColor.size(), 12u);
  EXPECT_EQ(run.dm->list_IDFull_ByColor[1], (std::vector<int>{0, 1}));
  EXPECT_FALSE(run.gm->isShowOfflineEarning);
}

TEST_F(DataManagerTest, ASecondRunCountsASessionAndALaterDayCountsADay) {
  {
    GameRun first(dir);
    Load(first);
  }
  {
    GameRun sameDay(dir);
    Load(sameDay);
    EXPECT_EQ(sameDay.dm->gameSave->totalSession, 1);
    EXPECT_EQ(sameDay.dm->gameSave->daysPlayed, 1);
    EXPECT_FALSE(sameDay.gm->isShowOfflineEarning);
  }
  GameRun later(dir, kDay + 3);
  Load(later);
  const GameSave& s = *later.dm->gameSave;
  EXPECT_EQ(s.totalSession, 2);
  EXPECT_EQ(s.daysPlayed, 2);
  EXPECT_EQ(s.totalDays, 3);
  EXPECT_EQ(s.timeLastOpen, kDay + 3);
  EXPECT_EQ(s.timeInstall, kDay);
  EXPECT_TRUE(later.gm->isShowOfflineEarning);
}

TEST_F(DataManagerTest, ACatalogueThatChangedKeepsStateByKeyAndClampsWhatNoLongerFits) {
  {
    GameRun first(dir);
    Load(first);
    GameSave& s = *first.dm->gameSave;
    s.listSkins_Full[1].isBuy = true;  // Full_B
    s.listSkins_Full[1].amountVideAds = 4;
    s.listSkins_Body[0].isBuy = false;  // stored as not owned: the default body is owned anyway
    s.listSkins_Body[2].play1Game_Unlock1Time = true;
    s.listSkins_Hair.push_back(game::Skin_Save("Hair_Gone"));
    s.idSkin_Hand = 0;
    s.list_Minigames[2].idMapPlayed_ByRank = {2, 2, 1, 0, 2};  // WackyRun, in play
    s.list_Minigames[3].idMapPlayed_ByRank = {2, 2, 2, 2, 2};  // SnakeBlock, not in play
    first.dm->SaveGame();
  }
  // The next build: Full_B moved first and a new outfit came in, the body list lost an entry and
  // WackyRun's rank 0 has only one map left; SnakeBlock is still out of play.
  game::Catalog next = TestCatalog();
  next.arrayDataSkin_Full = {next.arrayDataSkin_Full[1], next.arrayDataSkin_Full[0], next.arrayDataSkin_Full[1]};
  next.arrayDataSkin_Full[2].keyID = "Full_New";
  next.arrayDataSkin_Body.pop_back();
  next.arrayDataSkin_Hand.clear();
  next.arrayDatasMinigame[2].rankMinigames[0].prefab_Maps = {"only"};
  GameRun second(dir);
  Load(second, next);
  const GameSave& s = *second.dm->gameSave;
  ASSERT_EQ(s.listSkins_Full.size(), 3u);
  EXPECT_EQ(s.listSkins_Full[0].keyID, "Full_B");
  EXPECT_TRUE(s.listSkins_Full[0].isBuy);
  EXPECT_EQ(s.listSkins_Full[0].amountVideAds, 4);
  EXPECT_FALSE(s.listSkins_Full[1].isBuy);
  EXPECT_FALSE(s.listSkins_Full[2].isBuy || s.listSkins_Full[2].isUnlock);
  ASSERT_EQ(s.listSkins_Body.size(), 2u);
  EXPECT_TRUE(s.listSkins_Body[0].isBuy && s.listSkins_Body[0].isUnlock);
  ASSERT_EQ(s.listSkins_Hair.size(), 1u);  // the unknown key is dropped
  EXPECT_EQ(s.list_Minigames[2].idMapPlayed_ByRank, (std::vector<int>{0, 2, 1, 0, 2}));
  EXPECT_EQ(s.list_Minigames[3].idMapPlayed_ByRank, (std::vector<int>{0, 0, 0, 0, 0}));
  // The worn hand skin is beyond the now empty hand list: all four worn skins reset.
  EXPECT_EQ(s.idSkin_Full, -1);
  EXPECT_EQ(s.idSkin_Hair, -1);
  EXPECT_EQ(s.idSkin_Hand, -1);
  EXPECT_EQ(s.idSkin_Body, 0);
}

TEST_F(DataManagerTest, GoldChangesReportAndSaveButAChangeOfZeroDoesNothing) {
  GameRun run(dir);
  Load(run);
  const std::string before = run.Stored();
  run.firebase->calls.clear();
  run.dm->ChangeGold(0, "Nothing", true, true);
  EXPECT_TRUE(run.firebase->calls.empty());
  EXPECT_EQ(run.Stored(), before);
  EXPECT_EQ(run.prefs->pendingChanges(), 0u);

  run.dm->ChangeGold(150, "Continue_EndGame", true, false);
  run.dm->ChangeGold(-50, "Revive", true, false);
  run.dm->ChangeGold(7, "Quiet", false, false);
  EXPECT_EQ(run.dm->gameSave->gold, 107);
  EXPECT_EQ(run.firebase->calls,
            (std::vector<std::string>{"prop total_currency=150", "earn money 150 Continue_EndGame",
                                      "prop total_currency=100", "spend money 50 Revive", "prop total_currency=107"}));
  EXPECT_NE(run.Stored().find("\"gold\":107"), std::string::npos);
}

TEST_F(DataManagerTest, AnUnreadableRecordIsNeverOverwrittenAndTheRunGoesOnWithAFreshOne) {
  const std::string broken = R"({"gold":"lots","isNew":false})";
  {
    engine::platform::Prefs p((dir / "prefs.sqlite").string());
    p.SetString(game::kGameSaveKey, broken);
    p.Flush();
  }
  LogCapture logs;
  GameRun run(dir);
  Load(run);
  EXPECT_TRUE(run.dm->isSaveBlocked);
  EXPECT_EQ(logs.Count("Lỗi LoadData:'gold'"), 1);
  EXPECT_EQ(logs.Count("will not be saved"), 1);
  // The run has a usable record: reconciled, so screens can index it.
  ASSERT_TRUE(run.dm->gameSave);
  EXPECT_EQ(run.dm->gameSave->listSkins_Body.size(), 3u);
  EXPECT_EQ(run.dm->gameSave->list_Minigames.size(), static_cast<std::size_t>(game::kMinigameCount));
  run.dm->ChangeGold(500, "Test", true, false);
  run.dm->SaveGame();
  run.harness.engine().NotifyPause(true);
  run.harness.Step();
  run.harness.engine().Quit();
  EXPECT_EQ(run.Stored(), broken);
  engine::platform::Prefs reopened((dir / "prefs.sqlite").string());
  EXPECT_EQ(reopened.GetString(game::kGameSaveKey), broken);
}

TEST_F(DataManagerTest, StoredValuesOutOfRangeComeBackIntoItAndGoldStopsAtItsLimit) {
  {
    engine::platform::Prefs p((dir / "prefs.sqlite").string());
    p.SetString(game::kGameSaveKey,
                R"({"isNew":false,"gold":-5,"level":-3,"levelStart":-1,"levelEnded":7,"levelPass":-2,"idColor":99})");
    p.Flush();
  }
  LogCapture logs;
  GameRun run(dir);
  Load(run);
  const GameSave& s = *run.dm->gameSave;
  EXPECT_FALSE(run.dm->isSaveBlocked);
  struct Field {
    const char* name;
    std::int32_t value;
    std::int32_t expected;
  };
  const Field fields[] = {{"gold", s.gold, 0},          {"level", s.level, 0},         {"levelStart", s.levelStart, 0},
                          {"levelEnded", s.levelEnded, 7}, {"levelPass", s.levelPass, 0}, {"idColor", s.idColor, 0}};
  for (const Field& f : fields) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.value, f.expected);
    EXPECT_EQ(logs.Count(std::string("Lỗi LoadData:stored ") + f.name + " "), f.expected == 7 ? 0 : 1);
  }

  run.dm->gameSave->gold = INT32_MAX - 10;
  run.dm->ChangeGold(500, "Gift", false, false);
  EXPECT_EQ(run.dm->gameSave->gold, INT32_MAX);
}

TEST_F(DataManagerTest, AMissingRecordAtSaveTimeComesFromTheBackupOrIsReset) {
  GameRun run(dir);
  Load(run);
  LogCapture logs;
  run.dm->gameSave->gold = 42;
  run.dm->SaveGame();
  run.dm->gameSave.reset();
  run.dm->SaveGame();
  EXPECT_TRUE(logs.Contains("gameSave bị null, backup thành công"));
  EXPECT_EQ(run.dm->gameSave->gold, 42);
  run.dm->gameSave.reset();
  run.dm->gameSave_BackUp.reset();
  run.dm->SaveGame();
  EXPECT_TRUE(logs.Contains("gameSave bị null, backup ko thành công. Reset data"));
  EXPECT_EQ(run.dm->gameSave->gold, 0);
  EXPECT_NE(run.Stored().find("\"gold\":0"), std::string::npos);
}

TEST_F(DataManagerTest, PauseResumeAndQuitEachSave) {
  GameRun run(dir);
  Load(run);
  run.harness.Step();  // application notifications reach components that have started
  int n = 0;
  for (auto notify : std::vector<std::function<void()>>{[&] { run.harness.engine().NotifyPause(true); },
                                                        [&] { run.harness.engine().NotifyPause(false); },
                                                        [&] { run.harness.engine().Quit(); }}) {
    run.dm->gameSave->levelStart = ++n;
    notify();
    run.harness.Step();
    EXPECT_NE(run.Stored().find("\"levelStart\":" + std::to_string(n) + ","), std::string::npos) << n;
  }
}

TEST_F(DataManagerTest, NothingIsWrittenBeforeTheRecordIsLoaded) {
  GameRun run(dir);
  run.harness.LoadScene(
      "Test", [&](engine::core::World& w) { run.dm = &w.CreateObject("Data").AddComponent<game::DataManager>(); });
  run.harness.Step();
  run.dm->SaveGame();
  run.harness.engine().NotifyPause(true);
  run.harness.Step();
  run.harness.engine().Quit();
  EXPECT_FALSE(run.prefs->HasKey(game::kGameSaveKey));
}

TEST_F(DataManagerTest, ABrokenContentEntryIsLeftOutAndSavingStillWorks) {
  // A full outfit with a colour outside the palette would index past the per-colour lists; the
  // catalogue loader leaves such an entry out, and one slipped in by code is kept off the lists.
  game::Catalog c = TestCatalog();
  c.arrayDataSkin_Full[0].idColor = -1;
  GameRun run(dir);
  Load(run, c);
  EXPECT_TRUE(run.dm->isLoaded);
  EXPECT_FALSE(run.dm->isSaveBlocked);
  EXPECT_EQ(run.dm->list_IDFull_ByColor[1], (std::vector<int>{1}));
  EXPECT_TRUE(run.prefs->HasKey(game::kGameSaveKey));
}

TEST_F(DataManagerTest, RemovingAllAdsForcesNoAdsAtLoad) {
  GameRun run(dir);
  Load(run, TestCatalog(), [](game::GameManager& gm) { gm.isRemoveAllAds = true; });
  EXPECT_TRUE(run.dm->gameSave->isNoAds);
}

// A child process saves in a tight burst and is killed with SIGKILL partway through; whatever
// the moment, the stored record is a whole record from one save of the burst.
TEST_F(DataManagerTest, ASaveKilledMidBurstLeavesTheOldOrTheNewRecord) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      GameRun run(dir);
      Load(run);
      for (int i = 0;; ++i) {
        GameSave& s = *run.dm->gameSave;
        // Fields that must agree with each other in any record that is read back.
        s.progressSkin = static_cast<float>(s.gold);
        s.username = std::string(static_cast<std::size_t>(s.gold % 50), 'x');
        run.dm->ChangeGold(1, "Burst", false, false);
        if (i == 20 + attempt * 7) {
          char b = 1;
          (void)!write(ready[1], &b, 1);
        }
      }
    }
    close(ready[1]);
    char b = 0;
    ASSERT_EQ(read(ready[0], &b, 1), 1);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    engine::platform::Prefs reopened((dir / "prefs.sqlite").string());
    const auto parsed = game::ParseGameSave(reopened.GetString(game::kGameSaveKey), 0);
    ASSERT_TRUE(parsed.save) << parsed.error;
    const GameSave& s = *parsed.save;
    EXPECT_GE(s.gold, 20);
    EXPECT_EQ(s.gold, static_cast<int>(s.progressSkin) + 1);
    EXPECT_EQ(s.username.size(), static_cast<std::size_t>((s.gold - 1) % 50));
  }
}

}  // namespace
