#pragma once
// DataManager: holds the save record for the whole run, loads it once at start, reconciles its
// per-minigame and per-skin lists with the catalogues by key, writes it under "GameSave", and is
// the only way gold changes.
//
// A stored text that cannot be read is never overwritten: the run goes on with a fresh record in
// memory (reconciled, so every screen can index it), one line says that progress will not be
// saved, and SaveGame writes nothing until the program ends.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/log.h"
#include "game/core/catalog.h"
#include "game/core/game_save.h"
#include "game/core/signal.h"
#include "game/core/singleton.h"

namespace engine::platform {
class Prefs;
}

namespace game {

inline constexpr const char* kGameSaveKey = "GameSave";

// One change of the player's gold, as DataManager::ChangeGold made it.
struct GoldChange {
  int amount = 0;
  int gold = 0;  // the new total
  std::string nameEvent;
  bool isFirebase = false;        // the analytics books it as earned or spent
  bool isReloadTextGold = false;  // the counter on screen redraws
};

class DataManager : public Singleton<DataManager> {
 public:
  bool isLoaded = false;
  // True after a stored record could not be read: nothing is written for the rest of the run.
  bool isSaveBlocked = false;
  std::shared_ptr<GameSave> gameSave = std::make_shared<GameSave>();
  std::shared_ptr<GameSave> gameSave_BackUp;
  std::vector<std::vector<int>> list_IDFull_ByColor;

  void LoadData();
  void SaveGame();
  void ChangeGold(int amount, const std::string& nameEvent, bool isFirebase, bool isReloadTextGold);
  // Heard after every change of the gold, before it is saved: the screens' counter and the
  // analytics listen here.
  static Signal<const GoldChange&>& goldChanged() {
    static Signal<const GoldChange&> signal;
    return signal;
  }

  // The two reconciliations, against the catalogue of the running GameManager.
  void LoadListCharSkin();
  void LoadListMinigame();

  // The same against any catalogue, for tests and tools.
  static void ReconcileSkins(GameSave& save, const Catalog& catalog, std::vector<std::vector<int>>& idFullByColor);
  static void ReconcileMinigames(GameSave& save, const Catalog& catalog);
  // Stored values outside their range (negative gold or counters, a colour outside the palette)
  // come back into it, each with one line naming the field.
  static void ClampRanges(GameSave& save, const Catalog& catalog);

  // Today's day number from the world's wall clock (the system's when none is provided).
  std::int32_t Today() const;

 protected:
  void OnCreate() override;
  void OnAppPause(bool paused) override { SaveGame(); }
  void OnAppQuit() override { SaveGame(); }

 private:
  engine::platform::Prefs* prefs() const;
  const Catalog& catalog() const;
  engine::platform::RepeatedFailure saveFailure_{"SaveGame"};
};

// The loaded save record, or null while there is no data manager or no record yet.
GameSave* LoadedSave();

}  // namespace game
