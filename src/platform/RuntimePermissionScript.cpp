/*
 * Passes permission requests to OrbPermissionAdapter on a device and does nothing with them
 * elsewhere.
 */
#include "platform/RuntimePermissionScript.h"

#include "platform/DevicePlatform.h"
#include "platform/OrbPermissionAdapter.h"

namespace sprout {

std::shared_ptr<RuntimePermissionScript> RuntimePermissionScript::getInstance() {
  // Created on the first call and shared from then on, so a name set through one pointer is seen
  // through all of them.
  static auto instance = std::make_shared<RuntimePermissionScript>();
  return instance;
}

// The name is stored before the platform check, so gameObjectName() returns it off a device too.
void RuntimePermissionScript::setGameObjectName(const std::string& name) {
  _gameObjectName = name;
  if (IsDevicePlatform()) OrbPermissionAdapter::Instance().setGameObjectName(name);
}

void RuntimePermissionScript::requestRuntimePermissions(int requestCode, std::int64_t permission) {
  if (IsDevicePlatform()) OrbPermissionAdapter::Instance().requestRuntimePermissions(requestCode, permission);
}

}  // namespace sprout
