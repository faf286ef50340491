/*
 * Stands in for a match: it counts the start, waits kMatchSeconds, books the end with the next
 * map, saves and returns home.
 */
#include "game/ui/form_gameplay_standin.h"

#include "engine/platform/log.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/progression.h"
#include "game/ui/scene_manager.h"

namespace game {

namespace log = engine::platform::log;

void Form_GameplayStandIn::OnStart() {
  SceneManager* sm = SceneManager::ins();
  // Without the game manager there is no catalog or rotation to read, so the loading screen comes
  // first.
  if (!GameManager::exists()) {
    if (sm != nullptr) sm->ChangeForm("Form_Loading", 0.0f);
    return;
  }
  engine::time::StartRoutine(*this, I_Match(), "Form_GameplayStandIn.I_Match");
}

engine::time::Routine Form_GameplayStandIn::I_Match() {
  DataManager* dm = DataManager::ins();
  GameManager* gm = GameManager::ins();
  if (dm == nullptr || gm == nullptr || !dm->gameSave) co_return;
  GameSave& save = *dm->gameSave;
  const int rank = RankOf(save.difficulty, gm->rankMinigame);
  const int map = MapOf(save, gm->catalog.arrayDatasMinigame, minigameCur, rank, gm->mapMinigame);
  // Counted before the wait, so a match abandoned midway is started but not ended.
  save.levelStart = SaturatedAdd(save.levelStart, 1);
  log::Infof("Match stand-in: {} at rank {}, map {}", MinigameName(minigameCur), rank, map);
  co_await engine::time::WaitSeconds(kMatchSeconds);
  // Booked the way every ended match books its rotation and map memory.
  save.levelEnded = SaturatedAdd(save.levelEnded, 1);
  save.isRandomMinigameNext = true;
  // Uses the rank read at the start, so the match is booked under the rank it was played at.
  AdvanceMap(save, gm->catalog.arrayDatasMinigame, minigameCur, rank);
  // Saved before the screen changes, so the booking does not depend on what the next screen does.
  dm->SaveGame();
  if (SceneManager* sm = SceneManager::ins()) sm->ChangeForm("Form_Home", 0.0f);
}

}  // namespace game
