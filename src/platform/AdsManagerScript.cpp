/*
 * Guards each call to the ad adapter with a platform check, so off a device the adapter instance
 * is not even requested. Calls that return a value then give false or a zero size, and the rest do
 * nothing.
 */
#include "platform/AdsManagerScript.h"

#include "platform/AdType.h"
#include "platform/DevicePlatform.h"
#include "platform/OrbAdsEngineAdapter.h"

namespace sprout {
namespace {
OrbAdsEngineAdapter& sdk() { return OrbAdsEngineAdapter::Instance(); }
}  // namespace

void AdsManagerScript::SetGameObjectName(const std::string& gameObjectName) {
  if (IsDevicePlatform()) sdk().setGameObjName(gameObjectName);
}
// The && stops before sdk() off a device; on one, the adapter's own answer is returned.
bool AdsManagerScript::ShowAd(int adType) { return IsDevicePlatform() && sdk().showAd(adType); }
void AdsManagerScript::RemoveAd(int adType) {
  if (IsDevicePlatform()) sdk().removeAd(adType);
}
void AdsManagerScript::SetPosition(int adType, int positionType) {
  if (IsDevicePlatform()) sdk().setPosition(adType, positionType);
}
engine::Vector2 AdsManagerScript::GetBannerSize() {
  // The size is asked for with the banner type code, 2720.
  return IsDevicePlatform() ? sdk().getBannerSize(AdTypeBannerAds) : engine::Vector2{0, 0};
}
void AdsManagerScript::StartAdsRequests() {
  if (IsDevicePlatform()) sdk().StartAdsRequests();
}
void AdsManagerScript::StopAdsRequests() {
  if (IsDevicePlatform()) sdk().StopAdsRequests();
}

}  // namespace sprout
