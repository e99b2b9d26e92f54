/*
 * Forwards the news view's requests to the SDK's internal adapter on a device, does nothing
 * elsewhere, and registers the same calls for scripts.
 */
#include "platform/NewsBlastScript.h"

#include "platform/DevicePlatform.h"
#include "platform/OrbInternalAdapter.h"

namespace sprout {

void NewsBlastScript::SetGameObjectNameForNB(const std::string& gameObjectName) {
  if (IsDevicePlatform()) OrbInternalAdapter::Instance().setGameObjectName(gameObjectName);
}
// The parameter is unnamed because it has no effect; it stays in the signature so that callers and
// the script binding can still pass a flag.
void NewsBlastScript::StartNews(bool) {
  if (IsDevicePlatform()) OrbInternalAdapter::Instance().doNewsBlast();
}

}  // namespace sprout

// What scripts see of the news blast facade.
#include "engine/reflect/Registry.h"

namespace sprout {

// CancelShowNewsBlast is bound although its body is empty, so scripts that call it keep running.
void RegisterNewsBlastScript(engine::Registry& r) {
  using N = NewsBlastScript;
  r.cls<N>("NewsBlastScript")
      .doc(
          "The SDK's news view (reach it through PluginManager.newsBlast); PluginManager.newsblastIsShow "
          "tells "
          "whether it is up.")
      .method("SetGameObjectNameForNB", &N::SetGameObjectNameForNB)
      .doc("Names the scene object that receives the SDK's answers; passed on only on a device.")
      .method("StartNews", &N::StartNews)
      .doc("Shows the news view; the flag is ignored.")
      .method("CancelShowNewsBlast", &N::CancelShowNewsBlast)
      .doc("Does nothing.");
}

}  // namespace sprout
