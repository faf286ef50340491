#pragma once
// The app-open network run locally: loads answer after the settings' latency and fill as the
// fill rate says (an empty unit never fills); a shown ad is a house ad with a short countdown.
// Handlers come in this order, each from a later frame than the call that caused it:
//
//   [pause] presented, impression recorded, paid ... close pressed: [resume] closed
//   or      failed to present
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/runtime/engine.h"
#include "engine/sdk/ad_event_queue.h"
#include "engine/sdk/ad_network.h"
#include "engine/sdk/ad_screen.h"
#include "engine/sdk/ad_settings.h"

namespace engine::sdk {

class LocalAppOpenAdNetwork final : public AppOpenAdNetwork, public runtime::System {
 public:
  LocalAppOpenAdNetwork(runtime::Engine& engine, AdSettings settings, std::uint64_t seed);
  ~LocalAppOpenAdNetwork() override;

  void Initialize(std::function<void()> onComplete) override;
  void Load(const std::string& unit, ScreenOrientation orientation, LoadCallback onLoaded) override;
  ui::Button* CloseButton() const override { return screen_.closeButton(); }

  const AdScreen& screen() const { return screen_; }
  bool showing() const { return showing_ != nullptr; }
  void Frame(runtime::Engine& engine) override;

 private:
  class Ad;
  friend class Ad;
  void Show(const std::shared_ptr<Ad>& ad);
  void Close();
  void Post(std::function<void()> callback, double delay = 0.0);
  double Now() const { return engine_.clock().realTime(); }

  runtime::Engine& engine_;
  AdSettings settings_;
  core::Random random_;
  AdScreen screen_;
  AdEventQueue events_;
  bool initialized_ = false;
  std::shared_ptr<Ad> showing_;
  double savedTimeScale_ = 1.0;
  // Ads handed out; they outlive the network only as dead handles.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine::sdk
