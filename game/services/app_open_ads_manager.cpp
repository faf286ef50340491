/*
 * Shows full-screen app-open ads and keeps one loaded for the next request. Init readies the
 * network and triggers the first load; ShowAOA starts a routine that waits for an ad and hands
 * over to ShowAdIfAvailable, whose handlers release the finished ad and load the next.
 * isStartWaittingAd covers the time from Show to the network's answer and isShowingAd the time on
 * screen; OnFrame gives up a wait that lasts too long. OnAppPause measures the time away and may
 * ask for a show itself.
 */
#include "game/services/app_open_ads_manager.h"

#include <exception>

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/sdk/ad_local_app_open_network.h"
#include "engine/sdk/ad_network.h"
#include "engine/sdk/ad_settings.h"
#include "engine/time/timer.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/autoplay.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/services/ad_helpers.h"
#include "game/services/max_manager.h"
#include "game/services/plugin_manager.h"

namespace game {

namespace log = engine::platform::log;

namespace {

using ad_helpers::BoolText;
using ad_helpers::RealNow;
using ad_helpers::RemoveAllAds;

// False while there is no data manager or no save yet, so a missing save does not hold ads back.
bool NoAds() {
  DataManager* dm = DataManager::existing();
  return dm != nullptr && dm->gameSave && dm->gameSave->isNoAds;
}

// The wait for a loaded ad runs on this clock, while the wait for the network's answer to Show
// runs on RealNow.
double GameNow(const engine::core::Component& c) {
  auto* engine = engine::runtime::EngineOf(c);
  return engine != nullptr ? engine->clock().gameTime() : 0.0;
}

}  // namespace

struct AppOpenAdsManager::Impl {
  // Null means nothing is loaded. It stays set while the ad is on screen, until the ad ends or is
  // given up.
  std::shared_ptr<engine::sdk::AppOpenAd> ad;
  engine::time::RoutineHandle showRoutine;
  // Real time at which Show was called; negative when no answer is awaited.
  double waitingSince = -1.0;
  // True while I_Autoplay runs, so that OnFrame does not start another one every frame.
  bool autoplay = false;
  bool initStarted = false;
};

AppOpenAdsManager::AppOpenAdsManager() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete: the unique_ptr needs the full type to delete it.
AppOpenAdsManager::~AppOpenAdsManager() = default;

void AppOpenAdsManager::OnCreate() { Registration().Register(*this); }

void AppOpenAdsManager::OnDestroy() {
  impl_->ad.reset();
  network_.reset();
}

void AppOpenAdsManager::SetNetwork(std::shared_ptr<engine::sdk::AppOpenAdNetwork> network) {
  network_ = std::move(network);
}

// Also true while the ad is on screen, because the ad is released only when it ends.
bool AppOpenAdsManager::IsAdAvailable() const { return impl_->ad != nullptr; }

// Works once: the flag is set before anything can throw, so a failed start is logged and a second
// call does nothing.
void AppOpenAdsManager::Init() {
  if (impl_->initStarted) return;
  impl_->initStarted = true;
  try {
    // Fills in only what is missing: a network passed to SetNetwork or a unit id already set is
    // kept, and with both present the settings are not read.
    if (!network_ || AD_UNIT_ID.empty()) {
      const engine::sdk::AdSettings settings = LoadRunAdSettings(world());
      if (AD_UNIT_ID.empty()) AD_UNIT_ID = settings.appOpenUnit;
      if (!network_) {
        auto* engine = engine::runtime::EngineOf(*this);
        if (engine == nullptr) throw std::runtime_error("no engine to show ads in");
        network_ = std::make_shared<engine::sdk::LocalAppOpenAdNetwork>(*engine, settings,
                                                                        engine::core::Random::Shared().seed() ^ 0xa0au);
      }
    }
    // The network may answer after this manager is gone; the handle then yields null and the
    // answer is ignored.
    engine::core::Handle<AppOpenAdsManager> self(this);
    network_->Initialize([self] {
      AppOpenAdsManager* m = self.get();
      if (m == nullptr) return;
      log::Warning("AOA_Initialize()");
      m->LoadAd();
    });
  } catch (const std::exception& e) {
    log::Failure("Init AppOpenAdsManager", e.what());
  }
}

// Does nothing while an ad is held, a load is under way or no network is set, so callers can ask
// freely without starting a second load.
void AppOpenAdsManager::LoadAd() {
  if (impl_->ad || _isLoading || !network_) return;
  _isLoading = true;
  log::Warning("AOA_LoadAd()");
  try {
    engine::core::Handle<AppOpenAdsManager> self(this);
    network_->Load(AD_UNIT_ID, engine::sdk::ScreenOrientation::Portrait,
                   [self](std::shared_ptr<engine::sdk::AppOpenAd> ad, const engine::sdk::AdError* error) {
                     AppOpenAdsManager* m = self.get();
                     if (m == nullptr) return;
                     // Cleared before the outcome is looked at, since the retry below would
                     // otherwise return at once.
                     m->_isLoading = false;
                     if (error != nullptr || ad == nullptr) {
                       log::Info(fmt::format("Failed to load the ad. (reason: {})",
                                             error != nullptr ? error->message : std::string("no ad")));
                       // Tries again one second after each failed load, for as long as loads keep
                       // failing.
                       engine::time::Timer::Schedule(*m, 1.0, [m] { m->LoadAd(); });
                       return;
                     }
                     m->impl_->ad = std::move(ad);
                     log::Warning("AOA_ Load AOA thanh cong");
                   });
  } catch (const std::exception& e) {
    _isLoading = false;
    log::Failure("LoadAOA", e.what());
  }
}

void AppOpenAdsManager::ShowAOA() {
  log::Warning("AOA_ShowAOA()");
  if (NoAds() || RemoveAllAds()) return;
  auto* engine = engine::runtime::EngineOf(*this);
  if (engine == nullptr) return;
  // A new request replaces the pending one, and its waiting time starts afresh.
  if (impl_->showRoutine) engine->routines().Stop(impl_->showRoutine);
  impl_->showRoutine = engine::time::StartRoutine(*this, I_ShowAOA(), "AppOpenAdsManager.I_ShowAOA");
}

engine::time::Routine AppOpenAdsManager::I_ShowAOA() {
  log::Warning("AOA_ie_ShowAOA()");
  LoadAd();
  // Forgets a drop made before this request, which would otherwise cancel the new one too.
  dropAOA = false;
  // An ad that loads long after the request would pop up in the middle of whatever the player
  // is doing by then: the request gives up after a while.
  const double deadline = GameNow(*this) + showWaitLimit;
  // With the default limit of 5 s, a request made at game time 12 gives up at 17.
  auto loadedOrLate = [this, deadline] { return impl_->ad != nullptr || GameNow(*this) >= deadline; };
  co_await engine::time::WaitUntil(loadedOrLate);
  if (impl_->ad == nullptr) {
    log::Warning(fmt::format("AOA_ no ad within {} s; the show request is dropped", showWaitLimit));
    impl_->showRoutine = {};
    co_return;
  }
  log::Warning(fmt::format("AOA_dropAOA{}Chuẩn bị gọi ShowAdIfAvailable()", BoolText(dropAOA)));
  // The waiting is over, so the handle is cleared before the show; a DropShowAOA from here on
  // finds no routine to stop.
  impl_->showRoutine = {};
  if (!dropAOA) ShowAdIfAvailable();
}

// Stops the waiting routine and also raises dropAOA, which I_ShowAOA checks before it shows
// anything.
void AppOpenAdsManager::DropShowAOA() {
  if (impl_->showRoutine) {
    if (auto* engine = engine::runtime::EngineOf(*this)) engine->routines().Stop(impl_->showRoutine);
    impl_->showRoutine = {};
  }
  dropAOA = true;
}

void AppOpenAdsManager::ShowAdIfAvailable() {
  log::Warning("AOA_ ShowAdIfAvailable()");
  try {
    MaxManager* max = MaxManager::ins();
    const bool maxShowing = max != nullptr && max->showingAds;
    const bool noAd = impl_->ad == nullptr;
    const bool removeAll = RemoveAllAds();
    log::Warning(fmt::format("AOA_Thoi gian_{}_{}_{}_{}", BoolText(noAd), BoolText(removeAll), BoolText(isShowingAd),
                             BoolText(maxShowing)));
    // A refusal leaves the loaded ad in place for a later request.
    if (noAd || removeAll || isShowingAd || maxShowing) {
      log::Warning("AOA_Loi thoi gian capping");
      return;
    }
    // A second owner for the length of this call: a handler that runs inside Show may reset
    // impl_->ad, and the ad must not be destroyed in the middle of its own call.
    std::shared_ptr<engine::sdk::AppOpenAd> ad = impl_->ad;
    engine::core::Handle<AppOpenAdsManager> self(this);
    // One ad ends once: a repeated or late closed / failed never forgets a newer ad.
    auto ended = std::make_shared<bool>(false);
    // The ad keeps these handlers, so they know it by address only: holding it would keep the
    // ad and its handlers alive for ever.
    const engine::sdk::AppOpenAd* shown = ad.get();
    // The closed and failed handlers each hold a copy of this but share one flag, so if both
    // arrive only the first has an effect.
    auto end = [self, shown, ended] {
      AppOpenAdsManager* m = self.get();
      if (m == nullptr || *ended) return;
      *ended = true;
      m->isStartWaittingAd = false;
      m->isShowingAd = false;
      if (m->impl_->ad.get() == shown) m->impl_->ad.reset();
      // Comes after the reset, because LoadAd returns early while an ad is held.
      m->LoadAd();
    };
    engine::sdk::AppOpenAd::Handlers h;
    h.presented = [self, ended] {
      AppOpenAdsManager* m = self.get();
      // A late report for an ad that has already ended must not raise isShowingAd, as nothing
      // would lower it again.
      if (m == nullptr || *ended) return;
      m->isStartWaittingAd = false;
      log::Info("Displayed app open ad");
      m->isShowingAd = true;
    };
    h.closed = [end] {
      log::Info("Closed app open ad");
      end();
    };
    h.failedToPresent = [end](const engine::sdk::AdError& error) {
      log::Info(fmt::format("Failed to present the ad (reason: {})", error.message));
      end();
    };
    h.impressionRecorded = [] { log::Info("Recorded ad impression"); };
    h.paid = [](const std::string& currency, long long value) {
      log::Info(fmt::format("Received paid event. (currency: {}, value: {}", currency, value));
    };
    ad->SetHandlers(std::move(h));
    log::Warning("AOA_ ShowAdIfAvailable() thanh cong");
    // Both are set before Show, since the network may answer from inside that call; set
    // afterwards, they would mark a wait that is already over.
    isStartWaittingAd = true;
    impl_->waitingSince = RealNow(*this);
    ad->Show();
  } catch (const std::exception& e) {
    log::Failure("ShowAdIfAvailable", e.what());
  }
}

void AppOpenAdsManager::OnFrame() {
  // The wait can be ended elsewhere, by a handler or a resume, so its start time is cleared here.
  if (!isStartWaittingAd) impl_->waitingSince = -1.0;
  // With the default of 20 s, a Show at real time 100 is given up in the first frame at or after
  // 120.
  if (isStartWaittingAd && impl_->waitingSince >= 0.0 && RealNow(*this) - impl_->waitingSince >= requestTimeout) {
    impl_->waitingSince = -1.0;
    log::Failure("ShowAdIfAvailable",
                 fmt::format("no answer from the app-open network in {} s; the ad is given up", requestTimeout));
    isStartWaittingAd = false;
    isShowingAd = false;
    impl_->ad.reset();
    LoadAd();
  }
  if (!impl_->autoplay && network_ && network_->CloseButton() != nullptr) {
    const GameOptions* options = world().Service<GameOptions>();
    if (options != nullptr && options->answersChoices()) {
      impl_->autoplay = true;
      engine::time::StartRoutine(*this, I_Autoplay(), "AppOpenAdsManager.I_Autoplay");
    }
  }
}

engine::time::Routine AppOpenAdsManager::I_Autoplay() {
  co_await engine::time::WaitRealSeconds(0.5);
  // Looked up again after the pause, because the ad may have closed in the meantime.
  engine::ui::Button* close = network_ ? network_->CloseButton() : nullptr;
  if (close != nullptr) co_await engine::ui::TapButton(engine::core::Handle<engine::ui::Button>(close));
  // Reset even when there was no button to tap, so that the next ad can be answered.
  impl_->autoplay = false;
}

void AppOpenAdsManager::OnAppPause(bool paused) {
  try {
    static const engine::time::SystemWallClock system;
    // A clock provided by the world takes precedence over the system's.
    const engine::time::WallClock* clock = world().Service<engine::time::WallClock>();
    const double now = static_cast<double>((clock != nullptr ? clock : &system)->LocalSeconds());
    if (paused) {
      log::Warning("AOA_Back ra ngoài");
      switchAppsTime = now;
      return;
    }
    // Without a pause before it, a resume (the window getting focus at launch) is no absence.
    const double elapsed = switchAppsTime < 0.0 ? 0.0 : now - switchAppsTime;
    MaxManager* max = MaxManager::ins();
    const bool maxShowing = max != nullptr && max->showingAds;
    const PluginManager* pm = PluginManager::ins();
    const bool switchApps = pm != nullptr && pm->AOA_SwitchApps;
    const double needed = pm != nullptr ? static_cast<double>(pm->AOA_SwitchApps_Seconds) : 15.0;
    log::Warning(fmt::format("AOA_Khi vào lại game_{}_{}_{}", BoolText(!maxShowing), BoolText(switchApps), elapsed));
    // If 15 s are needed, a pause at 1000 and a resume at 1014 show nothing, while a resume at
    // 1015 asks for an ad.
    if (!maxShowing && switchApps && elapsed >= needed) {
      log::Warning("AOA_Đủ điều kiện show SwitchApps");
      ShowAOA();
      return;
    }
    // Any other resume ends the waiting and showing state of both managers, so no flag stays up
    // after an ad that covered the game.
    if (max != nullptr) {
      max->showingAds = false;
      max->isStartWaitting_Inter = false;
      max->isStartWaitting_Reward = false;
      isStartWaittingAd = false;
      log::Warning("AOA_Vừa xem Ads xong");
    }
  } catch (const std::exception& e) {
    log::Failure("OnApplicationPause_AOA", e.what());
  }
}

}  // namespace game
