/*
 * Sets up a session as the manager is created: frame pacing, the splash object, the once-a-second
 * offer clock, and a record of sources that the world hands to character models. That record holds
 * pointers into this manager's own catalog, so it has to be withdrawn before the manager goes. The
 * injected start-up routine follows in OnStart.
 */
#include "game/core/game_manager.h"

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "game/core/constants.h"
#include "game/core/data_manager.h"

namespace game {

namespace log = engine::platform::log;
using engine::time::Routine;
using engine::time::WaitRealSeconds;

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
  // Looks the save up at each call, so a save loaded or changed later is seen; with no data
  // manager or no save, the default WornSkins is returned.
  modelCharSources.wornInSave = [] {
    DataManager* dm = DataManager::existing();
    if (dm == nullptr || !dm->gameSave) return WornSkins{};
    const GameSave& s = *dm->gameSave;
    return WornSkins{s.idSkin_Full, s.idSkin_Hair, s.idSkin_Hand, s.idSkin_Body};
  };
  modelCharSources.minigameCur = [] { return Minigame::None; };
  world().Provide<ModelCharSources>(&modelCharSources);
  engine::time::StartRoutine(*this, I_SessionClock(), "GameManager.I_SessionClock");
}

void GameManager::OnDestroy() {
  // Another owner may have provided its own record since, and that one must stay.
  if (!isDuplicate() && world().Service<ModelCharSources>() == &modelCharSources) {
    world().Provide<ModelCharSources>(nullptr);
  }
}

void GameManager::OnStart() {
  if (isDuplicate() || startupBegun_ || !isStartupEnabled) return;
  // Set even when startUp is empty, so a later OnStart starts nothing.
  startupBegun_ = true;
  if (startUp) engine::time::StartRoutine(*this, startUp(*this), "GameManager.I_StartGame");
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

}  // namespace game
