#include "game/services/app_open_ads_manager.h"

namespace game {

struct AppOpenAdsManager::Impl {};

AppOpenAdsManager::AppOpenAdsManager() : impl_(std::make_unique<Impl>()) {}
AppOpenAdsManager::~AppOpenAdsManager() = default;

void AppOpenAdsManager::OnCreate() { Registration().Register(*this); }
void AppOpenAdsManager::OnDestroy() {}
void AppOpenAdsManager::OnAppPause(bool) {}

void AppOpenAdsManager::SetNetwork(std::shared_ptr<engine::sdk::AppOpenAdNetwork> network) {
  network_ = std::move(network);
}
void AppOpenAdsManager::Init() {}
void AppOpenAdsManager::ShowAOA() {}
void AppOpenAdsManager::DropShowAOA() { dropAOA = true; }
void AppOpenAdsManager::ShowAdIfAvailable() {}
void AppOpenAdsManager::LoadAd() {}
bool AppOpenAdsManager::IsAdAvailable() const { return false; }

}  // namespace game
