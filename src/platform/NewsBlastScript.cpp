/*
 * Passes news blast calls on to the internal SDK adapter on a device, and drops them anywhere else
 * without an error.
 */
#include "platform/NewsBlastScript.h"

#include "platform/DevicePlatform.h"
#include "platform/OrbInternalAdapter.h"

namespace sprout {

void NewsBlastScript::SetGameObjectNameForNB(const std::string& gameObjectName) {
  if (IsDevicePlatform()) OrbInternalAdapter::Instance().setGameObjectName(gameObjectName);
}
void NewsBlastScript::StartNews(bool) {
  if (IsDevicePlatform()) OrbInternalAdapter::Instance().doNewsBlast();
}

}  // namespace sprout
