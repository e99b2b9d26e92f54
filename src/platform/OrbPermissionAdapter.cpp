/*
 * Forwards the receiver's object name and permission requests to the SDK's permission manager in
 * Java, fetching that object for every call.
 */
#include "platform/OrbPermissionAdapter.h"

#include "platform/AndroidHelper.h"

namespace sprout {
using engine::JavaType;
using engine::JavaValue;

OrbPermissionAdapter& OrbPermissionAdapter::Instance() {
  static OrbPermissionAdapter adapter;
  return adapter;
}

void OrbPermissionAdapter::setGameObjectName(const std::string& name) {
  AndroidHelper::Call(AndroidHelper::getPermissionManagerAndroidObject(), kSetGameObjectName, JavaType::Void,
                      {JavaValue::String(name)});
}

// The mask travels as a Java long, keeping all 64 bits; the player's answer is not returned here.
void OrbPermissionAdapter::requestRuntimePermissions(int requestCode, std::int64_t permission) {
  AndroidHelper::Call(AndroidHelper::getPermissionManagerAndroidObject(), kRequestRuntimePermissions,
                      JavaType::Void, {JavaValue::Int(requestCode), JavaValue::Long(permission)});
}

}  // namespace sprout
