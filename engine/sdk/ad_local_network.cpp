/*
 * Simulates a network for interstitial, rewarded and banner ads inside the engine's frame loop.
 * Interstitials and rewarded ads share one path, indexed by kind (0 and 1; 2 marks a banner): Load
 * fills a slot, Show takes it and opens the screen, Close undoes the pause. `showing_` holds the
 * kind on screen or -1, so one fullscreen ad is up at a time. Results reach the caller through
 * queued events that Frame delivers, and those look up the callbacks at delivery.
 */
#include "engine/sdk/ad_local_network.h"

#include <fmt/format.h>

#include "engine/platform/log.h"

namespace engine::sdk {

namespace log = platform::log;

namespace {
constexpr const char* kFormats[] = {"INTER", "REWARDED"};
constexpr const char* kNames[] = {"interstitial", "rewarded ad"};
}  // namespace

std::string AdError::ToString() const { return fmt::format("{} (code {})", message, code); }

LocalAdNetwork::LocalAdNetwork(runtime::Engine& engine, AdSettings settings, std::uint64_t seed)
    : engine_(engine), settings_(std::move(settings)), random_(seed), screen_(engine.world()) {
  engine_.AddSystem(*this);
}

LocalAdNetwork::~LocalAdNetwork() {
  // A network going away with its ad on screen must not leave the game frozen or paused.
  if (showing_ >= 0) {
    engine_.clock().SetTimeScale(savedTimeScale_);
    engine_.NotifyPause(false);
  }
  engine_.RemoveSystem(*this);
}

void LocalAdNetwork::Post(std::function<void()> callback, double delay) {
  // Never inside the call that caused it: the earliest is the next frame.
  events_.Push(Now() + delay, engine_.clock().frameCount() + 1, std::move(callback));
}

void LocalAdNetwork::SetInitializedCallback(std::function<void(const AdSdkConfiguration&)> callback) {
  initialized_cb_ = std::move(callback);
}

// Calls after the first are ignored, whether it has finished or not. A key of the wrong form is
// logged and does not stop initialization.
void LocalAdNetwork::Initialize() {
  if (initializing_ || initialized_) return;
  initializing_ = true;
  if (!IsAdSdkKey(sdkKey_)) {
    log::Warningf("Ad network: the SDK key ({} characters) is not of the expected form", sdkKey_.size());
  }
  Post(
      [this] {
        // Set before the callback, so a receiver can load ads from inside it.
        initialized_ = true;
        if (initialized_cb_) initialized_cb_(AdSdkConfiguration{settings_.countryCode});
      },
      settings_.initLatencySeconds);
}

AdInfo LocalAdNetwork::Info(int kind, const std::string& unit) const {
  AdInfo info;
  info.adUnitIdentifier = unit;
  info.networkName = settings_.networkName;
  info.format = kind < 2 ? kFormats[kind] : "BANNER";
  info.revenue = settings_.revenue;
  return info;
}

// One load per kind at a time: a second call while one waits is dropped without a callback, even
// for another unit. A failed load leaves an ad that is already ready in place.
void LocalAdNetwork::Load(int kind, const std::string& unit) {
  Slot& slot = slots_[kind];
  if (slot.loading) return;
  auto fail = [this, kind, unit](int code, std::string text, double delay) {
    Post(
        [this, kind, unit, code, text] {
          // Cleared before the callback, so a receiver can call Load again from it; otherwise that
          // retry would be dropped.
          slots_[kind].loading = false;
          if (slots_[kind].callbacks.loadFailed) slots_[kind].callbacks.loadFailed(unit, AdError{code, text});
        },
        delay);
  };
  slot.loading = true;
  // This check and the next answer without delay, on the next frame; being offline or unfilled
  // takes the load latency.
  if (!initialized_) return fail(-1, "SDK not initialized", 0.0);
  if (unit.empty()) return fail(-5001, "Invalid ad unit", 0.0);
  if (!settings_.online) return fail(-1009, "No network connection", settings_.loadLatencySeconds);
  // The fill is drawn now so that a seeded run repeats.
  const bool fills = random_.Value() < settings_.fillRate;
  if (!fills) return fail(settings_.loadErrorCode, settings_.loadErrorText, settings_.loadLatencySeconds);
  Post(
      [this, kind, unit] {
        Slot& s = slots_[kind];
        s.loading = false;
        s.ready = true;
        s.unit = unit;
        if (s.callbacks.loaded) s.callbacks.loaded(unit, Info(kind, unit));
      },
      settings_.loadLatencySeconds);
}

// An ad loaded for one unit is not ready for another of the same kind.
bool LocalAdNetwork::Ready(int kind, const std::string& unit) const {
  return slots_[kind].ready && slots_[kind].unit == unit;
}

void LocalAdNetwork::Show(int kind, const std::string& unit) {
  Slot& slot = slots_[kind];
  auto displayFailed = [this, kind, unit](AdError error) {
    Post([this, kind, unit, error] {
      if (slots_[kind].callbacks.displayFailed) slots_[kind].callbacks.displayFailed(unit, error, Info(kind, unit));
    });
  };
  if (showing_ >= 0) return displayFailed({-23, "Another ad is on screen"});
  if (!Ready(kind, unit)) return displayFailed({-24, "Ad not ready"});
  // Spent before the display draw, so a failed display uses the ad up; the two refusals above
  // leave the slot as it was.
  slot.ready = false;
  if (random_.Value() < settings_.displayFailRate) {
    return displayFailed({settings_.displayErrorCode, settings_.displayErrorText});
  }
  showing_ = kind;
  showingUnit_ = unit;
  rewardEarned_ = false;
  // Read before the scale goes to 0, so that Close restores the game's own value: a game at 0.5
  // gets 0.5 back.
  savedTimeScale_ = engine_.clock().timeScale();
  engine_.clock().SetTimeScale(0.0);
  engine_.NotifyPause(true);
  log::Infof("Ad network: showing an {}", kNames[kind]);
  AdScreen::Handlers handlers;
  handlers.countdownEnded = [this, kind, unit] {
    // The handler is set for both kinds, but only a rewarded ad gives a reward.
    if (kind != 1) return;
    rewardEarned_ = true;
    // Queued when the countdown ends, so it is delivered ahead of the `hidden` that a later close
    // queues. Close itself queues no reward.
    Post([this, unit] {
      if (slots_[1].callbacks.rewardReceived)
        slots_[1].callbacks.rewardReceived(unit, AdReward{"coins", 1}, Info(1, unit));
    });
  };
  handlers.closePressed = [this] { Close(); };
  handlers.clicked = [this, kind, unit] {
    Post([this, kind, unit] {
      if (slots_[kind].callbacks.clicked) slots_[kind].callbacks.clicked(unit, Info(kind, unit));
    });
  };
  const double seconds = kind == 1 ? settings_.rewardedSeconds : settings_.interstitialSeconds;
  // Displayed and paid come after the pause has reached the game (the next frame).
  Post([this, kind, unit] {
    const FullscreenAdCallbacks& cb = slots_[kind].callbacks;
    if (cb.displayed) cb.displayed(unit, Info(kind, unit));
    if (cb.revenuePaid) cb.revenuePaid(unit, Info(kind, unit));
  });
  screen_.Open(kind == 1 ? AdScreen::Kind::Rewarded : AdScreen::Kind::Interstitial, seconds, std::move(handlers));
}

void LocalAdNetwork::CloseEarly() {
  if (showing_ >= 0) Close();
}

void LocalAdNetwork::Close() {
  if (showing_ < 0) return;
  const int kind = showing_;
  const std::string unit = showingUnit_;
  // Must be cleared before Frame runs again, which would otherwise set the scale back to 0. It
  // also makes a second Close do nothing.
  showing_ = -1;
  screen_.Hide();
  engine_.clock().SetTimeScale(savedTimeScale_);
  // The resume reaches the game in the next frame's input stage, before `hidden` is delivered.
  engine_.NotifyPause(false);
  log::Infof("Ad network: {} closed", kNames[kind]);
  Post([this, kind, unit] {
    if (slots_[kind].callbacks.hidden) slots_[kind].callbacks.hidden(unit, Info(kind, unit));
  });
}

// There is one banner: a new unit replaces the old one and starts hidden, and the position is
// ignored.
void LocalAdNetwork::CreateBanner(const std::string& unit, BannerPosition) {
  bannerUnit_ = unit;
  screen_.SetBannerVisible(false);
}

void LocalAdNetwork::SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) {
  if (unit == bannerUnit_) screen_.SetBannerColor(color);
}

void LocalAdNetwork::ShowBanner(const std::string& unit) {
  if (unit.empty() || unit != bannerUnit_) {
    log::Warning("Ad network: no banner was created for that unit");
    return;
  }
  screen_.SetBannerVisible(true);
  // Revenue is reported for the first show alone; hiding or creating a banner leaves bannerPaid_
  // set.
  if (!bannerPaid_) {
    bannerPaid_ = true;
    Post([this, unit] {
      if (bannerRevenue_) bannerRevenue_(unit, Info(2, unit));
    });
  }
}

void LocalAdNetwork::HideBanner(const std::string& unit) {
  if (unit == bannerUnit_) screen_.SetBannerVisible(false);
}

void LocalAdNetwork::Frame(runtime::Engine& engine) {
  if (showing_ >= 0) {
    // Game time stays stopped while the ad is up, whatever the game set meanwhile.
    engine.clock().SetTimeScale(0.0);
    screen_.Advance(engine.clock().unscaledDeltaTime());
  }
  // Runs after the screen, but what the screen's handlers just queued waits for the next frame at
  // the earliest.
  events_.Deliver(Now(), engine.clock().frameCount());
}

}  // namespace engine::sdk
