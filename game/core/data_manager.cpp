
/*
 * Loads the stored save text, repairs it against the catalogues and writes it back. LoadData works
 * in a fixed order: parse, count the session and day, clamp ranges, rebuild the skin and minigame
 * lists, then save; until it ends, SaveGame does nothing. The catalogues are borrowed from the
 * running GameManager, so a normal load needs one to exist. Both rebuilds follow catalogue order,
 * which is what makes a catalogue position a valid index into the record's lists.
 */
#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/time/wall_clock.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"

namespace game {

namespace log = engine::platform::log;

void DataManager::OnCreate() { Singleton<DataManager>::OnCreate(); }

engine::platform::Prefs* DataManager::prefs() const { return world().Service<engine::platform::Prefs>(); }

// Throws instead of returning an empty catalogue, because reconciling against empty lists would
// drop the player's entries. LoadData turns the exception into a blocked save.
const Catalog& DataManager::catalog() const {
  GameManager* gm = GameManager::existing();
  if (gm == nullptr) throw std::runtime_error("no GameManager holds the catalogues");
  return gm->catalog;
}

std::int32_t DataManager::Today() const {
  if (const auto* clock = world().Service<engine::time::WallClock>()) {
    return static_cast<std::int32_t>(engine::time::DayNumber(*clock));
  }
  static const engine::time::SystemWallClock system;
  return static_cast<std::int32_t>(engine::time::DayNumber(system));
}

void DataManager::LoadData() {
  // A second call would count another session, so a finished or failed load is final.
  if (isLoaded || isSaveBlocked) return;
  const std::int32_t today = Today();
  GameManager* gm = GameManager::existing();
  try {
    engine::platform::Prefs* store = prefs();
    if (store == nullptr) throw std::runtime_error("no preferences store");
    if (store->HasKey(kGameSaveKey)) {
      GameSaveParse parsed = ParseGameSave(store->GetString(kGameSaveKey), today);
      if (!parsed.save) throw std::runtime_error(parsed.error);
      gameSave = std::make_shared<GameSave>(std::move(*parsed.save));
    }
    // The member starts with a default record, so this covers only a pointer that was reset before
    // loading.
    if (!gameSave) gameSave = std::make_shared<GameSave>(GameSave::Fresh(today));
    if (gameSave->isNew) {
      gameSave = std::make_shared<GameSave>(GameSave::Fresh(today));
      // Cleared before the first save, so the next launch takes the branch below and counts as a
      // returning session.
      gameSave->isNew = false;
    } else {
      gameSave->totalSession = SaturatedAdd(gameSave->totalSession, 1);
      if (today > gameSave->timeLastOpen) {
        gameSave->daysPlayed = SaturatedAdd(gameSave->daysPlayed, 1);
        // Days since install: installed on day 100 and opened on day 110 gives 10. The value is
        // widened before the minus sign because the lowest 32-bit number has no 32-bit negative.
        gameSave->totalDays = SaturatedAdd(today, -static_cast<std::int64_t>(gameSave->timeInstall));
        if (gm != nullptr) gm->isShowOfflineEarning = true;
      }
      gameSave->timeLastOpen = today;
    }
    if (gm != nullptr && gm->isRemoveAllAds) gameSave->isNoAds = true;
    ClampRanges(*gameSave, catalog());
    LoadListCharSkin();
    LoadListMinigame();
  } catch (const std::exception& e) {
    // The stored text stays as it is for the whole run. The run itself goes on with a fresh
    // record, reconciled so that every screen can index its lists by catalogue position.
    log::Failure("LoadData", std::string(e.what()) +
                                 "; progress of this run will not be saved, the stored record is kept untouched");
    // Raised before the record is replaced: isLoaded also becomes true below, and this flag alone
    // then keeps SaveGame from writing over the stored text.
    isSaveBlocked = true;
    gameSave = std::make_shared<GameSave>(GameSave::Fresh(today));
    gameSave->isNew = false;
    if (gm != nullptr && gm->isRemoveAllAds) gameSave->isNoAds = true;
    // The second attempt can fail for the same reason as the first, such as a missing GameManager,
    // so it has its own handler and the run still starts.
    try {
      LoadListCharSkin();
      LoadListMinigame();
    } catch (const std::exception& inner) {
      log::Failure("LoadData", inner.what());
    }
    isLoaded = true;
    return;
  }
  // Must come before SaveGame, which returns at once while this is false.
  isLoaded = true;
  SaveGame();
}

void DataManager::SaveGame() {
  if (!isLoaded || isSaveBlocked) return;
  try {
    if (!gameSave) {
      if (gameSave_BackUp) {
        gameSave = gameSave_BackUp;
        log::Error("gameSave bị null, backup thành công");
      } else {
        gameSave = std::make_shared<GameSave>(GameSave::Fresh(Today()));
        log::Error("gameSave bị null, backup ko thành công. Reset data");
      }
    }
    // Both pointers share one record, not a copy: this helps when gameSave is reset to null, while
    // edits show through either pointer.
    gameSave_BackUp = gameSave;
    engine::platform::Prefs* store = prefs();
    if (store == nullptr) throw std::runtime_error("no preferences store");
    store->SetString(kGameSaveKey, ToJson(*gameSave));
    // A false result is thrown so that it reaches the same report as every other write failure.
    if (!store->Flush()) throw std::runtime_error("the preferences could not be written");
    saveFailure_.Succeeded();
  } catch (const std::exception& e) {
    saveFailure_.Report(e.what());
  }
}

// The amount is signed. Listeners run before the write, so what they change in the record goes
// into the same save.
void DataManager::ChangeGold(int amount, const std::string& nameEvent, bool isFirebase, bool isReloadTextGold) {
  if (amount == 0 || !gameSave) return;
  gameSave->gold = SaturatedAdd(gameSave->gold, amount);
  goldChanged().Emit(GoldChange{amount, gameSave->gold, nameEvent, isFirebase, isReloadTextGold});
  SaveGame();
}

void DataManager::ClampRanges(GameSave& save, const Catalog& catalog) {
  auto clamp = [](const char* field, std::int32_t& value, std::int32_t low, std::int32_t high) {
    const std::int32_t inRange = std::clamp(value, low, high);
    if (inRange == value) return;
    log::Failure("LoadData", fmt::format("stored {} {} is out of range; using {}", field, value, inRange));
    value = inRange;
  };
  clamp("gold", save.gold, 0, INT32_MAX);
  clamp("level", save.level, 0, INT32_MAX);
  clamp("levelStart", save.levelStart, 0, INT32_MAX);
  clamp("levelEnded", save.levelEnded, 0, INT32_MAX);
  clamp("levelPass", save.levelPass, 0, INT32_MAX);
  // A colour outside the palette has no nearest one: the first colour, as a fresh record has.
  const auto colours = static_cast<std::int32_t>(catalog.listColorsChar.size());
  // With an empty palette no index is valid, so the stored one is left alone. In a palette of 8, 7
  // stays and 8 becomes 0.
  if (colours > 0 && (save.idColor < 0 || save.idColor >= colours)) {
    log::Failure("LoadData", fmt::format("stored idColor {} is outside the palette of {}; using 0", save.idColor, colours));
    save.idColor = 0;
  }
}

void DataManager::LoadListCharSkin() { ReconcileSkins(*gameSave, catalog(), list_IDFull_ByColor); }

void DataManager::LoadListMinigame() { ReconcileMinigames(*gameSave, catalog()); }

// The result has the catalogue's length and order. For catalogue A, C and stored C, B: A gets a
// new entry, C keeps its stored flags and B is dropped.
void DataManager::ReconcileSkins(GameSave& save, const Catalog& catalog, std::vector<std::vector<int>>& idFullByColor) {
  idFullByColor.assign(catalog.listColorsChar.size(), {});
  auto build = [](const std::vector<Data_Skin>& skins, const std::vector<Skin_Save>& stored) {
    std::vector<Skin_Save> next;
    next.reserve(skins.size());
    for (const Data_Skin& skin : skins) {
      Skin_Save entry(skin.keyID);
      // Matched by key, never by position; a key stored twice takes the later entry.
      for (const Skin_Save& old : stored) {
        if (old.keyID != skin.keyID) continue;
        entry.isBuy = old.isBuy;
        entry.isUnlock = old.isUnlock;
        entry.amountVideAds = old.amountVideAds;
        entry.play1Game_Unlock1Time = old.play1Game_Unlock1Time;
      }
      next.push_back(std::move(entry));
    }
    return next;
  };
  std::vector<Skin_Save> full = build(catalog.arrayDataSkin_Full, save.listSkins_Full);
  for (std::size_t i = 0; i < catalog.arrayDataSkin_Full.size(); ++i) {
    // The lists hold positions in the full-outfit catalogue, not keys: colours 2, 0, 2 give list 0
    // = {1} and list 2 = {0, 2}.
    const int color = catalog.arrayDataSkin_Full[i].idColor;
    // The catalogue was checked against the palette when it loaded; a skin built in code that
    // slips past that is still kept out of the per-colour lists rather than failing the load.
    if (color >= 0 && color < static_cast<int>(idFullByColor.size()))
      idFullByColor[color].push_back(static_cast<int>(i));
  }
  std::vector<Skin_Save> hair = build(catalog.arrayDataSkin_Hair, save.listSkins_Hair);
  std::vector<Skin_Save> hand = build(catalog.arrayDataSkin_Hand, save.listSkins_Hand);
  std::vector<Skin_Save> body = build(catalog.arrayDataSkin_Body, save.listSkins_Body);
  // The first body is owned whatever was stored, since the reset below selects it.
  if (!body.empty()) {
    body[0].isBuy = true;
    body[0].isUnlock = true;
  }
  save.listSkins_Full = std::move(full);
  save.listSkins_Hair = std::move(hair);
  save.listSkins_Hand = std::move(hand);
  save.listSkins_Body = std::move(body);
  auto beyond = [](std::int32_t id, const std::vector<Skin_Save>& list) {
    // The size is cast to signed so that -1 passes; compared as unsigned it would count as beyond
    // the end.
    return id >= static_cast<std::int32_t>(list.size());
  };
  // One index past its list resets all four together.
  if (beyond(save.idSkin_Full, save.listSkins_Full) || beyond(save.idSkin_Hair, save.listSkins_Hair) ||
      beyond(save.idSkin_Hand, save.listSkins_Hand) || beyond(save.idSkin_Body, save.listSkins_Body)) {
    save.idSkin_Full = -1;
    save.idSkin_Hair = -1;
    save.idSkin_Hand = -1;
    save.idSkin_Body = 0;
  }
}

void DataManager::ReconcileMinigames(GameSave& save, const Catalog& catalog) {
  std::vector<MiniGame_Save> next;
  next.reserve(catalog.arrayDatasMinigame.size());
  for (std::size_t k = 0; k < catalog.arrayDatasMinigame.size(); ++k) {
    const Data_Minigame& data = catalog.arrayDatasMinigame[k];
    MiniGame_Save entry;
    entry.id = static_cast<std::int32_t>(k);
    entry.keyID = std::string(MinigameName(data.minigame));
    entry.idMapPlayed_ByRank.assign(5, 0);
    // A minigame that is not available keeps zeros, and its stored map memory is dropped.
    const bool available =
        std::find(catalog.listDatasMinigame_Available.begin(), catalog.listDatasMinigame_Available.end(),
                  data.minigame) != catalog.listDatasMinigame_Available.end();
    if (available) {
      for (const MiniGame_Save& old : save.list_Minigames) {
        if (old.keyID != entry.keyID) continue;
        // A shorter stored list leaves the remaining ranks at 0; extra stored ranks are ignored.
        for (std::size_t j = 0; j < old.idMapPlayed_ByRank.size() && j < entry.idMapPlayed_ByRank.size(); ++j) {
          const int maps = data.MapCount(static_cast<int>(j));
          // With 3 maps a stored 5 becomes 2. The inner max keeps the upper bound at 0 for a rank
          // without maps, as std::clamp requires low <= high.
          entry.idMapPlayed_ByRank[j] = std::clamp(old.idMapPlayed_ByRank[j], 0, std::max(0, maps - 1));
        }
      }
    }
    next.push_back(std::move(entry));
  }
  save.list_Minigames = std::move(next);
}

// The pointer is borrowed, and LoadData replaces the record, so fetch it again after loading.
GameSave* LoadedSave() {
  DataManager* dm = DataManager::existing();
  return dm != nullptr ? dm->gameSave.get() : nullptr;
}

}  // namespace game
