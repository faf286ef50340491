// Start-up of the services, in two routines:
//
// InitAll: analytics (its dependency check, then the remote fetch on its own), the app-open ads,
// the consent lookup when the consent step is on, the ad mediation; one per frame so the four
// starts fall into four consecutive frames.
//
// FirstOpen: a 5 s timer starts first, so time spent answering the consent popup counts
// towards the wait for the remote values; then the popup (no time limit: an unanswered popup
// holds the start-up); then the remote values or the timer, whichever comes first; then, when
// the remote values ask for it, up to 3 s for a start-up app-open ad; then the run's user
// properties. Neither timer is cancelled: a late one only sets its flag, and remote values that
// arrive after the wait still apply for the rest of the run.
#include "game/services/plugin_manager.h"

#include "engine/platform/log.h"
#include "engine/time/timer.h"
#include "game/core/data_manager.h"
#include "game/services/app_open_ads_manager.h"
#include "game/services/cdpr_ccpa.h"
#include "game/services/firebase_manager.h"
#include "game/services/max_manager.h"

namespace game {

namespace log = engine::platform::log;
using engine::time::Routine;
using engine::time::WaitNextFrame;
using engine::time::WaitUntil;

void PluginManager::InitAll() { engine::time::StartRoutine(*this, I_InitAll(), "PluginManager.I_InitAll"); }

void PluginManager::FirstOpen() { engine::time::StartRoutine(*this, I_FirstOpen(), "PluginManager.I_FirstOpen"); }

Routine PluginManager::I_InitAll() {
  // One SDK per frame, so no single frame carries every start.
  if (FirebaseManager* fb = FirebaseManager::ins()) fb->Init();
  co_await WaitNextFrame{};
  if (AppOpenAdsManager* aoa = AppOpenAdsManager::ins()) aoa->Init();
  co_await WaitNextFrame{};
  if (isCDPR_CCPA) {
    if (CDPR_CCPA* consent = CDPR_CCPA::ins()) consent->Init();
  }
  co_await WaitNextFrame{};
  if (MaxManager* max = MaxManager::ins()) max->Init();
}

Routine PluginManager::I_FirstOpen() {
  // Counted from here, so time spent in the consent popup counts towards the wait.
  engine::time::Timer::Schedule(*this, kRemoteConfigWaitSeconds, [this] { isNoWait_RemoteConfig = true; });

  if (isCDPR_CCPA) {
    if (CDPR_CCPA* consent = CDPR_CCPA::ins()) {
      consent->ShowPopup();
      co_await WaitUntil([] {
        CDPR_CCPA* c = CDPR_CCPA::ins();
        return c == nullptr || c->isComplete;
      });
    }
  }

  co_await WaitUntil([this] {
    FirebaseManager* fb = FirebaseManager::ins();
    return isNoWait_RemoteConfig || (fb != nullptr && fb->is_remote_config_success);
  });

  int totalSession = 0;
  if (DataManager* dm = DataManager::existing(); dm != nullptr && dm->gameSave)
    totalSession = dm->gameSave->totalSession;
  if ((AOA_FirstOpen && totalSession == 0) || (AOA_SessionStart && totalSession > 0)) {
    log::Warning("AOA_RemoteConfig TurnOn");
    engine::time::Timer::Schedule(*this, kAppOpenAdWaitSeconds, [this] { isSkipAOA = true; });
    co_await WaitUntil([this] {
      AppOpenAdsManager* aoa = AppOpenAdsManager::ins();
      return isSkipAOA || aoa == nullptr || aoa->IsAdAvailable();
    });
    AppOpenAdsManager* aoa = AppOpenAdsManager::ins();
    if (aoa != nullptr && aoa->IsAdAvailable()) {
      log::Warning("AOA_Goi ham show AOA");
      aoa->ShowAOA();
    }
  }

  if (FirebaseManager* fb = FirebaseManager::ins()) fb->StartGame_UserProperty();
  isFirstOpen_Done = true;
}

}  // namespace game
