/*
 * Plays two ad networks under a test's control. Operations on the first log themselves, may throw
 * on request and store what they were given; the Fire methods later pass the stored unit to the
 * stored callbacks. The second keeps a queue of load callbacks that the test answers oldest first.
 * Callbacks run inside the call that fires them, with no frame or delay between, and an unset one
 * is skipped.
 */
#include "engine/sdk/ad_fake_network.h"

#include <stdexcept>

namespace engine::sdk {

// The call is logged before the throw, so failed calls are counted too. In the setters Record runs
// first, and a throw leaves the old value in place.
void FakeAdNetwork::Record(const std::string& call, const std::string& operation) {
  calls_.push_back(call);
  if (throwOn.count(operation)) throw std::runtime_error(operation + " failed");
}

// Matches by prefix: "LoadInterstitial" counts loads of any unit, "LoadInterstitial a" also those
// of unit "ab".
int FakeAdNetwork::CountCalls(const std::string& prefix) const {
  int n = 0;
  for (const std::string& c : calls_) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

AdInfo FakeAdNetwork::Info(const std::string& unit, const std::string& placement) const {
  return AdInfo{unit, "FakeNetwork", placement, "", revenue};
}

void FakeAdNetwork::SetInitializedCallback(std::function<void(const AdSdkConfiguration&)> callback) {
  Record("SetInitializedCallback", "SetInitializedCallback");
  initializedCb_ = std::move(callback);
}
void FakeAdNetwork::SetUserId(const std::string& userId) {
  Record("SetUserId", "SetUserId");
  userId_ = userId;
}
void FakeAdNetwork::SetSdkKey(const std::string& sdkKey) {
  Record("SetSdkKey", "SetSdkKey");
  sdkKey_ = sdkKey;
}
void FakeAdNetwork::Initialize() { Record("Initialize", "Initialize"); }
void FakeAdNetwork::SetInterstitialCallbacks(FullscreenAdCallbacks callbacks) {
  Record("SetInterstitialCallbacks", "SetInterstitialCallbacks");
  inter_ = std::move(callbacks);
}
void FakeAdNetwork::SetRewardedCallbacks(FullscreenAdCallbacks callbacks) {
  Record("SetRewardedCallbacks", "SetRewardedCallbacks");
  rewarded_ = std::move(callbacks);
}
void FakeAdNetwork::SetBannerRevenueCallback(std::function<void(const std::string&, const AdInfo&)> callback) {
  Record("SetBannerRevenueCallback", "SetBannerRevenueCallback");
  bannerRevenue_ = std::move(callback);
}
void FakeAdNetwork::LoadInterstitial(const std::string& unit) {
  // Stored before Record can throw, so a Fire call after a failed load still names this unit.
  interUnit_ = unit;
  Record("LoadInterstitial " + unit, "LoadInterstitial");
}
void FakeAdNetwork::LoadRewardedAd(const std::string& unit) {
  rewardedUnit_ = unit;
  Record("LoadRewardedAd " + unit, "LoadRewardedAd");
}
// Takes no account of the unit and leaves no entry in the log, so polling does not disturb counted
// calls.
bool FakeAdNetwork::IsInterstitialReady(const std::string& unit) const {
  if (throwOn.count("IsInterstitialReady")) throw std::runtime_error("IsInterstitialReady failed");
  return interstitialReady;
}
bool FakeAdNetwork::IsRewardedAdReady(const std::string& unit) const {
  if (throwOn.count("IsRewardedAdReady")) throw std::runtime_error("IsRewardedAdReady failed");
  return rewardedReady;
}
void FakeAdNetwork::ShowInterstitial(const std::string& unit) {
  interUnit_ = unit;
  Record("ShowInterstitial " + unit, "ShowInterstitial");
  // Reached only when the show did not throw; a throwing show leaves the ad ready.
  interstitialReady = false;
}
void FakeAdNetwork::ShowRewardedAd(const std::string& unit) {
  rewardedUnit_ = unit;
  Record("ShowRewardedAd " + unit, "ShowRewardedAd");
  rewardedReady = false;
}
void FakeAdNetwork::CreateBanner(const std::string& unit, BannerPosition) {
  Record("CreateBanner " + unit, "CreateBanner");
  bannerUnit_ = unit;
  // A new banner starts hidden, even when the one before it was visible.
  bannerVisible_ = false;
}
void FakeAdNetwork::SetBannerBackgroundColor(const std::string& unit, const glm::vec4& color) {
  Record("SetBannerBackgroundColor " + unit, "SetBannerBackgroundColor");
  bannerColor_ = color;
}
void FakeAdNetwork::ShowBanner(const std::string& unit) {
  Record("ShowBanner " + unit, "ShowBanner");
  bannerVisible_ = true;
}
void FakeAdNetwork::HideBanner(const std::string& unit) {
  Record("HideBanner " + unit, "HideBanner");
  bannerVisible_ = false;
}
std::string FakeAdNetwork::CountryCode() const { return countryCode; }

void FakeAdNetwork::FireInitialized() {
  // Set first, so a receiver that asks IsInitialized gets true.
  initialized_ = true;
  if (initializedCb_) initializedCb_(AdSdkConfiguration{countryCode});
}
// Readiness is raised before the callback, so a receiver can show the ad at once. It is raised
// without a callback too.
void FakeAdNetwork::FireLoaded(Kind kind) {
  if (kind == Kind::Interstitial)
    interstitialReady = true;
  else
    rewardedReady = true;
  if (Callbacks(kind).loaded) Callbacks(kind).loaded(Unit(kind), Info(Unit(kind)));
}
void FakeAdNetwork::FireLoadFailed(Kind kind, const std::string& message) {
  if (Callbacks(kind).loadFailed) Callbacks(kind).loadFailed(Unit(kind), AdError{204, message});
}
void FakeAdNetwork::FireDisplayFailed(Kind kind, const std::string& message) {
  if (Callbacks(kind).displayFailed) Callbacks(kind).displayFailed(Unit(kind), AdError{-23, message}, Info(Unit(kind)));
}
void FakeAdNetwork::FireDisplayed(Kind kind) {
  if (Callbacks(kind).displayed) Callbacks(kind).displayed(Unit(kind), Info(Unit(kind)));
}
void FakeAdNetwork::FireClicked(Kind kind) {
  if (Callbacks(kind).clicked) Callbacks(kind).clicked(Unit(kind), Info(Unit(kind)));
}
void FakeAdNetwork::FireRevenuePaid(Kind kind, const std::string& placement) {
  if (Callbacks(kind).revenuePaid) Callbacks(kind).revenuePaid(Unit(kind), Info(Unit(kind), placement));
}
// Takes no Kind, since a reward goes to the rewarded callbacks alone.
void FakeAdNetwork::FireRewardReceived() {
  if (rewarded_.rewardReceived) rewarded_.rewardReceived(rewardedUnit_, AdReward{"coins", 1}, Info(rewardedUnit_));
}
void FakeAdNetwork::FireHidden(Kind kind) {
  if (Callbacks(kind).hidden) Callbacks(kind).hidden(Unit(kind), Info(Unit(kind)));
}
void FakeAdNetwork::FireBannerRevenuePaid() {
  if (bannerRevenue_) bannerRevenue_(bannerUnit_, Info(bannerUnit_));
}

void FakeAppOpenAdNetwork::Initialize(std::function<void()> onComplete) {
  if (throwOn.count("Initialize")) throw std::runtime_error("Initialize failed");
  onInitialized_ = std::move(onComplete);
}
void FakeAppOpenAdNetwork::Load(const std::string& unit, ScreenOrientation orientation, LoadCallback onLoaded) {
  // Throws before anything is counted or queued: loads() and waitingLoads() cover accepted calls
  // only.
  if (throwOn.count("Load")) throw std::runtime_error("Load failed");
  ++loads_;
  lastUnit_ = unit;
  lastOrientation_ = orientation;
  pendingLoads_.push_back(std::move(onLoaded));
}
// The callback is kept, so a second call runs it again.
void FakeAppOpenAdNetwork::CompleteInitialize() {
  if (onInitialized_) onInitialized_();
}
std::shared_ptr<FakeAppOpenAdNetwork::Ad> FakeAppOpenAdNetwork::CompleteLoad() {
  if (pendingLoads_.empty()) return nullptr;
  // Taken off the queue before it runs, so a callback that calls Load again adds to the tail; with
  // one load waiting, waitingLoads() is then 1, for the new one.
  LoadCallback cb = std::move(pendingLoads_.front());
  pendingLoads_.erase(pendingLoads_.begin());
  auto ad = std::make_shared<Ad>();
  if (cb) cb(ad, nullptr);
  return ad;
}
void FakeAppOpenAdNetwork::FailLoad(const std::string& message) {
  if (pendingLoads_.empty()) return;
  LoadCallback cb = std::move(pendingLoads_.front());
  pendingLoads_.erase(pendingLoads_.begin());
  // The error lives on the stack, so the receiver's pointer to it is good only during the
  // callback.
  const AdError error{3, message};
  if (cb) cb(nullptr, &error);
}

}  // namespace engine::sdk
