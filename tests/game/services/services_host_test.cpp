// The boot's service managers on the run's stand-ins: made from the deployment settings next to
// the preferences' folder, left alone where a test provided its own, and withdrawn from the world
// with their object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/object.h"
#include "engine/platform/prefs.h"
#include "engine/runtime/harness.h"
#include "engine/sdk/fake_analytics.h"
#include "game/services/appsflyer_event_register.h"
#include "game/services/boot.h"
#include "game/services/firebase_manager.h"
#include "game/services/plugin_manager.h"
#include "game/services/service_host.h"
#include "tests/engine/sdk/local_server.h"

namespace {

// Checks where the service managers added at boot get their analytics and attribution services.
// The first test points the settings path at a temporary folder, lets the managers build the
// services from services.json, sends one event to each and reads the written files back, then
// destroys the managers and expects both services to be gone. The second provides its own
// analytics and settings beforehand and expects them to stay, even after the managers are
// destroyed. Both run a frame after adding or destroying the managers before they look at the
// result.
TEST(ServiceHost, MakesTheRunsServicesInThePreferencesFolderAndWithdrawsThem) {
  sdk_test::TempDir dir("service-host");
  {
    // services.json names this file without a folder, so the 700 expected below arrives only if
    // the name is resolved to the temporary folder.
    std::ofstream(dir.File("remote.json")) << R"({"GoldOffer_Shop": 700})";
    std::ofstream(dir.File("services.json"))
        << R"({"analytics": {"remoteConfig": "remote.json"}, "consent": {"enabled": true}})";
  }
  // SettingsPath gives a reference to shared state, so the old value is kept here and put back at
  // the end for the tests that follow.
  const std::string shipped = game::ServiceHost::SettingsPath();
  game::ServiceHost::SettingsPath() = dir.File("services.json");
  {
    // Declared before the harness and so destroyed after it, since the world keeps its address.
    engine::platform::Prefs prefs(dir.File("prefs.sqlite"));
    engine::runtime::Harness harness;
    harness.world().Provide<engine::platform::Prefs>(&prefs);
    engine::core::Object& managers = harness.world().CreateObject("Managers");
    game::AddServiceManagers(managers);
    harness.Step();

    ASSERT_NE(game::PluginManager::ins(), nullptr);
    EXPECT_TRUE(game::PluginManager::ins()->isCDPR_CCPA);
    engine::sdk::Analytics* analytics = harness.world().Service<engine::sdk::Analytics>();
    ASSERT_NE(analytics, nullptr);
    ASSERT_NE(harness.world().Service<engine::sdk::Attribution>(), nullptr);
    EXPECT_EQ(game::AppsflyerEventRegister::service(), harness.world().Service<engine::sdk::Attribution>());

    game::FirebaseManager::ins()->Init();
    // Bounded at 60 frames, so a fetch that never finishes fails the next check instead of hanging
    // the test.
    for (int i = 0; i < 60 && !game::FirebaseManager::ins()->is_remote_config_done; ++i) harness.Step();
    EXPECT_EQ(game::PluginManager::ins()->GoldOffer_Shop, 700);
    game::FirebaseManager::ins()->first_open();
    game::AppsflyerEventRegister::af_inters_displayed();
    // One line each for one event each: the start and the fetch before them must write no line of
    // their own.
    EXPECT_EQ(sdk_test::ReadLines(dir.File("analytics.jsonl")).size(), 1u);
    EXPECT_EQ(sdk_test::ReadLines(dir.File("attribution.jsonl")).size(), 1u);

    harness.world().Destroy(managers);
    harness.Step();
    EXPECT_EQ(harness.world().Service<engine::sdk::Analytics>(), nullptr);
    EXPECT_EQ(harness.world().Service<engine::sdk::Attribution>(), nullptr);
    // The register is static and outlives the world, so it must let go of the service too.
    EXPECT_EQ(game::AppsflyerEventRegister::service(), nullptr);
  }
  game::ServiceHost::SettingsPath() = shipped;
}

TEST(ServiceHost, KeepsWhatTheWorldAlreadyHas) {
  engine::runtime::Harness harness;
  engine::sdk::FakeAnalytics analytics;
  engine::sdk::ServicesSettings settings;
  settings.consent.enabled = false;
  // Provided before AddServiceManagers, which is what makes the managers keep these and not make
  // their own.
  harness.world().Provide<engine::sdk::Analytics>(&analytics);
  harness.world().Provide<engine::sdk::ServicesSettings>(&settings);
  engine::core::Object& managers = harness.world().CreateObject("Managers");
  game::AddServiceManagers(managers);
  harness.Step();
  EXPECT_EQ(harness.world().Service<engine::sdk::Analytics>(), &analytics);
  EXPECT_EQ(harness.world().Service<engine::sdk::ServicesSettings>(), &settings);
  EXPECT_FALSE(game::PluginManager::ins()->isCDPR_CCPA);
  game::FirebaseManager::ins()->ads_inter_load();
  EXPECT_EQ(analytics.eventNames(), std::vector<std::string>{"ads_inter_load"});
  harness.world().Destroy(managers);
  harness.Step();
  // Managers withdraw only what they made, so a service the test provided is still there.
  EXPECT_EQ(harness.world().Service<engine::sdk::Analytics>(), &analytics);
}

}  // namespace
