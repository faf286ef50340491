#pragma once
// A headless world with the service managers on scriptable services: the plugin manager, the
// analytics manager, the consent step and the save record's manager, over an in-memory (or
// given) preferences store. The analytics service is a FakeAnalytics unless the test puts a
// LocalAnalytics in; an HTTP client is polled every frame.
#include <httplib.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/http.h"
#include "engine/platform/prefs.h"
#include "engine/runtime/harness.h"
#include "engine/sdk/fake_analytics.h"
#include "engine/sdk/fake_attribution.h"
#include "engine/sdk/http_poller.h"
#include "engine/sdk/services_settings.h"
#include "game/core/data_manager.h"
#include "game/core/game_options.h"
#include "game/services/appsflyer_event_register.h"
#include "game/services/cdpr_ccpa.h"
#include "game/services/firebase_manager.h"
#include "game/services/plugin_manager.h"

namespace services_test {

// Every remote value of the plugin manager as "key=value", in the order the copy reads them.
inline std::vector<std::string> RemoteValues(const game::PluginManager& p) {
  auto b = [](const char* k, bool v) { return std::string(k) + "=" + (v ? "True" : "False"); };
  auto n = [](const char* k, std::int64_t v) { return std::string(k) + "=" + std::to_string(v); };
  return {b("AOA_FirstOpen", p.AOA_FirstOpen),
          b("AOA_SessionStart", p.AOA_SessionStart),
          b("AOA_SwitchApps", p.AOA_SwitchApps),
          b("OpenMinigameTallmaWumbo", p.OpenMinigameTallmaWumbo),
          b("isShowBooster", p.isShowBooster),
          b("FreeChar_Loading", p.FreeChar_Loading),
          b("TryFree_FormHome", p.TryFree_FormHome),
          b("PopupFail_ButtonHomeOnTop", p.PopupFail_ButtonHomeOnTop),
          n("ShowInter_ByWin", p.ShowInter_ByWin),
          n("CostReviveStart", p.CostReviveStart),
          n("CostReviveIncrease", p.CostReviveIncrease),
          n("Setting_BtnHome", p.Setting_BtnHome),
          n("timeOffer", p.timeOffer),
          n("NodeStart_WinAll", p.NodeStart_WinAll),
          n("NodeIncease_WinAll", p.NodeIncease_WinAll),
          n("GoldOffer_Shop", p.GoldOffer_Shop),
          n("Capping_Inter", p.Capping_Inter),
          n("Level_PopupTurnOnInternet", p.Level_PopupTurnOnInternet),
          n("AOA_SwitchApps_Seconds", p.AOA_SwitchApps_Seconds)};
}

// The built-in defaults, from a manager that nothing has touched.
inline std::vector<std::string> DefaultRemoteValues() {
  const game::PluginManager untouched;
  return RemoteValues(untouched);
}

// One run of the game's services. Managers are added by AddManagers, so a test can first
// choose the services and the options.
struct ServicesRun {
  explicit ServicesRun(engine::platform::Prefs* sharedPrefs = nullptr) : prefs(sharedPrefs) {
    if (prefs == nullptr) {
      ownPrefs = std::make_unique<engine::platform::Prefs>();
      prefs = ownPrefs.get();
    }
    world().Provide<engine::platform::Prefs>(prefs);
    world().Provide<game::GameOptions>(&options);
    world().Provide<engine::platform::HttpClient>(&client);
    world().Provide<engine::sdk::ServicesSettings>(&settings);
    world().Provide<engine::sdk::Analytics>(&analytics);
    harness.engine().AddSystem(poller);
    game::AppsflyerEventRegister::Use(&attribution);
  }
  ~ServicesRun() {
    game::AppsflyerEventRegister::Use(nullptr);
    client.CancelAll();
  }

  engine::core::World& world() { return harness.world(); }

  // The managers, in the boot's order; `T` lets a test put a derived plugin manager in.
  template <class Plugin = game::PluginManager, class Firebase = game::FirebaseManager>
  engine::core::Object& AddManagers(bool withConsent = false) {
    engine::core::Object& m = world().CreateObject("Managers");
    dm = &m.AddComponent<game::DataManager>();
    pm = &m.AddComponent<Plugin>();
    pm->isCDPR_CCPA = withConsent;
    fb = &m.AddComponent<Firebase>();
    if (withConsent) consent = &m.AddComponent<game::CDPR_CCPA>();
    return m;
  }

  // Runs frames, letting the network move between them, until `done` holds.
  template <class Done>
  bool RunUntil(Done done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      client.PollWaiting(0.02);
      harness.Step();
    }
    return done();
  }

  std::unique_ptr<engine::platform::Prefs> ownPrefs;
  engine::platform::Prefs* prefs;
  game::GameOptions options;
  engine::platform::HttpClient client;
  engine::sdk::ServicesSettings settings;
  engine::sdk::FakeAnalytics analytics;
  engine::sdk::FakeAttribution attribution;
  engine::runtime::Harness harness;
  engine::sdk::HttpPoller poller{client};
  game::DataManager* dm = nullptr;
  game::PluginManager* pm = nullptr;
  game::FirebaseManager* fb = nullptr;
  game::CDPR_CCPA* consent = nullptr;
};

// A geo-location service on 127.0.0.1 answering POST /geo with a scripted status and body. With
// the gate closed, answers wait until the test opens it, so a test can let engine time pass
// while a request is in flight without waiting on the wall clock.
class GeoServer {
 public:
  GeoServer() {
    server_.Post("/geo", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      ++requests_;
      lastMethodBodyEmpty_ = req.body.empty();
      opened_.wait(lock, [this] { return open_; });
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~GeoServer() {
    Open();
    server_.stop();
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/geo"; }
  void Answer(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
  }
  void Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  int requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  bool lastBodyEmpty() const {
    std::lock_guard lock(mutex_);
    return lastMethodBodyEmpty_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = true;
  int status_ = 200;
  std::string body_ = "{}";
  int requests_ = 0;
  bool lastMethodBodyEmpty_ = false;
};

}  // namespace services_test
