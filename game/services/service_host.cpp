/*
 * Fills the world's service slots and takes back on teardown what it filled. The settings come
 * first, since the services are built from settings_; OnCreate then uses each service the world
 * has or makes its own, and OnFrame drives only those made here. A non-empty owning pointer is the
 * record that a service is ours. OnDestroy withdraws the objects from the world before Release
 * deletes them.
 */
#include "game/services/service_host.h"

#include <filesystem>

#include "engine/core/world.h"
#include "engine/platform/http.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/runtime/engine.h"
#include "engine/sdk/local_analytics.h"
#include "engine/sdk/local_attribution.h"
#include "game/core/catalog.h"
#include "game/core/game_options.h"
#include "game/services/appsflyer_event_register.h"

namespace game {

ServiceHost::ServiceHost() = default;
ServiceHost::~ServiceHost() { Release(); }

std::string& ServiceHost::SettingsPath() {
  static std::string path = AssetsDir() + "/config/services.json";
  return path;
}

// The flag is set whichever branch runs, so later calls return the same copy. The run option
// replaces only remoteConfig, and only in settings read from the file.
const engine::sdk::ServicesSettings& ServiceHost::settings() {
  if (!settingsRead_) {
    settingsRead_ = true;
    if (const auto* given = world().Service<engine::sdk::ServicesSettings>()) {
      settings_ = *given;
    } else {
      settings_ = engine::sdk::LoadServicesSettings(SettingsPath());
      const auto* options = world().Service<GameOptions>();
      if (options != nullptr && !options->remoteConfig.empty()) settings_.analytics.remoteConfig = options->remoteConfig;
      world().Provide<engine::sdk::ServicesSettings>(&settings_);
      providedSettings_ = true;
    }
  }
  return settings_;
}

void ServiceHost::OnCreate() {
  engine::core::World& w = world();
  settings();

  engine::platform::Prefs* prefs = w.Service<engine::platform::Prefs>();
  // Preferences kept at /data/run/prefs.json give /data/run; without persistent ones dataDir_
  // stays empty.
  if (prefs != nullptr && prefs->persistent()) {
    dataDir_ = std::filesystem::path(prefs->path()).parent_path().string();
  }
  if (prefs == nullptr) {
    ownPrefs_ = std::make_unique<engine::platform::Prefs>();
    prefs = ownPrefs_.get();
  }

  engine::platform::HttpClient* client = w.Service<engine::platform::HttpClient>();
  if (client == nullptr) {
    client_ = std::make_unique<engine::platform::HttpClient>();
    client = client_.get();
    w.Provide<engine::platform::HttpClient>(client);
  }
  if (w.Service<engine::sdk::Analytics>() == nullptr) {
    analytics_ = std::make_unique<engine::sdk::LocalAnalytics>(*client, settings_.analytics, dataDir_);
    w.Provide<engine::sdk::Analytics>(analytics_.get());
  }
  if (w.Service<engine::sdk::Attribution>() == nullptr) {
    attribution_ = std::make_unique<engine::sdk::LocalAttribution>(*prefs, settings_.attribution, dataDir_);
    w.Provide<engine::sdk::Attribution>(attribution_.get());
  }
  AppsflyerEventRegister::Use(w.Service<engine::sdk::Attribution>());
}

void ServiceHost::OnFrame() {
  if (client_) client_->Poll();
  if (analytics_) {
    if (engine::runtime::Engine* engine = engine::runtime::EngineOf(*this))
      analytics_->Update(engine->clock().realTime());
  }
}

void ServiceHost::OnDestroy() {
  engine::core::World& w = world();
  // Each slot is cleared only while it still holds our object, so a replacement provided later
  // stays in place.
  if (analytics_ && w.Service<engine::sdk::Analytics>() == analytics_.get()) w.Provide<engine::sdk::Analytics>(nullptr);
  if (attribution_ && w.Service<engine::sdk::Attribution>() == attribution_.get()) {
    w.Provide<engine::sdk::Attribution>(nullptr);
  }
  if (client_ && w.Service<engine::platform::HttpClient>() == client_.get()) {
    w.Provide<engine::platform::HttpClient>(nullptr);
  }
  if (providedSettings_ && w.Service<engine::sdk::ServicesSettings>() == &settings_) {
    w.Provide<engine::sdk::ServicesSettings>(nullptr);
  }
  Release();
}

// Users go before what they use: the register's pointer first, then the analytics before the
// client and the attribution before ownPrefs_. Both OnDestroy and the destructor come here; a
// second pass finds empty pointers and does nothing.
void ServiceHost::Release() {
  if (attribution_ && AppsflyerEventRegister::service() == attribution_.get()) AppsflyerEventRegister::Use(nullptr);
  analytics_.reset();
  attribution_.reset();
  client_.reset();
  ownPrefs_.reset();
}

}  // namespace game
