#pragma once
// The run's service stand-ins, kept on the persistent managers' object: the HTTP client, the
// analytics and remote-configuration service, the attribution service and their deployment
// settings. Whatever a test already provided to the world is used as it is; the rest is made
// here from assets/config/services.json and provided to the world:
//   engine::platform::HttpClient, engine::sdk::Analytics, engine::sdk::Attribution,
//   engine::sdk::ServicesSettings.
// It moves what it made along once per frame (HTTP completions, the analytics' completions and
// its collector), so every completion runs on the main thread.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/sdk/services_settings.h"

namespace engine::platform {
class HttpClient;
class Prefs;
}  // namespace engine::platform
namespace engine::sdk {
class LocalAnalytics;
class LocalAttribution;
}  // namespace engine::sdk

namespace game {

class ServiceHost : public engine::core::Component {
 public:
  ServiceHost();
  ~ServiceHost() override;

  // Where the deployment settings are read from; a test may point it elsewhere before the
  // component is added.
  static std::string& SettingsPath();

  // The settings this run uses: the world's when a test provided them, otherwise the file's,
  // read once on the first call (before creation too, so the boot can read its switches).
  const engine::sdk::ServicesSettings& settings();
  // The folder of the service files (the preferences' folder); empty for a run without one.
  const std::string& dataDir() const { return dataDir_; }

 protected:
  void OnCreate() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void Release();

  engine::sdk::ServicesSettings settings_;
  std::string dataDir_;
  std::unique_ptr<engine::platform::HttpClient> client_;
  std::unique_ptr<engine::platform::Prefs> ownPrefs_;
  std::unique_ptr<engine::sdk::LocalAnalytics> analytics_;
  std::unique_ptr<engine::sdk::LocalAttribution> attribution_;
  bool providedSettings_ = false;
  bool settingsRead_ = false;
};

}  // namespace game
