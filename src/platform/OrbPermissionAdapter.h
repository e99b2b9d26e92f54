// One Java call per operation on the SDK's runtime-permission class.
#pragma once

#include <cstdint>
#include <string>

namespace sprout {

class OrbPermissionAdapter {
 public:
  static constexpr const char* kSetGameObjectName = "setGameObjectName";
  static constexpr const char* kRequestRuntimePermissions = "requestRuntimePermissionsForEngine3D";

  static OrbPermissionAdapter& Instance();

  void setGameObjectName(const std::string& name);
  // `permission` is an OR of PERMISSION flags.
  void requestRuntimePermissions(int requestCode, std::int64_t permission);
};

}  // namespace sprout
