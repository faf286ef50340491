#include "game/services/max_manager.h"

#include "game/core/game_manager.h"

namespace game {

void MaxManager::ShowRewardedAd(const std::string& placement, const std::string& reward, std::function<void()> OnFinish,
                                std::function<void()> OnFail) {
  GameManager* gm = GameManager::exists() ? GameManager::ins() : nullptr;
  if (gm != nullptr && gm->isRemoveAllAds) {
    if (OnFinish) OnFinish();
    return;
  }
  if (OnFail) OnFail();
}

}  // namespace game
