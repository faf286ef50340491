#pragma once
// The analytics and remote-configuration service as the game uses it: one method per analytics
// event, so no other code builds event names or parameters, the user properties, and the one
// fetch of the remote values per run, copied into the plugin manager.
//
// Every event method does nothing in a development build (--dev-build or a build configured with
// POCKET_DEV_BUILD); user properties are sent in every build. The service is the world's
// engine::sdk::Analytics; without one, events and properties are dropped.
//
// The methods are virtual so tests can record the calls. A later duplicate destroys itself.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/registration.h"
#include "engine/sdk/analytics.h"
#include "engine/time/routine.h"
#include "game/services/impression_data.h"

namespace game {

class FirebaseManager : public engine::core::Component,
                        private engine::core::ClassRegistration<FirebaseManager, engine::core::FirstWins> {
 public:
  static FirebaseManager* ins() { return Registration().Live(); }

  // Checkpoint numbers past this send nothing.
  static constexpr int kLastCheckpoint = 20;
  // "checkpoint_07", "checkpoint_15" for `prefix` "checkpoint_"; empty outside 1..20.
  static std::string CheckpointEventName(const std::string& prefix, int n);
  static const char* BoolText(bool value) { return value ? "True" : "False"; }

  // --- Start-up and remote configuration ---
  // Starts the dependency check, then the fetch of the remote values.
  virtual void Init();
  // The start-of-run user properties, and first_open on the first run.
  virtual void StartGame_UserProperty();
  // Fetches anew; the handler hears whether the values were copied.
  virtual void fetch(std::function<void(bool)> completionHandler);
  // Copies the active remote values into the plugin manager, in a fixed order, one log line each.
  virtual void RefrectProperties();

  // --- User properties (every build kind) ---
  virtual void SetUserProperty(const std::string& name, const std::string& value);
  void OnSetProperty(const std::string& key, const std::string& value) { SetUserProperty(key, value); }
  void OnSetProperty(const std::string& key, const char* value) { SetUserProperty(key, value); }
  void OnSetProperty(const std::string& key, std::int64_t value) { SetUserProperty(key, std::to_string(value)); }
  void OnSetProperty(const std::string& key, int value) { SetUserProperty(key, std::to_string(value)); }
  void OnSetProperty(const std::string& key, bool value) { SetUserProperty(key, BoolText(value)); }

  // --- Events (nothing in a development build) ---
  virtual void first_open();
  virtual void check_point(int totalLevel, const std::string& name_game_cur, int rank, int map);
  virtual void checkpoint_endgame(int totalLevel, const std::string& name_game_cur, int rank, int map, bool isWin);
  virtual void level_start(const std::string& minigame, int rank, int map, int totalLevel, int current_money);
  virtual void level_revive(const std::string& minigame, int rank, int map, int totalLevel, int seconds_remaining,
                            bool isRewardAds);
  virtual void level_complete(const std::string& minigame, int rank, int map, int totalLevel, int real_time_played);
  virtual void level_fail(const std::string& minigame, int rank, int map, int totalLevel, int failcount);
  virtual void earn_virtual_currency(const std::string& virtual_currency_name, int amount, const std::string& source);
  virtual void spend_virtual_currency(const std::string& virtual_currency_name, int amount,
                                      const std::string& item_name);
  virtual void ads_inter_click();
  virtual void ads_inter_load();
  virtual void ads_inter_start_show();
  virtual void ads_inter_displayed();
  virtual void ads_inter_fail(const std::string& errormsg);
  virtual void ads_reward_offer(const std::string& placement, const std::string& reward);
  virtual void ads_reward_click(const std::string& placement, const std::string& reward);
  virtual void ads_reward_start_show(const std::string& placement, const std::string& reward);
  virtual void ads_reward_displayed(const std::string& placement, const std::string& reward);
  virtual void ads_reward_complete(const std::string& placement, const std::string& reward);
  virtual void ads_reward_fail(const std::string& placement, const std::string& reward, const std::string& errormsg);
  virtual void ADS_RevenuePain(const ImpressionData& data);

  // Whether this run is a development build (events off).
  bool isDevBuild() const;

  // Written by the service's completions, read by the main thread every frame.
  std::atomic<bool> firebaseIniting{false};
  std::atomic<bool> fireBaseReady{false};
  std::atomic<bool> is_remote_config_done{false};
  std::atomic<bool> is_remote_config_success{false};

 protected:
  void OnCreate() override;
  // The world's analytics service, or null.
  engine::sdk::Analytics* analytics() const;
  // Sends one event unless this is a development build; a failure is logged, never thrown.
  void Send(const std::string& name, const engine::sdk::EventParameters& parameters);

 private:
  engine::time::Routine I_Init();
  void CheckFireBase();
};

}  // namespace game
