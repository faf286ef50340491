/*
 * Builds the world in which the ad tests run and lets them play the part of the networks, the
 * clock and the platform. The AdsRun constructor provides the services, adds the managers to one
 * object and steps a frame so that they are started. A test then starts either ad manager on its
 * fake network, fires callbacks or moves the clock, and reads the flags, the recorded events and
 * the save. The fakes are shared with the managers, so what a test scripts on them is what the
 * managers receive.
 */
#pragma once
// A headless world with the ad managers on scriptable networks: the save record's manager, the
// remote values, an analytics manager that records the ad events, and the attribution events
// in a fake. The wall clock is the test's.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/runtime/harness.h"
#include "engine/sdk/ad_fake_network.h"
#include "engine/sdk/ad_settings.h"
#include "engine/sdk/fake_attribution.h"
#include "engine/time/wall_clock.h"
#include "game/core/data_manager.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/services/app_open_ads_manager.h"
#include "game/services/appsflyer_event_register.h"
#include "game/services/firebase_manager.h"
#include "game/services/max_manager.h"
#include "game/services/plugin_manager.h"

namespace ads_test {

using Kind = engine::sdk::FakeAdNetwork::Kind;

// A day number counted from the clock's zero; the wall clock below starts in the middle of this
// day.
inline constexpr std::int64_t kDay = 20000;

// Overrides the ad events to append them to lists in order of arrival. The base versions are not
// called, so these events go no further than the record.
class RecordingFirebase : public game::FirebaseManager {
 public:
  std::vector<std::string> events;
  std::vector<game::ImpressionData> revenues;
  void ads_inter_click() override { events.push_back("ads_inter_click"); }
  void ads_inter_load() override { events.push_back("ads_inter_load"); }
  void ads_inter_start_show() override { events.push_back("ads_inter_start_show"); }
  void ads_inter_displayed() override { events.push_back("ads_inter_displayed"); }
  void ads_inter_fail(const std::string& m) override { events.push_back("ads_inter_fail " + m); }
  void ads_reward_click(const std::string& p, const std::string& r) override { Add("ads_reward_click", p, r); }
  void ads_reward_start_show(const std::string& p, const std::string& r) override {
    Add("ads_reward_start_show", p, r);
  }
  void ads_reward_displayed(const std::string& p, const std::string& r) override { Add("ads_reward_displayed", p, r); }
  void ads_reward_complete(const std::string& p, const std::string& r) override { Add("ads_reward_complete", p, r); }
  void ads_reward_fail(const std::string& p, const std::string& r, const std::string& m) override {
    Add("ads_reward_fail", p, r + " " + m);
  }
  void ADS_RevenuePain(const game::ImpressionData& d) override { revenues.push_back(d); }
  // Matches from the start of an entry, because arguments and failure messages follow the name. A
  // short prefix can match several kinds of event: "ads_inter" fits all the interstitial ones.
  bool Has(const std::string& prefix) const {
    for (const auto& e : events)
      if (e.rfind(prefix, 0) == 0) return true;
    return false;
  }

 private:
  // Joins the parts with single spaces, giving for example "ads_reward_click Booster
  // Booster_WackyRun"; a failure adds its message after another space.
  void Add(const char* name, const std::string& p, const std::string& r) {
    events.push_back(std::string(name) + " " + p + " " + r);
  }
};

inline engine::sdk::AdUnitIds TestUnits() { return {"1111111111111111", "2222222222222222", "3333333333333333"}; }

struct AdsRun {
  AdsRun() {
    // Services are provided before the managers are created, so that they are there when a
    // component looks for them.
    world().Provide<engine::platform::Prefs>(&prefs);
    world().Provide<engine::time::WallClock>(&wall);
    world().Provide<game::GameOptions>(&options);
    // Registered through a static call, so it outlasts this object unless taken back; the
    // destructor passes null before the fake is destroyed.
    game::AppsflyerEventRegister::Use(&attribution);
    engine::core::Object& m = world().CreateObject("Managers");
    gm = &m.AddComponent<game::GameManager>();
    gm->isStartupEnabled = false;
    dm = &m.AddComponent<game::DataManager>();
    pm = &m.AddComponent<game::PluginManager>();
    fb = &m.AddComponent<RecordingFirebase>();
    max = &m.AddComponent<game::MaxManager>();
    aoa = &m.AddComponent<game::AppOpenAdsManager>();
    // Goes through the data manager's save record, so it has to come after that component is
    // added.
    save().levelEnded = 5;
    // Started, so they hear pauses and resumes.
    harness.Step();
  }
  ~AdsRun() { game::AppsflyerEventRegister::Use(nullptr); }

  engine::core::World& world() { return harness.world(); }
  game::GameSave& save() { return *dm->gameSave; }

  // The ad manager started on the fake, both slots asked to load.
  void StartMax() {
    // Network and units are set before Init, and the initialised callback comes last, as a real
    // network would answer after being started.
    max->SetNetwork(network);
    max->SetUnits(TestUnits());
    max->Init();
    network->FireInitialized();
  }
  // The app-open manager started on the fake with its first load answered.
  std::shared_ptr<engine::sdk::FakeAppOpenAdNetwork::Ad> StartAppOpen(bool loaded = true) {
    // The unit id must be in place before Init, because the first load is made with it.
    aoa->AD_UNIT_ID = "app-open-unit";
    aoa->SetNetwork(appOpen);
    aoa->Init();
    appOpen->CompleteInitialize();
    // With loaded false the first load stays pending and null is returned; the test completes or
    // fails it later through appOpen.
    return loaded ? appOpen->CompleteLoad() : nullptr;
  }
  std::vector<std::string> Attribution() const { return attribution.eventNames(); }
  // Pause and resume as the platform reports them, heard by the hooks of the next frame.
  void Pause(bool paused) {
    // The notice alone is not enough: the hooks hear it in the next frame, so one is stepped here.
    harness.engine().NotifyPause(paused);
    harness.Step();
  }

  // Members are destroyed in reverse order. The services stand before the harness so that they
  // outlive the world, which was given their addresses.
  engine::platform::Prefs prefs;
  // Seconds: 20000 * 86400 + 43200 = 1728043200, the noon of that day, which leaves twelve hours
  // to advance before the day changes.
  engine::time::FakeWallClock wall{kDay * 86400 + 12 * 3600};
  game::GameOptions options;
  engine::sdk::FakeAttribution attribution;
  engine::runtime::Harness harness;
  std::shared_ptr<engine::sdk::FakeAdNetwork> network = std::make_shared<engine::sdk::FakeAdNetwork>();
  std::shared_ptr<engine::sdk::FakeAppOpenAdNetwork> appOpen = std::make_shared<engine::sdk::FakeAppOpenAdNetwork>();
  // Plain pointers to components that belong to the world's object; they are valid as long as that
  // object lives.
  game::GameManager* gm = nullptr;
  game::DataManager* dm = nullptr;
  game::PluginManager* pm = nullptr;
  RecordingFirebase* fb = nullptr;
  game::MaxManager* max = nullptr;
  game::AppOpenAdsManager* aoa = nullptr;
};

}  // namespace ads_test
