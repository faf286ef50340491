#include "game/boot/start_up.h"

#include "engine/platform/heap.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "game/audio/sound_manager.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/skins_parts.h"
#include "game/minigames/hit_and_run/hit_and_run_water.h"
#include "game/minigames/snake_block/snake_block_field.h"
#include "game/services/plugin_manager.h"
#include "game/trophy/card_gift_win_all.h"
#include "game/trophy/trophy_scene.h"
#include "game/ui/form_loading.h"
#include "game/ui/scene_manager.h"

namespace game {

namespace log = engine::platform::log;
using engine::time::Routine;
using engine::time::WaitSeconds;
using engine::time::WaitUntil;

namespace {
constexpr std::size_t kWarmHeapBytes = 8u << 20;

// Work a match would otherwise do on its first frame, done once on workers while the start-up
// waits on its screens (the first frame already out). Without a window the pictures are never
// painted, so nothing of them is made: on a single core the workers would share it with the play.
void BakeMatchWorkInBackground(bool headless) {
  if (!headless) BakeHitAndRunWaterInBackground();
  // The skins' icons, the ceremony's pictures and gift boxes and the block field's pictures, first
  // shown on a screen's or a match's first frame.
  static engine::platform::Background<bool> pictures;
  if (!pictures.pending()) {
    pictures = engine::platform::Background<bool>([headless] {
      if (!headless) {
        DrawAllSkinIcons();
        DrawCeremonyPictures();
        DrawSnakeBlockPictures();
      }
      return GiftBoxController() != nullptr;
    });
  }
  // A level's build and its first steps take a few megabytes more than the screens before it.
  static engine::platform::Background<bool> heap;
  if (!heap.pending()) heap = engine::platform::WarmHeap(kWarmHeapBytes);
}
}  // namespace

Routine I_StartGame(GameManager& gm) {
  const bool removeAllAds = gm.isRemoveAllAds;
  engine::runtime::Engine* engine = engine::runtime::EngineOf(gm);
  const bool headless = engine == nullptr || engine->backend().headless();
  if (DataManager* dm = DataManager::ins()) dm->LoadData();
  log::Info("Start-up: save record loaded");

  auto showForm = [] {
    SceneManager* sm = SceneManager::ins();
    if (sm != nullptr && sm->formCurrent) sm->formCurrent->Show();
  };
  auto reloadMusic = [] {
    if (SoundManager::exists()) SoundManager::ins()->ReloadMusic();
  };

  if (removeAllAds) {
    gm.SetSplash(false);
    showForm();
    gm.isFormLoading_Proccess = true;
    reloadMusic();
    BakeMatchWorkInBackground(headless);
    co_await WaitUntil([&gm] { return gm.isSelectedChar; });
  } else {
    co_await WaitSeconds(0.1);
    BakeMatchWorkInBackground(headless);
    if (PluginManager* pm = PluginManager::ins()) pm->InitAll();
    co_await WaitSeconds(2.5);
    gm.SetSplash(false);
    co_await WaitSeconds(0.5);
    gm.isFormLoading_Proccess = true;
    reloadMusic();
    PluginManager* pm = PluginManager::ins();
    if (pm != nullptr) pm->FirstOpen();
    // Without a plugin manager there is nothing to wait for.
    co_await WaitUntil([] {
      PluginManager* p = PluginManager::ins();
      return p == nullptr || p->isFirstOpen_Done;
    });
    co_await WaitUntil([] {
      SceneManager* sm = SceneManager::ins();
      return sm == nullptr || sm->form_Loading == nullptr || sm->form_Loading->fillAmountProcess > 1.25f;
    });
    showForm();
    co_await WaitUntil([&gm] { return gm.isSelectedChar; });
  }

  DataManager* dm = DataManager::ins();
  if (dm != nullptr) dm->SaveGame();
  gm.MarkStartupDone();
  SceneManager* sm = SceneManager::ins();
  if (sm == nullptr || dm == nullptr || !dm->gameSave) co_return;
  if (dm->gameSave->totalSession != 0) {
    if (gm.isPlayMinigameNow) {
      dm->gameSave->isRandomMinigameNext = false;
      sm->ChangeForm_Gameplay(0.0f);
    }
    sm->ChangeForm("Form_Home", 0.0f);
  } else {
    if (gm.isPlayMinigameNow) dm->gameSave->isRandomMinigameNext = false;
    sm->ChangeForm_Gameplay(0.0f);
  }
}

}  // namespace game
