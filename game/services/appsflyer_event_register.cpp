/*
 * Names the attribution events, builds their values and passes them to one service shared by the
 * whole process. Every event goes through Send, which drops it while no service is set.
 */
#include "game/services/appsflyer_event_register.h"

#include <exception>

#include "engine/platform/log.h"

namespace game {

namespace {
// Not owned: whoever calls Use keeps the service alive until another, or null, replaces it.
engine::sdk::Attribution* g_service = nullptr;
}

void AppsflyerEventRegister::Use(engine::sdk::Attribution* service) { g_service = service; }
engine::sdk::Attribution* AppsflyerEventRegister::service() { return g_service; }

void AppsflyerEventRegister::Send(const std::string& name, const engine::sdk::TextMap& values) {
  if (g_service == nullptr) return;
  // A standard exception from the service is logged under the event's name and goes no further, so
  // the match or ad flow that sent the event carries on.
  try {
    g_service->SendEvent(name, values);
  } catch (const std::exception& e) {
    engine::platform::log::Failure(name, e.what());
  }
}

void AppsflyerEventRegister::af_achievement_unlocked(int level, const std::string& nameMinigame, bool isWin) {
  engine::sdk::TextMap values;
  values.Set("af_level", std::to_string(level));
  values.Set("content_id", nameMinigame);
  values.Set("af_win", isWin ? "True" : "False");
  Send("af_level_achieved", values);
}

void AppsflyerEventRegister::af_inters_ad_eligible() { Send("af_inters_ad_eligible", {}); }
void AppsflyerEventRegister::af_inters_api_called() { Send("af_inters_api_called", {}); }
void AppsflyerEventRegister::af_inters_displayed() { Send("af_inters_displayed", {}); }
void AppsflyerEventRegister::af_rewarded_ad_eligible() { Send("af_rewarded_ad_eligible", {}); }
void AppsflyerEventRegister::af_rewarded_api_called() { Send("af_rewarded_api_called", {}); }
void AppsflyerEventRegister::af_rewarded_displayed() { Send("af_rewarded_displayed", {}); }
void AppsflyerEventRegister::af_rewarded_ad_completed() { Send("af_rewarded_ad_completed", {}); }

}  // namespace game
