#include "game/services/max_manager.h"

#include "game/core/game_manager.h"

namespace game {

struct MaxManager::Impl {};

MaxManager::MaxManager() : impl_(std::make_unique<Impl>()) {}
MaxManager::~MaxManager() = default;

void MaxManager::OnCreate() { Registration().Register(*this); }
void MaxManager::OnPhysicsStep() {}
void MaxManager::OnFrame() {}
void MaxManager::OnDestroy() {}

void MaxManager::SetNetwork(std::shared_ptr<engine::sdk::AdNetwork> network) { network_ = std::move(network); }
void MaxManager::Init() {}

void MaxManager::ShowInterstitial(const std::string&, std::function<void()> OnFinish, bool) {
  isStartWaitting_Inter = false;
  isInterLastSuccess = true;
  if (OnFinish) OnFinish();
}

bool MaxManager::ShowRewardedAd(const std::string& placement, const std::string& reward,
                                std::function<void()> OnFinish, std::function<void()> OnFail) {
  _rewardPlacement = placement;
  _reward = reward;
  GameManager* gm = GameManager::exists() ? GameManager::ins() : nullptr;
  if (gm != nullptr && gm->isRemoveAllAds) {
    if (OnFinish) OnFinish();
    return true;
  }
  if (OnFail) OnFail();
  return false;
}

bool MaxManager::isRewardedVideoAvailable() { return false; }
bool MaxManager::IsLoadInterstitial() { return false; }
void MaxManager::LoadInterstitial() {}
void MaxManager::LoadRewardedAd() {}
void MaxManager::ReloadBanner() {}
void MaxManager::ShowBanner() {}
void MaxManager::HideBanner() { isBannerShowing = false; }
bool MaxManager::WinRuleBlocks() const { return false; }
bool MaxManager::TimeCapBlocks() const { return false; }
bool MaxManager::AdFreeWindowBlocks() const { return false; }

}  // namespace game
