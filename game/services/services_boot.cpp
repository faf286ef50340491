#include "game/services/boot.h"
#include "game/services/cdpr_ccpa.h"
#include "game/services/firebase_manager.h"
#include "game/services/plugin_manager.h"
#include "game/services/service_host.h"

namespace game {

void AddServiceManagers(engine::core::Object& managers) {
  // The services first: the managers look them up from their first call on.
  ServiceHost& host = managers.AddComponent<ServiceHost>();
  PluginManager& plugins = managers.AddComponent<PluginManager>();
  plugins.isCDPR_CCPA = host.settings().consent.enabled;
  managers.AddComponent<FirebaseManager>();
  managers.AddComponent<CDPR_CCPA>();
}

}  // namespace game
