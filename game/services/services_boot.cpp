#include "game/services/boot.h"
#include "game/services/firebase_manager.h"
#include "game/services/plugin_manager.h"

namespace game {

void AddServiceManagers(engine::core::Object& managers) {
  managers.AddComponent<PluginManager>();
  managers.AddComponent<FirebaseManager>();
}

}  // namespace game
