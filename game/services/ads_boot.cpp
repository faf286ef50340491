/*
 * Puts MaxManager on the managers' object before AppOpenAdsManager, which consults it.
 */
#include "game/services/boot.h"
#include "game/services/max_manager.h"

namespace game {

void AddAdManagers(engine::core::Object& managers) {
  managers.AddComponent<MaxManager>();
  managers.AddComponent<AppOpenAdsManager>();
}

}  // namespace game
