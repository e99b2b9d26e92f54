/*
 * Passes each call to the shared OrbInternalAdapter once IsDevicePlatform agrees, so off a device
 * the adapter is not even fetched. HasRated relies on && stopping early to give false there.
 */
#include "platform/RateToolScript.h"

#include "platform/DevicePlatform.h"
#include "platform/OrbInternalAdapter.h"

namespace sprout {
namespace {
OrbInternalAdapter& sdk() { return OrbInternalAdapter::Instance(); }
}  // namespace

void RateToolScript::SetGameObjectNameForRT(const std::string& gameObjectName) {
  if (IsDevicePlatform()) sdk().setGameObjectName(gameObjectName);
}
void RateToolScript::RateForID(const std::string&, const std::string&) {
  if (IsDevicePlatform()) sdk().rateUs();
}
bool RateToolScript::HasRated() { return IsDevicePlatform() && sdk().isRate(); }
void RateToolScript::OpenUrl(const std::string& url) {
  if (IsDevicePlatform()) sdk().openUrl(url);
}

}  // namespace sprout
