/*
 * Forwards rating and link calls to the one OrbInternalAdapter instance. The class holds no state,
 * so each call checks the platform afresh and goes straight through. Because that check comes
 * first, the adapter is not even fetched off a device.
 */
#include "platform/RateToolScript.h"

#include "platform/DevicePlatform.h"
#include "platform/OrbInternalAdapter.h"

namespace sprout {
namespace {
OrbInternalAdapter& sdk() { return OrbInternalAdapter::Instance(); }
}  // namespace

// The name goes to the same adapter instance that ShareControllerScript hands its own name to, not
// to one kept for rating alone.
void RateToolScript::SetGameObjectNameForRT(const std::string& gameObjectName) {
  if (IsDevicePlatform()) sdk().setGameObjectName(gameObjectName);
}
void RateToolScript::RateForID(const std::string&, const std::string&) {
  if (IsDevicePlatform()) sdk().rateUs();
}
// The answer is not cached, so each call on a device asks the adapter again.
bool RateToolScript::HasRated() { return IsDevicePlatform() && sdk().isRate(); }
void RateToolScript::OpenUrl(const std::string& url) {
  if (IsDevicePlatform()) sdk().openUrl(url);
}

}  // namespace sprout

// What scripts see of the rating facade.
#include "engine/reflect/Registry.h"

namespace sprout {

void RegisterRateToolScript(engine::Registry& r) {
  using R = RateToolScript;
  r.cls<R>("RateToolScript")
      .doc("Rating calls (reach it through PluginManager.rateTool); off a device nothing is sent.")
      .method("SetGameObjectNameForRT", &R::SetGameObjectNameForRT)
      .doc("Names the scene object that receives the SDK's answers; passed on only on a device.")
      .method("RateForID", &R::RateForID)
      .doc("Opens the store's rating page; both arguments are ignored.")
      .method("HasRated", &R::HasRated)
      .doc("Whether the player has rated the app; false off a device.")
      .method("OpenUrl", &R::OpenUrl)
      .doc("Opens the URL outside the app.");
}

}  // namespace sprout
