/*
 * Decides how many touches the control hint lasts and shows or hides it during a match. OnCreate
 * sets the limit from the player's progress, and OnFrame counts presses against it and switches
 * the whole object off once it is reached.
 */
#include "game/ui/tutorial.h"

#include "engine/core/world.h"
#include "engine/input/pointer.h"
#include "engine/ui/canvas.h"
#include "game/core/data_manager.h"
#include "game/core/game_save.h"
#include "game/match/character.h"
#include "game/match/minigame_manager.h"
#include "game/services/plugin_manager.h"
#include "game/ui/scene_manager.h"

namespace game {

void Tutorial::OnCreate() {
  int ladder = 6;
  if (PluginManager* pm = PluginManager::ins()) ladder = pm->NodeStart_WinAll;
  int levelEnded = 0;
  if (DataManager::exists() && DataManager::ins()->gameSave) {
    const GameSave& save = *DataManager::ins()->gameSave;
    levelEnded = save.levelEnded;
    if (PluginManager* pm = PluginManager::ins())
      ladder = pm->NodeStart_WinAll + save.amountWinAll * pm->NodeIncease_WinAll;
  }
  // With a start of 6, a step of 5 and 2 ladders won, the ladder stands at 16: a player with 15
  // levels ended gets three touches, one with 16 gets one.
  maxRelease = levelEnded < ladder ? 3 : 1;
}

void Tutorial::OnFrame() {
  Minigame_Manager* m = Minigame_Manager::Current();
  if (m == nullptr || !m->isGameplay_Start) return;
  SceneManager* sm = SceneManager::ins();
  const bool popup = sm != nullptr && sm->IsOpenPopUp();
  const Character* player = m->character(0);
  const bool finished = player != nullptr && player->isFinish;
  // Alpha hides the hint under a popup or after the finish, leaving obj_All's own active state to
  // the touch handling below.
  if (canvasGroup) canvasGroup->SetAlpha(!popup && !finished ? 1.0f : 0.0f);
  const auto* pointer = world().Service<engine::input::Pointer>();
  if (amountRelease < maxRelease && pointer != nullptr) {
    if (pointer->pressed()) {
      // The count goes up on the press, so the last allowed touch ends the hint in that same
      // frame.
      ++amountRelease;
      if (obj_All) obj_All->SetActive(false);
    } else if (pointer->held()) {
      if (obj_All) obj_All->SetActive(false);
    } else if (pointer->released()) {
      if (obj_All) obj_All->SetActive(true);
    }
  }
  if (amountRelease >= maxRelease) object().SetActive(false);
}

}  // namespace game
