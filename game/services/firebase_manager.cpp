/*
 * Reports game activity to an analytics service and copies remotely configured values into
 * PluginManager. Init starts a routine that runs the dependency check, waits for its completion to
 * clear firebaseIniting, and starts a fetch when fireBaseReady is set; the fetch's completion
 * activates the configuration and hands over to RefrectProperties. Events pass through Send, which
 * applies the development-build rule and logs exceptions, while ADS_RevenuePain repeats that rule
 * itself and user properties take the separate path of SetUserProperty. Gold events arrive without
 * an explicit call, through the subscription made on creation. The atomic flags carry results from
 * the service's completions back to the code that polls them.
 */
#include "game/services/firebase_manager.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "game/core/data_manager.h"
#include "game/core/game_options.h"
#include "game/services/plugin_manager.h"

namespace game {

void FirebaseManager::OnCreate() {
  Registration().Register(*this);
  // Every change of the gold updates the player's total; a booked one is also an earn or spend.
  DataManager::goldChanged().Connect(*this, [this](const GoldChange& change) {
    // Only the registered instance reports. A second instance subscribes too, and without this
    // test one gold change could be sent twice.
    if (ins() != this) return;
    SetUserProperty("total_currency", std::to_string(change.gold));
    // The total above goes out for every change, while the earn and spend events are kept for
    // changes flagged isFirebase.
    if (!change.isFirebase) return;
    if (change.amount > 0) {
      earn_virtual_currency("money", change.amount, change.nameEvent);
    } else {
      // The sign of the change picks the event and the event carries the magnitude: a change of
      // -50 is reported as a spend of 50, with nameEvent as the item name.
      spend_virtual_currency("money", -change.amount, change.nameEvent);
    }
  });
}

namespace log = engine::platform::log;
using engine::sdk::EventParameter;
using engine::sdk::EventParameters;
using engine::time::Routine;

namespace {

EventParameter Text(const char* name, const std::string& value) { return {name, value}; }
// The number is sent as text, so 3 becomes "3". The currency amounts further down bypass this
// helper and are handed over as std::int64_t.
EventParameter Number(const char* name, int value) { return {name, std::to_string(value)}; }

// Reads one remote value into a field. A key the configuration does not define keeps the built-in
// default (the service would answer false or 0 and overwrite it); a value that is not of the
// field's kind stops the copy.
template <class Field>
void CopyRemote(engine::sdk::Analytics& analytics, const char* key, Field& field) {
  // The field's type picks the parser at compile time: a bool field goes through AsBool, any other
  // through AsInt. A new field of another kind, such as a string, would therefore need its own
  // branch.
  engine::sdk::RemoteValue value = analytics.GetRemoteValue(key);
  if (!value.present()) {
    if constexpr (std::is_same_v<Field, bool>) {
      log::Warningf("RemoteConfig: {} is not defined; keeps {}", key, FirebaseManager::BoolText(field));
    } else {
      log::Warningf("RemoteConfig: {} is not defined; keeps {}", key, field);
    }
    // A missing key is not an error: the field keeps its value, the caller goes on to the next
    // key, and the whole copy can still count as a success.
    return;
  }
  if constexpr (std::is_same_v<Field, bool>) {
    std::optional<bool> b = value.AsBool();
    // The exception leaves this helper and is caught in RefrectProperties, so the keys listed
    // after this one are not read in that pass. The field itself is still untouched at this point.
    if (!b) throw std::runtime_error(std::string(key) + " is not a boolean: " + value.Describe());
    field = *b;
    log::Warningf("RemoteConfig: {} = {}", key, FirebaseManager::BoolText(field));
  } else {
    std::optional<std::int64_t> n = value.AsInt();
    if (!n) throw std::runtime_error(std::string(key) + " is not a whole number: " + value.Describe());
    field = *n;
    log::Warningf("RemoteConfig: {} = {}", key, field);
  }
}

}  // namespace

std::string FirebaseManager::CheckpointEventName(const std::string& prefix, int n) {
  // The empty string is the signal to the checkpoint events to send nothing. With a limit of 20, 0
  // and 21 give "", 9 gives the suffix "09" and 10 gives "10"; the padding keeps the names at
  // equal length.
  if (n < 1 || n > kLastCheckpoint) return "";
  return prefix + (n < 10 ? "0" : "") + std::to_string(n);
}

bool FirebaseManager::isDevBuild() const {
#ifdef POCKET_DEV_BUILD
  return true;
#else
  // The options provided to the world take precedence; RunOptions() answers only when the world
  // has none. In a build with POCKET_DEV_BUILD neither is consulted.
  const GameOptions* options = world().Service<GameOptions>();
  return options != nullptr ? options->devBuild : RunOptions().devBuild;
#endif
}

// Looked up on every call instead of being kept in a member, so each caller has to handle null for
// itself.
engine::sdk::Analytics* FirebaseManager::analytics() const { return world().Service<engine::sdk::Analytics>(); }

// --- start-up and remote configuration ---

void FirebaseManager::Init() { engine::time::StartRoutine(*this, I_Init(), "FirebaseManager.I_Init"); }

void FirebaseManager::CheckFireBase() {
  // Raised before the check is requested, because I_Init waits for it to drop. Setting it after
  // the call could overwrite the false written by a completion that had already run, and the wait
  // would never end.
  firebaseIniting = true;
  try {
    engine::sdk::Analytics* service = analytics();
    if (service == nullptr) throw std::runtime_error("no analytics service");
    // The completion may run after this component is gone, so it captures a handle and looks the
    // object up again instead of keeping a raw this.
    engine::core::Handle<FirebaseManager> self(*this);
    service->CheckDependencies([self](engine::sdk::DependencyStatus status) {
      FirebaseManager* fb = self.get();
      if (fb == nullptr) return;
      if (status != engine::sdk::DependencyStatus::Available) {
        log::Errorf("Lỗi dependencies của Firebase: {}", engine::sdk::DependencyStatusName(status));
      } else {
        fb->fireBaseReady = true;
      }
      // Cleared last: the routine wakes on this flag and reads fireBaseReady right away. With the
      // two writes swapped it could see false after a successful check and skip the fetch.
      fb->firebaseIniting = false;
    });
  } catch (const std::exception& e) {
    // No completion can be counted on after an exception, so the flag is cleared here; otherwise
    // I_Init would wait forever.
    firebaseIniting = false;
    log::Failure("CheckFireBase", e.what());
  }
}

Routine FirebaseManager::I_Init() {
  CheckFireBase();
  // The routine yields here until the check has ended either way; fireBaseReady then tells success
  // from failure.
  co_await engine::time::WaitUntil([this] { return !firebaseIniting; });
  if (fireBaseReady) {
    // The handler is empty because the outcome is also left in is_remote_config_done and
    // is_remote_config_success, which other code can poll.
    fetch([](bool) {});
  } else {
    log::Error("Ko khởi tạo đc Firebase");
  }
}

void FirebaseManager::fetch(std::function<void(bool)> completionHandler) {
  try {
    engine::sdk::Analytics* service = analytics();
    if (service == nullptr) throw std::runtime_error("no analytics service");
    engine::core::Handle<FirebaseManager> self(*this);
    service->FetchRemoteConfig([self, completionHandler](const engine::sdk::FetchResult& result) {
      FirebaseManager* fb = self.get();
      if (fb == nullptr) return;
      // Means that the attempt has ended, not that values arrived; is_remote_config_success
      // answers that. It is set on failed fetches too, so code waiting for it does not hang.
      fb->is_remote_config_done = true;
      if (!result.succeeded()) {
        log::Warning("fetchTask Firebase Fail");
        fb->is_remote_config_success = false;
        if (completionHandler) completionHandler(false);
        return;
      }
      log::Warning("fetchTask Firebase Commplete");
      if (engine::sdk::Analytics* a = fb->analytics()) a->ActivateRemoteConfig([](bool) {});
      fb->RefrectProperties();
      // The handler hears whether the values really arrived, not only that the fetch ended.
      if (completionHandler) completionHandler(fb->is_remote_config_success);
    });
  } catch (const std::exception& e) {
    // Ends the wait of code polling this flag when the fetch could not even be started, for
    // example without an analytics service.
    is_remote_config_done = true;
    log::Failure("fetch", e.what());
  }
}

void FirebaseManager::RefrectProperties() {
  try {
    engine::sdk::Analytics* service = analytics();
    if (service == nullptr) throw std::runtime_error("no analytics service");
    // Both the service and the plugin manager must exist before the first copy; if either is
    // missing, no field is changed and the result is a failure.
    PluginManager* pm = PluginManager::ins();
    if (pm == nullptr) throw std::runtime_error("no plugin manager");
    engine::sdk::Analytics& a = *service;
    // The copies are not rolled back. If CostReviveStart held text that is not a whole number, the
    // fields listed above it would keep their new values, while it and those below it would keep
    // their old ones.
    CopyRemote(a, "AOA_FirstOpen", pm->AOA_FirstOpen);
    CopyRemote(a, "AOA_SessionStart", pm->AOA_SessionStart);
    CopyRemote(a, "AOA_SwitchApps", pm->AOA_SwitchApps);
    CopyRemote(a, "OpenMinigameTallmaWumbo", pm->OpenMinigameTallmaWumbo);
    CopyRemote(a, "isShowBooster", pm->isShowBooster);
    CopyRemote(a, "FreeChar_Loading", pm->FreeChar_Loading);
    CopyRemote(a, "TryFree_FormHome", pm->TryFree_FormHome);
    CopyRemote(a, "PopupFail_ButtonHomeOnTop", pm->PopupFail_ButtonHomeOnTop);
    CopyRemote(a, "ShowInter_ByWin", pm->ShowInter_ByWin);
    CopyRemote(a, "CostReviveStart", pm->CostReviveStart);
    CopyRemote(a, "CostReviveIncrease", pm->CostReviveIncrease);
    CopyRemote(a, "Setting_BtnHome", pm->Setting_BtnHome);
    CopyRemote(a, "timeOffer", pm->timeOffer);
    CopyRemote(a, "NodeStart_WinAll", pm->NodeStart_WinAll);
    CopyRemote(a, "NodeIncease_WinAll", pm->NodeIncease_WinAll);
    CopyRemote(a, "GoldOffer_Shop", pm->GoldOffer_Shop);
    CopyRemote(a, "Capping_Inter", pm->Capping_Inter);
    CopyRemote(a, "Level_PopupTurnOnInternet", pm->Level_PopupTurnOnInternet);
    CopyRemote(a, "AOA_SwitchApps_Seconds", pm->AOA_SwitchApps_Seconds);
    // Reached only when no copy threw, so true means that each key was either copied or not
    // defined remotely.
    is_remote_config_success = true;
  } catch (const std::exception& e) {
    is_remote_config_success = false;
    log::Failure("RefrectProperties", std::string(" ") + e.what());
  }
}

void FirebaseManager::StartGame_UserProperty() {
  // Leaves before the save record is touched, so a development run does not use up the retention
  // marks below.
  if (isDevBuild()) return;
  try {
    DataManager* dm = DataManager::existing();
    if (dm == nullptr || !dm->gameSave) throw std::runtime_error("no save record");
    GameSave& save = *dm->gameSave;
    // A clock set back gives a negative day count: no retention day to mark then.
    if (save.totalDays >= 0 && save.totalDays <= 7) {
      // One mark per day number, with totalDays as the index, so the array needs at least eight
      // entries (0 to 7). On day 3 the first run sends retent_type 3 and sets entry 3; a second
      // run that day finds the mark and sends only the four properties after it.
      bool& marked = save.firebase_retent_type[static_cast<std::size_t>(save.totalDays)];
      if (!marked) {
        OnSetProperty("retent_type", save.totalDays);
        marked = true;
      }
      OnSetProperty("days_played", save.daysPlayed);
      OnSetProperty("level_played", save.levelPass);
      OnSetProperty("total_currency", save.gold);
      OnSetProperty("start_minigame", save.levelStart);
    }
    // Relies on totalSession still being 0 during the first run, so this method has to be called
    // before that session is counted. It stands outside the day range check and does not depend on
    // it.
    if (save.totalSession == 0) first_open();
    if (save.daysPlayed == 1) OnSetProperty("level_played_1stday", save.levelPass);
  } catch (const std::exception& e) {
    log::Failure("StartGame_UserProperty", e.what());
  }
}

// Unlike Send, this has no development-build test. A missing service drops the property silently,
// and any exception ends here, so callers such as the gold handler carry on.
void FirebaseManager::SetUserProperty(const std::string& name, const std::string& value) {
  try {
    if (engine::sdk::Analytics* a = analytics()) a->SetUserProperty(name, value);
  } catch (...) {
    log::Failure("OnSetProperty", " " + name);
  }
}

// --- events ---

void FirebaseManager::Send(const std::string& name, const EventParameters& parameters) {
  // The common gate of the event methods: being tested here, the rule need not be repeated in each
  // of them. ADS_RevenuePain does not come through here and tests for itself.
  if (isDevBuild()) return;
  try {
    if (engine::sdk::Analytics* a = analytics()) a->LogEvent(name, parameters);
  } catch (const std::exception& e) {
    log::Failure(name, e.what());
  }
}

void FirebaseManager::first_open() { Send("first_open", {}); }

void FirebaseManager::check_point(int totalLevel, const std::string& name_game_cur, int rank, int map) {
  // The level number goes into the event's name, not its parameters: level 12 sends
  // "checkpoint_12", level 21 sends nothing.
  std::string name = CheckpointEventName("checkpoint_", totalLevel);
  if (name.empty()) return;
  Send(name, {Text("name_game_cur", name_game_cur), Number("rank", rank), Number("map", map)});
}

void FirebaseManager::checkpoint_endgame(int totalLevel, const std::string& name_game_cur, int rank, int map,
                                         bool isWin) {
  std::string name = CheckpointEventName("checkpoint_endgame_", totalLevel);
  if (name.empty()) return;
  Send(name, {Text("name_game_cur", name_game_cur), Number("rank", rank), Number("map", map),
              Text("is_win", isWin ? "win" : "lose")});
}

namespace {
// The general event carries the minigame's name; its per-minigame copy does not.
EventParameters WithName(const std::string& minigame, const EventParameters& rest) {
  // The name comes first and the other parameters follow in their given order. The input list is
  // left unchanged, so callers can send it again for the per-minigame event.
  EventParameters all{Text("name_game_cur", minigame)};
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}
}  // namespace

// Sends two events from one parameter list. For a minigame called "race", level_start carries
// name_game_cur "race", and level_start_race carries only the rest, since its name already tells
// the minigame. The revive, complete and fail events below follow the same pattern, so a parameter
// added to rest reaches both events.
void FirebaseManager::level_start(const std::string& minigame, int rank, int map, int totalLevel, int current_money) {
  EventParameters rest{Number("rank", rank), Number("map", map), Number("level", totalLevel),
                       Number("current_money", current_money)};
  Send("level_start", WithName(minigame, rest));
  Send("level_start_" + minigame, rest);
}

void FirebaseManager::level_revive(const std::string& minigame, int rank, int map, int totalLevel,
                                   int seconds_remaining, bool isRewardAds) {
  // BoolText makes the flag "True" or "False", the same spelling that bool user properties use.
  EventParameters rest{Number("rank", rank), Number("map", map), Number("level", totalLevel),
                       Number("seconds_remaining", seconds_remaining), Text("reward_Ads", BoolText(isRewardAds))};
  Send("level_revive", WithName(minigame, rest));
  Send("level_revive_" + minigame, rest);
}

void FirebaseManager::level_complete(const std::string& minigame, int rank, int map, int totalLevel,
                                     int real_time_played) {
  EventParameters rest{Number("rank", rank), Number("map", map), Number("level", totalLevel),
                       Number("real_time_played", real_time_played)};
  Send("level_complete", WithName(minigame, rest));
  Send("level_complete_" + minigame, rest);
}

void FirebaseManager::level_fail(const std::string& minigame, int rank, int map, int totalLevel, int failcount) {
  EventParameters rest{Number("rank", rank), Number("map", map), Number("level", totalLevel),
                       Number("failcount", failcount)};
  Send("level_fail", WithName(minigame, rest));
  Send("level_fail_" + minigame, rest);
}

// The amount is sent as given, without a sign correction; the gold handler calls this only for
// amounts above zero.
void FirebaseManager::earn_virtual_currency(const std::string& virtual_currency_name, int amount,
                                            const std::string& source) {
  Send("earn_virtual_currency", {Text("virtual_currency_name", virtual_currency_name),
                                 {"value", static_cast<std::int64_t>(amount)},
                                 Text("source", source)});
}

void FirebaseManager::spend_virtual_currency(const std::string& virtual_currency_name, int amount,
                                             const std::string& item_name) {
  // Accepts either sign: -50 and 50 both report 50. Widening comes before the negation because the
  // lowest int, -2147483648, has no positive counterpart in 32 bits.
  const std::int64_t spent = amount < 0 ? -static_cast<std::int64_t>(amount) : amount;
  Send("spend_virtual_currency",
       {Text("virtual_currency_name", virtual_currency_name), {"value", spent}, Text("item_name", item_name)});
}

void FirebaseManager::ads_inter_click() { Send("ads_inter_click", {}); }
void FirebaseManager::ads_inter_load() { Send("ads_inter_load", {}); }
void FirebaseManager::ads_inter_start_show() { Send("ads_inter_start_show", {}); }
void FirebaseManager::ads_inter_displayed() { Send("ads_inter_displayed", {}); }
void FirebaseManager::ads_inter_fail(const std::string& errormsg) {
  Send("ads_inter_fail", {Text("errormsg", errormsg)});
}

// The six reward events share the placement and reward pair, and the failure event adds the error
// text. None of them checks that an earlier step was reported, so the order of the steps is up to
// the caller.
void FirebaseManager::ads_reward_offer(const std::string& placement, const std::string& reward) {
  Send("ads_reward_offer", {Text("placement", placement), Text("reward", reward)});
}
void FirebaseManager::ads_reward_click(const std::string& placement, const std::string& reward) {
  Send("ads_reward_click", {Text("placement", placement), Text("reward", reward)});
}
void FirebaseManager::ads_reward_start_show(const std::string& placement, const std::string& reward) {
  Send("ads_reward_start_show", {Text("placement", placement), Text("reward", reward)});
}
void FirebaseManager::ads_reward_displayed(const std::string& placement, const std::string& reward) {
  Send("ads_reward_displayed", {Text("placement", placement), Text("reward", reward)});
}
void FirebaseManager::ads_reward_complete(const std::string& placement, const std::string& reward) {
  Send("ads_reward_complete", {Text("placement", placement), Text("reward", reward)});
}
void FirebaseManager::ads_reward_fail(const std::string& placement, const std::string& reward,
                                      const std::string& errormsg) {
  Send("ads_reward_fail", {Text("placement", placement), Text("reward", reward), Text("errormsg", errormsg)});
}

void FirebaseManager::ADS_RevenuePain(const ImpressionData& data) {
  // The development-build test is repeated because both events below are logged directly on the
  // service instead of through Send.
  if (isDevBuild()) return;
  // Built once so that both events carry identical data. The revenue is passed on unconverted
  // beside a fixed currency of USD, so data.Revenue has to be in dollars already.
  const EventParameters parameters{Text("ad_platform", "applovin"),
                                   Text("ad_source", data.NetworkName),
                                   Text("ad_unit_name", data.AdUnitIdentifier),
                                   Text("currency", "USD"),
                                   {"value", data.Revenue},
                                   Text("placement", data.Placement),
                                   Text("country_code", data.CountryCode),
                                   Text("ad_format", data.AdFormat)};
  engine::sdk::Analytics* a = analytics();
  if (a == nullptr) return;
  // Two guarded sends: a failure of the first must not cost the second.
  try {
    a->LogEvent("ad_impression", parameters);
  } catch (const std::exception& e) {
    log::Failure("ADS_RevenuePain", e.what());
  }
  try {
    a->LogEvent("ad_impression_qel", parameters);
  } catch (const std::exception& e) {
    log::Failure("ad_impression_qel", e.what());
  }
}

}  // namespace game
