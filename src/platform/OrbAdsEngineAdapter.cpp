/*
 * Turns each ads operation into a Java call on the SDK's ads manager object, with the method names
 * taken from the adapter's own constants.
 */
#include "platform/OrbAdsEngineAdapter.h"

#include "platform/AndroidHelper.h"

namespace sprout {
namespace {
using engine::JavaType;
using engine::JavaValue;

// Fetches the manager object anew for each call instead of keeping it. The result type has to
// match the as... conversion the caller applies, such as Boolean with asBoolean.
JavaValue call(const std::string& method, JavaType result, const std::vector<JavaValue>& args = {}) {
  return AndroidHelper::Call(AndroidHelper::getAdsManagerAndroidObject(), method.c_str(), result, args);
}
}  // namespace

OrbAdsEngineAdapter& OrbAdsEngineAdapter::Instance() {
  static OrbAdsEngineAdapter adapter;
  return adapter;
}

bool OrbAdsEngineAdapter::showAd(int adType) {
  return call(showAdMethod, JavaType::Boolean, {JavaValue::Int(adType)}).asBoolean();
}

void OrbAdsEngineAdapter::removeAd(int adType) {
  call(removeAdMethod, JavaType::Void, {JavaValue::Int(adType)});
}

void OrbAdsEngineAdapter::setPosition(int adType, int bannerPosition) {
  call(setBannerPositionMethod, JavaType::Void, {JavaValue::Int(adType), JavaValue::Int(bannerPosition)});
}

void OrbAdsEngineAdapter::setGameObjName(const std::string& name) {
  call(setGameObjNameMethod, JavaType::Void, {JavaValue::String(name)});
}

// Width and height come from two separate Java calls, so they are not read as one snapshot. A 320
// by 50 banner gives {320.0, 50.0}.
engine::Vector2 OrbAdsEngineAdapter::getBannerSize(int adType) {
  int width = call(getAdBannerWidthMethod, JavaType::Int, {JavaValue::Int(adType)}).asInt();
  int height = call(getAdBannerHeightMethod, JavaType::Int, {JavaValue::Int(adType)}).asInt();
  return {static_cast<float>(width), static_cast<float>(height)};
}

void OrbAdsEngineAdapter::StopAdsRequests() { call(interruptAdsMethod, JavaType::Void); }
void OrbAdsEngineAdapter::StartAdsRequests() { call(recoveryAdsMethod, JavaType::Void); }

}  // namespace sprout
