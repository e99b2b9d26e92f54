// The runtime-permission facade. Answers arrive on the callback object as "onPermissionGranted"
// or "onPermissionDenied" with the request code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sprout {

class RuntimePermissionScript {
 public:
  static std::shared_ptr<RuntimePermissionScript> getInstance();

  void setGameObjectName(const std::string& name);
  const std::string& gameObjectName() const { return _gameObjectName; }
  void requestRuntimePermissions(int requestCode, std::int64_t permission);

 private:
  std::string _gameObjectName;
};

}  // namespace sprout
