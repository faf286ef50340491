/*
 * Simulates an app-open ad network inside the engine's frame loop. Load decides the outcome at
 * once but queues the answer; a filled load hands out an ad whose Show comes back to the network,
 * which stops game time, pauses the engine and opens the ad screen. Close undoes this. Answers to
 * the caller wait in the event queue until Frame finds them due.
 */
#include "engine/sdk/ad_local_app_open_network.h"

#include "engine/platform/log.h"

namespace engine::sdk {

namespace log = platform::log;

// Refers to the network without owning it. The weak `alive_` expires with the network and must be
// checked before `network_` is touched. shared_from_this needs the ad to be owned by a shared_ptr,
// as Load makes it.
class LocalAppOpenAdNetwork::Ad final : public AppOpenAd, public std::enable_shared_from_this<Ad> {
 public:
  Ad(LocalAppOpenAdNetwork& network, std::weak_ptr<bool> alive) : network_(network), alive_(std::move(alive)) {}
  void SetHandlers(Handlers handlers) override { handlers_ = std::move(handlers); }
  void Show() override {
    if (alive_.expired()) return;
    network_.Show(shared_from_this());
  }
  const Handlers& handlers() const { return handlers_; }
  bool shown = false;

 private:
  LocalAppOpenAdNetwork& network_;
  std::weak_ptr<bool> alive_;
  Handlers handlers_;
};

LocalAppOpenAdNetwork::LocalAppOpenAdNetwork(runtime::Engine& engine, AdSettings settings, std::uint64_t seed)
    : engine_(engine), settings_(std::move(settings)), random_(seed), screen_(engine.world()) {
  engine_.AddSystem(*this);
}

// A network destroyed during an ad would otherwise leave game time at 0 and the engine paused.
// Callbacks still queued are dropped with events_.
LocalAppOpenAdNetwork::~LocalAppOpenAdNetwork() {
  if (showing_) {
    engine_.clock().SetTimeScale(savedTimeScale_);
    engine_.NotifyPause(false);
  }
  engine_.RemoveSystem(*this);
}

void LocalAppOpenAdNetwork::Post(std::function<void()> callback, double delay) {
  events_.Push(Now() + delay, engine_.clock().frameCount() + 1, std::move(callback));
}

void LocalAppOpenAdNetwork::Initialize(std::function<void()> onComplete) {
  Post(
      [this, onComplete] {
        initialized_ = true;
        if (onComplete) onComplete();
      },
      settings_.initLatencySeconds);
}

// The first failing check wins. The random draw comes after the others, so loads refused by them
// do not shift a seeded sequence.
void LocalAppOpenAdNetwork::Load(const std::string& unit, ScreenOrientation, LoadCallback onLoaded) {
  auto fail = [this, onLoaded](int code, std::string text) {
    Post(
        [onLoaded, code, text] {
          const AdError error{code, text};
          if (onLoaded) onLoaded(nullptr, &error);
        },
        settings_.loadLatencySeconds);
  };
  if (!initialized_) return fail(-1, "SDK not initialized");
  if (unit.empty()) return fail(-5001, "Invalid ad unit");
  if (!settings_.online) return fail(-1009, "No network connection");
  // With a fill rate of 0.25, a draw of 0.2 fills and one of 0.25 fails.
  if (random_.Value() >= settings_.fillRate) return fail(settings_.loadErrorCode, settings_.loadErrorText);
  auto ad = std::make_shared<Ad>(*this, alive_);
  Post(
      [onLoaded, ad] {
        if (onLoaded) onLoaded(ad, nullptr);
      },
      settings_.loadLatencySeconds);
}

void LocalAppOpenAdNetwork::Show(const std::shared_ptr<Ad>& ad) {
  auto failed = [this, ad](AdError error) {
    Post([ad, error] {
      if (ad->handlers().failedToPresent) ad->handlers().failedToPresent(error);
    });
  };
  if (ad->shown) return failed({-3, "The ad has already been shown"});
  if (showing_) return failed({-23, "Another ad is on screen"});
  // Marked before the display draw, so a failed display uses the ad up too; one refused because
  // another is on screen can be tried again.
  ad->shown = true;
  if (random_.Value() < settings_.displayFailRate)
    return failed({settings_.displayErrorCode, settings_.displayErrorText});
  showing_ = ad;
  // Read before the scale is set to 0, or Close would restore 0.
  savedTimeScale_ = engine_.clock().timeScale();
  engine_.clock().SetTimeScale(0.0);
  engine_.NotifyPause(true);
  log::Info("Ad network: showing an app-open ad");
  // Whole millionths: 0.25 becomes 250000.
  const long long micros = static_cast<long long>(settings_.revenue * 1e6);
  Post([ad, micros] {
    const AppOpenAd::Handlers& h = ad->handlers();
    if (h.presented) h.presented();
    if (h.impressionRecorded) h.impressionRecorded();
    if (h.paid) h.paid("USD", micros);
  });
  AdScreen::Handlers handlers;
  handlers.closePressed = [this] { Close(); };
  screen_.Open(AdScreen::Kind::AppOpen, settings_.appOpenSeconds, std::move(handlers));
}

void LocalAppOpenAdNetwork::Close() {
  if (!showing_) return;
  // Cleared before time restarts: while `showing_` is set, Frame puts the scale back to 0. The
  // local pointer keeps the ad alive for the queued `closed`.
  std::shared_ptr<Ad> ad = std::move(showing_);
  showing_.reset();
  screen_.Hide();
  engine_.clock().SetTimeScale(savedTimeScale_);
  engine_.NotifyPause(false);
  log::Info("Ad network: app-open ad closed");
  Post([ad] {
    if (ad->handlers().closed) ad->handlers().closed();
  });
}

void LocalAppOpenAdNetwork::Frame(runtime::Engine& engine) {
  if (showing_) {
    engine.clock().SetTimeScale(0.0);
    // Unscaled time drives the countdown, since scaled time stands still here.
    screen_.Advance(engine.clock().unscaledDeltaTime());
  }
  events_.Deliver(Now(), engine.clock().frameCount());
}

}  // namespace engine::sdk
