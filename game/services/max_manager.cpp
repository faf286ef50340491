/*
 * Carries ad requests from the game's screens to the ad network and brings the outcome back
 * through the callback the caller passed. Init connects the network and registers callbacks that
 * hold a weak handle to the manager; each slot then loads, retries after failures and reloads once
 * its ad closes. An interstitial request first goes through the blocking rules, while a rewarded
 * one skips them. Waiting flags are shared between the show methods, the network callbacks and
 * OnFrame, which ends requests that get no answer. Run-once wrappers keep a request from
 * completing twice when these paths overlap.
 */
#include "game/services/max_manager.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/engine.h"
#include "engine/sdk/ad_local_network.h"
#include "engine/sdk/ad_network.h"
#include "engine/sdk/ad_settings.h"
#include "engine/sdk/attribution.h"
#include "engine/time/timer.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/autoplay.h"
#include "game/core/catalog.h"
#include "game/core/constants.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/services/ad_helpers.h"
#include "game/services/appsflyer_event_register.h"
#include "game/services/firebase_manager.h"
#include "game/services/impression_data.h"
#include "game/services/plugin_manager.h"

namespace game {

namespace log = engine::platform::log;
using engine::sdk::AdError;
using engine::sdk::AdInfo;

namespace {

using ad_helpers::BoolText;
using ad_helpers::RealNow;
using ad_helpers::RemoveAllAds;

// A request's completion runs once at most, whichever of its callbacks comes first and however
// often the network repeats itself.
std::function<void()> Once(std::shared_ptr<bool> done, std::function<void()> f) {
  // The flag lives behind a shared pointer, so copies of the wrapper, or two wrappers built on the
  // same flag, count as one completion.
  return [done = std::move(done), f = std::move(f)] {
    // The flag is set before `f` runs, so a completion that re-enters itself or throws is still
    // spent and cannot run again.
    if (*done) return;
    *done = true;
    if (f) f();
  };
}

// Runs `f`, logging an exception as "Lỗi <op>:<text>".
template <class F>
void Guard(const char* op, F&& f) {
  // Used around callbacks and completions so that an exception in game code ends here and does not
  // unwind into the network or the frame loop.
  try {
    f();
  } catch (const std::exception& e) {
    log::Failure(op, e.what());
  } catch (...) {
    log::Failure(op, "unknown exception");
  }
}

}  // namespace

engine::sdk::AdSettings LoadRunAdSettings(const engine::core::World& world) {
  engine::sdk::AdSettings settings = engine::sdk::LoadAdSettings(AssetsDir() + "/config/ads.json");
  // A world without a GameOptions service falls back to the options of the run itself.
  const GameOptions* options = world.Service<GameOptions>();
  engine::sdk::ApplyAdFillMode(settings, options != nullptr ? options->ads : RunOptions().ads);
  return settings;
}

struct MaxManager::Impl {
  engine::sdk::AdUnitIds units;
  std::string sdkKey;
  // Set on the first Init and never cleared, so a failed start is not tried again.
  bool initStarted = false;
  // Real time at which the pending request started, or a negative value.
  double interWaitSince = -1.0;
  double rewardWaitSince = -1.0;
  bool autoplay = false;
  // How the pending request ends, for its log line.
  std::string interOutcome;
  std::string rewardOutcome;
  // The session's ad load, said at quit: full-screen ads shown and the real seconds they were up.
  int interstitialsShown = 0;
  // Real time at which the full-screen ad now up was opened, or negative when none is;
  // FullscreenOpened and FullscreenClosed keep it.
  double fullscreenSince = -1.0;
  double fullscreenSeconds = 0.0;
  // Negative until the first OnFrame fills it in, so quitting before any frame reports zero
  // minutes.
  double sessionStart = -1.0;
  // The save's level count when it was first seen loaded, or -1 until then; the matches of this
  // session are the difference from it.
  std::int64_t levelEndedAtStart = -1;
};

MaxManager::MaxManager() : impl_(std::make_unique<Impl>()) {}
MaxManager::~MaxManager() = default;

void MaxManager::OnCreate() { Registration().Register(*this); }

// Only this manager's share of the network is dropped. Another holder may keep the network alive
// and still call back, which is why the callbacks check their handle first.
void MaxManager::OnDestroy() {
  // The network's callbacks point at this manager.
  network_.reset();
}

void MaxManager::FullscreenOpened() {
  // A repeated open keeps the first start time, so an ad announced twice is not measured short.
  if (impl_->fullscreenSince < 0.0) impl_->fullscreenSince = RealNow(*this);
}

void MaxManager::FullscreenClosed() {
  // Does nothing when no ad is up, so a close without an open, or a second close, adds no time.
  if (impl_->fullscreenSince < 0.0) return;
  impl_->fullscreenSeconds += RealNow(*this) - impl_->fullscreenSince;
  impl_->fullscreenSince = -1.0;
}

void MaxManager::OnAppQuit() {
  // An ad still on screen at quit has had no hidden callback, so its time is added here before the
  // figures are worked out.
  FullscreenClosed();
  {
    const GameSave* save = LoadedSave();
    const std::int64_t matches =
        save != nullptr && impl_->levelEndedAtStart >= 0 ? save->levelEnded - impl_->levelEndedAtStart : 0;
    const double minutes = impl_->sessionStart >= 0.0 ? (RealNow(*this) - impl_->sessionStart) / 60.0 : 0.0;
    // Both rates fall back to zero when their divisor is zero. With 3 interstitials in 12 matches
    // the first is 10 * 3 / 12 = 2.5; with 90 s of ads in 10 minutes the second is 9.0. The
    // seconds include rewarded ads, the count does not.
    log::Infof("Ads this session: {} interstitials in {} matches ({:.1f} per ten matches), {:.1f} s of full-screen "
               "ads per minute of play",
               impl_->interstitialsShown, matches,
               matches > 0 ? 10.0 * impl_->interstitialsShown / static_cast<double>(matches) : 0.0,
               minutes > 0.0 ? impl_->fullscreenSeconds / minutes : 0.0);
  }
  const AppOpenAdsManager* aoa = AppOpenAdsManager::ins();
  log::Infof("Ads at quit: interstitial waiting {}, rewarded waiting {}, ad on screen {}, app-open waiting {}",
             BoolText(isStartWaitting_Inter), BoolText(isStartWaitting_Reward), BoolText(showingAds),
             BoolText(aoa != nullptr && aoa->isStartWaittingAd));
}

void MaxManager::SetNetwork(std::shared_ptr<engine::sdk::AdNetwork> network) { network_ = std::move(network); }

void MaxManager::OnPhysicsStep() {
  auto* engine = engine::runtime::EngineOf(*this);
  // Game time, unlike the real time used for request timeouts. Without an engine the step is taken
  // as the fixed one, so the caps still advance.
  const double dt = engine != nullptr ? engine->clock().deltaTime() : engine::time::Clock::kFixedStep;
  timeWatchAds += dt;
  timeWatchAdsInter += dt;
}

void MaxManager::OnFrame() {
  // The network may never answer a request (it shows nothing and says nothing): the overlay
  // and the caller's flow must not wait for ever.
  const double now = RealNow(*this);
  if (impl_->sessionStart < 0.0) impl_->sessionStart = now;
  // The save may not be loaded on the first frames, so this is tried again until there is one.
  if (impl_->levelEndedAtStart < 0) {
    if (const GameSave* save = LoadedSave()) impl_->levelEndedAtStart = save->levelEnded;
  }
  // The callbacks only clear the waiting flag; the clock that goes with it is stopped here. The
  // timeout therefore covers the wait for the ad to come up and not the time the player spends
  // watching it.
  if (!isStartWaitting_Inter) impl_->interWaitSince = -1.0;
  if (!isStartWaitting_Reward) impl_->rewardWaitSince = -1.0;
  // With the default of 20 s, a request shown at real second 100 ends on the first frame at or
  // after second 120.
  if (isStartWaitting_Inter && impl_->interWaitSince >= 0.0 && now - impl_->interWaitSince >= requestTimeout) {
    impl_->interWaitSince = -1.0;
    log::Failure("Inter", fmt::format("no answer from the ad network in {} s; the request ends", requestTimeout));
    isStartWaitting_Inter = false;
    isInterLastSuccess = false;
    showingAds = false;
    // Must be set before the completion runs, because the completion reads it for its log line.
    impl_->interOutcome = "no answer";
    // The completion stays stored after it has run; should the network answer late, its run-once
    // flag makes the second call do nothing.
    if (OnInter_Finish) Guard("Inter", [&] { OnInter_Finish(); });
  }
  if (isStartWaitting_Reward && impl_->rewardWaitSince >= 0.0 && now - impl_->rewardWaitSince >= requestTimeout) {
    impl_->rewardWaitSince = -1.0;
    log::Failure("VideoAds", fmt::format("no answer from the ad network in {} s; the request fails", requestTimeout));
    isStartWaitting_Reward = false;
    showingAds = false;
    impl_->rewardOutcome = "no answer";
    if (auto fail = std::move(OnRewardAds_Fail)) Guard("VideoAds", fail);
    OnRewardAds_Fail = nullptr;
    OnRewardAds_Finish = nullptr;
  }
  // The autoplay policy closes every ad once its close button is up.
  if (!impl_->autoplay && network_ && network_->CloseButton() != nullptr) {
    const GameOptions* options = world().Service<GameOptions>();
    if (options != nullptr && options->answersChoices()) {
      impl_->autoplay = true;
      engine::time::StartRoutine(*this, I_Autoplay(), "MaxManager.I_Autoplay");
    }
  }
}

engine::time::Routine MaxManager::I_Autoplay() {
  co_await engine::time::WaitRealSeconds(0.5);
  // The button is looked up again after the pause because the ad may have closed meanwhile.
  engine::ui::Button* close = network_ ? network_->CloseButton() : nullptr;
  if (close != nullptr) co_await engine::ui::TapButton(engine::core::Handle<engine::ui::Button>(close));
  // Cleared whether or not there was a button to tap, so that OnFrame can start the routine again
  // for the next ad.
  impl_->autoplay = false;
}

void MaxManager::Init() {
  if (impl_->initStarted) return;
  impl_->initStarted = true;
  try {
    // Three cases: no network, so one is created from the settings; a network but no units, so
    // only the units and key are loaded; both given, so the settings are not read at all.
    if (!network_) {
      const engine::sdk::AdSettings settings = LoadRunAdSettings(world());
      impl_->units = isIOS ? settings.ios : settings.android;
      impl_->sdkKey = settings.sdkKey;
      auto* engine = engine::runtime::EngineOf(*this);
      if (engine == nullptr) throw std::runtime_error("no engine to show ads in");
      // The xor gives the ad network a seed that differs from the shared generator's but is fixed
      // by it, so the same run seed leads to the same ad seed.
      network_ = std::make_shared<engine::sdk::LocalAdNetwork>(*engine, settings,
                                                               engine::core::Random::Shared().seed() ^ 0xad5u);
    } else if (impl_->units.interstitial.empty()) {
      const engine::sdk::AdSettings settings = LoadRunAdSettings(world());
      impl_->units = isIOS ? settings.ios : settings.android;
      impl_->sdkKey = settings.sdkKey;
    }
    // The callbacks hold a handle instead of `this`, since the network may outlive the manager; a
    // null handle makes them return.
    engine::core::Handle<MaxManager> self(this);
    // Registered before Initialize, so a network that reports ready at once is still heard. The
    // slots are set up only from here.
    network_->SetInitializedCallback([self](const engine::sdk::AdSdkConfiguration&) {
      MaxManager* m = self.get();
      if (m == nullptr) return;
      log::Info("MAX SDK Initialized");
      m->InitializeInterstitialAds();
      m->InitializeRewardedAds();
      m->InitializeBannerAds();
    });
    engine::sdk::Attribution* attribution = AppsflyerEventRegister::service();
    network_->SetUserId(attribution != nullptr ? attribution->DeviceId() : std::string());
    network_->SetSdkKey(impl_->sdkKey);
    network_->Initialize();
  } catch (const std::exception& e) {
    // A failed start is only logged; the game goes on, and later requests end through the path for
    // an ad that is not ready.
    log::Failure("Init MaxManager", e.what());
  }
}

// Init keeps these only if a network was also given and the interstitial identifier is not empty;
// otherwise it loads the settings over them.
void MaxManager::SetUnits(const engine::sdk::AdUnitIds& units) { impl_->units = units; }

void MaxManager::InitializeInterstitialAds() {
  Guard("InitializeInterstitialAds", [&] {
    engine::core::Handle<MaxManager> self(this);
    engine::sdk::FullscreenAdCallbacks cb;
    cb.loaded = [self](const std::string&, const AdInfo&) {
      if (MaxManager* m = self.get()) Guard("Inter", [&] { m->OnInterstitialLoaded(); });
    };
    cb.loadFailed = [self](const std::string&, const AdError& e) {
      if (MaxManager* m = self.get()) Guard("Inter", [&] { m->OnInterstitialLoadFailed(e.ToString()); });
    };
    cb.displayFailed = [self](const std::string&, const AdError& e, const AdInfo&) {
      if (MaxManager* m = self.get()) Guard("Inter", [&] { m->OnInterstitialDisplayFailed(e.ToString()); });
    };
    cb.hidden = [self](const std::string&, const AdInfo&) {
      if (MaxManager* m = self.get()) Guard("Inter", [&] { m->OnInterstitialHidden(); });
    };
    cb.clicked = [self](const std::string&, const AdInfo&) {
      if (MaxManager* m = self.get()) Guard("Inter", [&] { m->OnInterstitialClicked(); });
    };
    cb.revenuePaid = [self](const std::string&, const AdInfo& info) {
      if (MaxManager* m = self.get()) {
        log::Info("Interstitial revenue paid");
        Guard("Inter", [&] { m->ReportRevenue(info, "interstitial"); });
      }
    };
    cb.displayed = [self](const std::string&, const AdInfo&) {
      if (MaxManager* m = self.get()) Guard("Inter", [&] { m->OnInterstitialDisplayed(); });
    };
    // The callbacks go in before the first load, so that its answer finds them.
    network_->SetInterstitialCallbacks(std::move(cb));
    LoadInterstitial();
  });
}

void MaxManager::InitializeRewardedAds() {
  Guard("InitializeRewardedAds", [&] {
    engine::core::Handle<MaxManager> self(this);
    engine::sdk::FullscreenAdCallbacks cb;
    cb.loaded = [self](const std::string&, const AdInfo&) {
      if (MaxManager* m = self.get()) Guard("VideoAds", [&] { m->OnRewardedLoaded(); });
    };
    cb.loadFailed = [self](const std::string&, const AdError& e) {
      if (MaxManager* m = self.get()) Guard("VideoAds", [&] { m->OnRewardedLoadFailed(e.ToString()); });
    };
    cb.displayFailed = [self](const std::string&, const AdError& e, const AdInfo&) {
      if (MaxManager* m = self.get()) Guard("VideoAds", [&] { m->OnRewardedDisplayFailed(e.ToString()); });
    };
    cb.displayed = [self](const std::string&, const AdInfo&) {
      if (MaxManager* m = self.get()) Guard("VideoAds", [&] { m->OnRewardedDisplayed(); });
    };
    cb.clicked = [self](const std::string&, const AdInfo&) {
      if (MaxManager* m = self.get()) {
        m->isStartWaitting_Reward = false;
        log::Info("Rewarded ad clicked");
      }
    };
    cb.hidden = [self](const std::string&, const AdInfo&) {
      if (MaxManager* m = self.get()) Guard("VideoAds", [&] { m->OnRewardedHidden(); });
    };
    cb.rewardReceived = [self](const std::string&, const engine::sdk::AdReward&, const AdInfo&) {
      if (MaxManager* m = self.get()) {
        // Only remembers the reward; the payout waits for OnRewardedHidden. The order matters:
        // OnRewardedDisplayed clears this flag, so the reward has to arrive after the display.
        m->recieveReward = true;
        log::Info("Rewarded ad received reward");
        Guard("VideoAds", [] { AppsflyerEventRegister::af_rewarded_ad_completed(); });
      }
    };
    cb.revenuePaid = [self](const std::string&, const AdInfo& info) {
      if (MaxManager* m = self.get()) {
        Guard("VideoAds", [&] { m->ReportRevenue(info, "video_reward"); });
        log::Info("Rewarded ad revenue paid");
      }
    };
    network_->SetRewardedCallbacks(std::move(cb));
    LoadRewardedAd();
  });
}

void MaxManager::InitializeBannerAds() {
  Guard("InitializeBannerAds", [&] {
    engine::core::Handle<MaxManager> self(this);
    network_->SetBannerRevenueCallback([self](const std::string&, const AdInfo& info) {
      if (MaxManager* m = self.get()) Guard("InitializeBannerAds", [&] { m->ReportRevenue(info, "Banner"); });
    });
    network_->CreateBanner(impl_->units.banner, engine::sdk::BannerPosition::BottomCenter);
    network_->SetBannerBackgroundColor(impl_->units.banner, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  });
}

// ---------------------------------------------------------------------------------------------
// Loading and retry

double MaxManager::RetryDelay(int attempt) { return static_cast<double>(1 << std::clamp(attempt, 0, 4)); }

void MaxManager::LoadInterstitial() {
  Guard("LoadInterstitial", [&] {
    // Without a connection nothing is requested and no retry is scheduled, since retries come from
    // the load-failed callback. The next call, such as the one ShowInterstitial makes when no ad
    // is ready, tries again.
    if (!network_ || !network_->HasNetworkConnection()) return;
    if (network_->IsInterstitialReady(impl_->units.interstitial)) return;
    network_->LoadInterstitial(impl_->units.interstitial);
  });
}

void MaxManager::LoadRewardedAd() {
  Guard("LoadRewardedAd", [&] {
    if (!network_ || !network_->HasNetworkConnection()) return;
    if (network_->IsRewardedAdReady(impl_->units.rewarded)) return;
    // Stays false while the load is under way; OnRewardedLoaded sets it.
    isVideoLoaded = false;
    network_->LoadRewardedAd(impl_->units.rewarded);
  });
}

bool MaxManager::isRewardedVideoAvailable() {
  // An exception from the network counts as no ad available, so callers need no handling of their
  // own.
  try {
    return network_ && network_->IsRewardedAdReady(impl_->units.rewarded);
  } catch (const std::exception& e) {
    log::Failure("VideoAds", e.what());
    return false;
  }
}

bool MaxManager::IsLoadInterstitial() {
  try {
    return network_ && network_->IsInterstitialReady(impl_->units.interstitial);
  } catch (const std::exception& e) {
    log::Failure("Inter", e.what());
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Interstitials

bool MaxManager::WinRuleBlocks() const {
  const PluginManager* pm = PluginManager::ins();
  const GameSave* save = LoadedSave();
  const std::int64_t n = pm != nullptr ? pm->ShowInter_ByWin : 0;
  const std::int64_t w = save != nullptr ? save->amountWin_AfterShowInter : 0;
  const std::int64_t l = save != nullptr ? save->amountLose_AfterShowInter : 0;
  // Lets an interstitial through after n wins or more than n losses since the last one. With n =
  // 3, 2 wins and 3 losses still block, while 3 wins or 4 losses do not. With n = 0 this rule is
  // off and TimeCapBlocks applies instead.
  return n >= 1 && w < n && l <= n;
}

bool MaxManager::TimeCapBlocks() const {
  const PluginManager* pm = PluginManager::ins();
  const std::int64_t n = pm != nullptr ? pm->ShowInter_ByWin : 0;
  // Without a plugin manager n is 0 and the cap 20 s, so the time rule is the one in force.
  const double c = pm != nullptr ? static_cast<double>(pm->Capping_Inter) : 20.0;
  // Both clocks must have reached the cap. With a cap of 20, 45 s since the last rewarded ad and
  // 12 s since the last interstitial still block. Both clocks start at 30, so a cap of 20 does not
  // hold back the first one.
  return n == 0 && (timeWatchAds < c || timeWatchAdsInter < c);
}

bool MaxManager::AdFreeWindowBlocks() const {
  const GameSave* save = LoadedSave();
  if (save == nullptr) return false;
  static const engine::time::SystemWallClock system;
  // A clock registered in the world takes precedence over the system clock, so the window follows
  // the game's own idea of time.
  const engine::time::WallClock* clock = world().Service<engine::time::WallClock>();
  const std::int64_t now = (clock != nullptr ? clock : &system)->LocalSeconds();
  // The window counts only on the local day it was granted, so it ends at midnight at the latest.
  if (engine::time::DayNumber(now) != save->dayNoAds) return false;
  const std::int64_t sinceDayStart = now - static_cast<std::int64_t>(save->dayNoAds) * 86400;
  // Blocks while the second of the day is below secondNoAds + SECOND_REMOVEADS. A window granted
  // at 10:00 has secondNoAds 36000 and ends SECOND_REMOVEADS seconds later.
  return static_cast<std::int64_t>(save->secondNoAds) + Constants::SECOND_REMOVEADS - sinceDayStart > 0;
}

void MaxManager::ShowInterstitial(const std::string& placement, std::function<void()> OnFinish, bool isSkip) {
  isInterLastSuccess = false;
  isStartWaitting_Inter = true;
  // This request's completion, held before anything can fail: an early failure ends this
  // request, never the previous one.
  Impl* impl = impl_.get();
  // The default for a request that ends through an exception. The other paths overwrite it before
  // they call finish, which reads it only when it runs.
  impl->interOutcome = "failed";
  std::function<void()> finish = Once(std::make_shared<bool>(false), [impl, placement, f = std::move(OnFinish)] {
    log::Infof("Interstitial request '{}' ended: {}", placement, impl->interOutcome);
    if (f) f();
  });
  try {
    GameSave* save = LoadedSave();
    const bool isNoAds = save != nullptr && save->isNoAds;
    const bool removeAll = RemoveAllAds();
    const bool winRule = WinRuleBlocks();
    const bool timeCap = TimeCapBlocks();
    const bool adFree = AdFreeWindowBlocks();
    // Written for blocked and unblocked requests alike. The fields are editor, no-ads, remove-all,
    // win rule, time cap and ad-free window; if all are false and the request was still passed
    // over, the cause was isSkip or fewer than two levels ended.
    log::Warning(fmt::format("Ko đủ ĐK show Inter{}_{}_{}_{}_{}_{}", BoolText(isEditor), BoolText(isNoAds),
                             BoolText(removeAll), BoolText(winRule), BoolText(timeCap), BoolText(adFree)));
    // Without a save the count is 0, which is below 2, so the request is passed over.
    const int levelEnded = save != nullptr ? save->levelEnded : 0;
    if (isEditor || isNoAds || removeAll || adFree || winRule || levelEnded < 2 || isSkip || timeCap) {
      isStartWaitting_Inter = false;
      // Being passed over counts as success, so a follow-up request that hands isInterLastSuccess
      // on as isSkip is passed over too.
      isInterLastSuccess = true;
      impl->interOutcome = "passed over";
      finish();
      return;
    }
    // Stored only once the rules have let the request through. The stored copy and the local one
    // share a run-once flag, so either may end the request.
    OnInter_Finish = finish;
    if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_inter_click();
    if (network_ && network_->IsInterstitialReady(impl_->units.interstitial)) {
      AppsflyerEventRegister::af_inters_ad_eligible();
      showingAds = true;
      // The clock and the win and loss counts restart when the show is requested, not when the ad
      // appears, so a display failure also starts them afresh.
      timeWatchAdsInter = 0;
      if (save != nullptr) {
        save->amountWin_AfterShowInter = 0;
        save->amountLose_AfterShowInter = 0;
      }
      if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_inter_start_show();
      // The timeout clock starts before the network is called, as the network may answer within
      // the call.
      impl_->interWaitSince = RealNow(*this);
      network_->ShowInterstitial(impl_->units.interstitial);
      return;
    }
    log::Error("Lỗi chưa load đc Inter");
    isStartWaitting_Inter = false;
    isInterLastSuccess = false;
    // Starts a load for a later request; this one does not wait for it and ends at once.
    LoadInterstitial();
    impl->interOutcome = "not loaded";
    finish();
  } catch (const std::exception& e) {
    log::Failure("Inter", std::string(" ") + e.what());
    isStartWaitting_Inter = false;
    isInterLastSuccess = false;
    // If it was the completion itself that threw, its flag is already set and this call does
    // nothing.
    Guard("Inter", finish);
  }
}

void MaxManager::OnInterstitialLoaded() {
  interstitialRetryAttempt = 0;
  log::Info("Interstitial loaded");
  if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_inter_load();
  AppsflyerEventRegister::af_inters_api_called();
}

void MaxManager::OnInterstitialLoadFailed(const std::string& error) {
  // Counted up before the delay is worked out, so the first failure waits 1 << 1 = 2 s. A loaded
  // or displayed ad sets the count back to zero.
  ++interstitialRetryAttempt;
  engine::time::Timer::Schedule(*this, RetryDelay(interstitialRetryAttempt), [this] { LoadInterstitial(); });
  log::Info("Interstitial failed to load with error code: " + error);
  if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_inter_fail("Load Fail: " + error);
}

void MaxManager::OnInterstitialDisplayFailed(const std::string& error) {
  // Nothing reached the screen, so no resume will come to clear the on-screen mark; a late
  // failure of an ad already shown leaves the mark to that ad's resume.
  if (isStartWaitting_Inter) showingAds = false;
  isStartWaitting_Inter = false;
  isInterLastSuccess = false;
  LoadInterstitial();
  impl_->interOutcome = "failed to display";
  if (OnInter_Finish) Guard("Inter", OnInter_Finish);
  log::Info("Interstitial failed to display with error code: " + error);
  if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_inter_fail("Display Fail: " + error);
}

void MaxManager::OnInterstitialDisplayed() {
  // Ends the wait, so OnFrame no longer times this request out while the ad is being watched.
  isStartWaitting_Inter = false;
  interstitialRetryAttempt = 0;
  isInterLastSuccess = true;
  log::Info("Interstitial Displayed");
  ++impl_->interstitialsShown;
  FullscreenOpened();
  if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_inter_displayed();
  AppsflyerEventRegister::af_inters_displayed();
}

void MaxManager::OnInterstitialClicked() {
  isStartWaitting_Inter = false;
  isInterLastSuccess = true;
  interstitialRetryAttempt = 0;
}

void MaxManager::OnInterstitialHidden() {
  isStartWaitting_Inter = false;
  isInterLastSuccess = true;
  // Restarted on closing as well as on showing, so the cap is measured from the end of the ad.
  timeWatchAdsInter = 0;
  LoadInterstitial();
  impl_->interOutcome = "closed";
  // The on-screen mark is left set here, as the app-open manager clears it on resume.
  FullscreenClosed();
  if (OnInter_Finish) Guard("Inter", OnInter_Finish);
  log::Info("Interstitial dismissed");
}

// ---------------------------------------------------------------------------------------------
// Rewarded ads

bool MaxManager::ShowRewardedAd(const std::string& placement, const std::string& reward, std::function<void()> OnFinish,
                                std::function<void()> OnFail) {
  // Kept for the network callbacks, which report them to Firebase long after this call has
  // returned.
  _rewardPlacement = placement;
  _reward = reward;
  isStartWaitting_Reward = true;
  // Success and failure of one request share one end: whichever comes first is the only one.
  auto done = std::make_shared<bool>(false);
  Impl* impl = impl_.get();
  impl->rewardOutcome = "failed";
  log::Infof("Rewarded request '{}' for '{}'", placement, reward);
  std::function<void()> fail = Once(done, [impl, placement, f = std::move(OnFail)] {
    log::Infof("Rewarded request '{}' ended without reward: {}", placement, impl->rewardOutcome);
    if (f) f();
  });
  try {
    // The caller's reward runs before the Firebase event, so an exception in it also skips the
    // event.
    OnRewardAds_Finish = Once(done, [OnFinish = std::move(OnFinish), placement, reward] {
      log::Infof("Rewarded request '{}' ended: rewarded", placement);
      if (OnFinish) OnFinish();
      if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_reward_complete(placement, reward);
    });
    // The members serve the network's callbacks, and the local copy serves the early exits below,
    // which clear the members first.
    OnRewardAds_Fail = fail;
    recieveReward = false;
    // The reward is granted without an ad here. The save's isNoAds is not part of the test, so a
    // player with that flag alone still watches rewarded ads.
    if (isEditor || RemoveAllAds()) {
      isStartWaitting_Reward = false;
      // Moved out and the members cleared before it runs, so a completion that starts another
      // request does not have its new callbacks wiped.
      std::function<void()> finish = std::move(OnRewardAds_Finish);
      OnRewardAds_Finish = nullptr;
      OnRewardAds_Fail = nullptr;
      finish();
      return true;
    }
    if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_reward_click(placement, reward);
    if (!network_ || !network_->IsRewardedAdReady(impl_->units.rewarded)) {
      log::Error("Lỗi chưa load đc Video Ads");
      isStartWaitting_Reward = false;
      showingAds = false;
      LoadRewardedAd();
      OnRewardAds_Finish = nullptr;
      OnRewardAds_Fail = nullptr;
      impl->rewardOutcome = "not loaded";
      fail();
      return false;
    }
    AppsflyerEventRegister::af_rewarded_ad_eligible();
    showingAds = true;
    if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_reward_start_show(placement, reward);
    impl_->rewardWaitSince = RealNow(*this);
    network_->ShowRewardedAd(impl_->units.rewarded);
    return true;
  } catch (const std::exception& e) {
    log::Failure("VideoAds", std::string(" ") + e.what());
    isStartWaitting_Reward = false;
    showingAds = false;
    OnRewardAds_Finish = nullptr;
    OnRewardAds_Fail = nullptr;
    Guard("VideoAds", fail);
    return false;
  }
}

void MaxManager::OnRewardedLoaded() {
  log::Info("Rewarded ad loaded");
  isVideoLoaded = true;
  rewardedRetryAttempt = 0;
  AppsflyerEventRegister::af_rewarded_api_called();
}

void MaxManager::OnRewardedLoadFailed(const std::string& error) {
  isVideoLoaded = false;
  ++rewardedRetryAttempt;
  engine::time::Timer::Schedule(*this, RetryDelay(rewardedRetryAttempt), [this] { LoadRewardedAd(); });
  log::Info("Rewarded ad failed to load with error code: " + error);
  if (FirebaseManager* fb = FirebaseManager::ins())
    fb->ads_reward_fail(_rewardPlacement, _reward, "Load Fail: " + error);
}

void MaxManager::OnRewardedDisplayFailed(const std::string& error) {
  isStartWaitting_Reward = false;
  LoadRewardedAd();
  // Both callbacks are taken out before the failure runs, for the same reason as in
  // ShowRewardedAd.
  std::function<void()> fail = std::move(OnRewardAds_Fail);
  OnRewardAds_Fail = nullptr;
  OnRewardAds_Finish = nullptr;
  impl_->rewardOutcome = "failed to display";
  if (fail) Guard("VideoAds", fail);
  showingAds = false;
  log::Info("Rewarded ad failed to display with error code: " + error);
  if (FirebaseManager* fb = FirebaseManager::ins())
    fb->ads_reward_fail(_rewardPlacement, _reward, "Display Fail: " + error);
}

void MaxManager::OnRewardedDisplayed() {
  // A flag left from an earlier ad must not pay out for this one.
  recieveReward = false;
  isStartWaitting_Reward = false;
  log::Info("Rewarded ad displayed");
  FullscreenOpened();
  if (FirebaseManager* fb = FirebaseManager::ins()) fb->ads_reward_displayed(_rewardPlacement, _reward);
  AppsflyerEventRegister::af_rewarded_displayed();
}

void MaxManager::OnRewardedHidden() {
  FullscreenClosed();
  isStartWaitting_Reward = false;
  LoadRewardedAd();
  // Closing the ad decides the request: a reward noted earlier pays out, and anything else is a
  // failure.
  if (recieveReward) {
    recieveReward = false;
    // Reset before the completion, so with the time cap in force an interstitial requested from
    // inside it already counts as too soon.
    timeWatchAds = 0;
    std::function<void()> finish = std::move(OnRewardAds_Finish);
    OnRewardAds_Finish = nullptr;
    OnRewardAds_Fail = nullptr;
    // Empty when OnFrame has already timed the request out, in which case nothing is left to run.
    if (finish) Guard("VideoAds", finish);
  } else {
    std::function<void()> fail = std::move(OnRewardAds_Fail);
    OnRewardAds_Fail = nullptr;
    OnRewardAds_Finish = nullptr;
    impl_->rewardOutcome = "closed before the reward";
    if (fail) Guard("VideoAds", fail);
    timeWatchAds = 0;
  }
  showingAds = false;
  log::Info("Rewarded ad dismissed");
}

// ---------------------------------------------------------------------------------------------
// Banner and revenue

void MaxManager::ShowBanner() {
  Guard("ShowBanner", [&] {
    GameSave* save = LoadedSave();
    // Returns with isBannerShowing still false, so a later ReloadBanner tries again once the state
    // has changed.
    if (isEditor || (save != nullptr && save->isNoAds) || RemoveAllAds()) return;
    if (!network_) return;
    network_->ShowBanner(impl_->units.banner);
    isBannerShowing = true;
  });
}

void MaxManager::HideBanner() {
  Guard("HideBanner", [&] {
    if (network_) network_->HideBanner(impl_->units.banner);
    isBannerShowing = false;
  });
}

void MaxManager::ReloadBanner() {
  GameSave* save = LoadedSave();
  // Calls the network only when the wanted state differs from isBannerShowing, so it can be called
  // repeatedly.
  if ((save != nullptr && save->isNoAds) || RemoveAllAds()) {
    if (isBannerShowing) HideBanner();
  } else if (!isBannerShowing) {
    ShowBanner();
  }
}

// The format comes from the callback that was hit, not from the ad's own data. The country comes
// from the network, and the revenue is passed on unchanged.
void MaxManager::ReportRevenue(const engine::sdk::AdInfo& info, const std::string& format) {
  ImpressionData data;
  data.CountryCode = network_ ? network_->CountryCode() : std::string();
  data.NetworkName = info.networkName;
  data.AdUnitIdentifier = info.adUnitIdentifier;
  data.Placement = info.placement;
  data.Revenue = info.revenue;
  data.AdFormat = format;
  if (FirebaseManager* fb = FirebaseManager::ins()) fb->ADS_RevenuePain(data);
}

}  // namespace game
