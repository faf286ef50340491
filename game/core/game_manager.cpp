#include "game/core/game_manager.h"

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "game/audio/sound_manager.h"
#include "game/core/constants.h"
#include "game/core/data_manager.h"
#include "game/services/plugin_manager.h"
#include "game/ui/form_loading.h"
#include "game/ui/scene_manager.h"

namespace game {

namespace log = engine::platform::log;
using engine::time::Routine;
using engine::time::WaitRealSeconds;
using engine::time::WaitSeconds;
using engine::time::WaitUntil;

void GameManager::OnCreate() {
  Singleton<GameManager>::OnCreate();
  if (isDuplicate()) return;
  // A desktop build runs on neither Apple platform.
  isIOS = false;
  if (auto* engine = engine::runtime::EngineOf(*this)) {
    engine->clock().SetVsync(false);
    engine->clock().SetTargetFrameRate(Constants::FRAME_RATE);
  }
  SetSplash(true);
  modelCharSources.arrayDataSkin_Full = &catalog.arrayDataSkin_Full;
  modelCharSources.arrayDataSkin_Hair = &catalog.arrayDataSkin_Hair;
  modelCharSources.arrayDataSkin_Hand = &catalog.arrayDataSkin_Hand;
  modelCharSources.arrayDataSkin_Body = &catalog.arrayDataSkin_Body;
  modelCharSources.listColorsChar = &catalog.listColorsChar;
  modelCharSources.wornInSave = [] {
    DataManager* dm = DataManager::exists() ? DataManager::ins() : nullptr;
    if (dm == nullptr || !dm->gameSave) return WornSkins{};
    const GameSave& s = *dm->gameSave;
    return WornSkins{s.idSkin_Full, s.idSkin_Hair, s.idSkin_Hand, s.idSkin_Body};
  };
  modelCharSources.minigameCur = [] { return Minigame::None; };
  world().Provide<ModelCharSources>(&modelCharSources);
  engine::time::StartRoutine(*this, I_SessionClock(), "GameManager.I_SessionClock");
}

void GameManager::OnDestroy() {
  if (!isDuplicate() && world().Service<ModelCharSources>() == &modelCharSources) {
    world().Provide<ModelCharSources>(nullptr);
  }
}

void GameManager::OnStart() {
  if (isDuplicate() || startupBegun_ || !isStartupEnabled) return;
  startupBegun_ = true;
  engine::time::StartRoutine(*this, I_StartGame(), "GameManager.I_StartGame");
}

void GameManager::SetSplash(bool shown) {
  if (engine::core::Object* splash = obj_SplashScreen.get()) splash->SetActive(shown);
}

Routine GameManager::I_SessionClock() {
  // Real time: a paused game (time scale 0) keeps counting towards the next offer.
  for (;;) {
    co_await WaitRealSeconds(1.0);
    ++timeOffer;
  }
}

Routine GameManager::I_StartGame() {
  const bool removeAllAds = isRemoveAllAds;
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
    SetSplash(false);
    showForm();
    isFormLoading_Proccess = true;
    reloadMusic();
    co_await WaitUntil([this] { return isSelectedChar; });
  } else {
    co_await WaitSeconds(0.1);
    if (PluginManager* pm = PluginManager::ins()) pm->InitAll();
    co_await WaitSeconds(2.5);
    SetSplash(false);
    co_await WaitSeconds(0.5);
    isFormLoading_Proccess = true;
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
    co_await WaitUntil([this] { return isSelectedChar; });
  }

  DataManager* dm = DataManager::ins();
  if (dm != nullptr) dm->SaveGame();
  startupDone_ = true;
  SceneManager* sm = SceneManager::ins();
  if (sm == nullptr || dm == nullptr || !dm->gameSave) co_return;
  if (dm->gameSave->totalSession != 0) {
    if (isPlayMinigameNow) {
      dm->gameSave->isRandomMinigameNext = false;
      sm->ChangeForm_Gameplay(0.0f);
    }
    sm->ChangeForm("Form_Home", 0.0f);
  } else {
    if (isPlayMinigameNow) dm->gameSave->isRandomMinigameNext = false;
    sm->ChangeForm_Gameplay(0.0f);
  }
}

}  // namespace game
