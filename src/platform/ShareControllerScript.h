// The sharing facade. Every share operation makes the same SDK call (the SDK's share view offers
// the targets); results come back to the callback object as "OnShareSuccessed"/"OnShareFailed".
#pragma once

#include <string>

#include "engine/core/Value.h"

namespace sprout {

class ShareControllerScript {
 public:
  // Stores the name everywhere; hands it to the SDK on a device.
  void SetGameObjectNameForShare(const std::string& gameObjectName);
  const std::string& gameObjectName() const { return _gameObjectName; }

  void ShareToAll(const std::string& message, const std::string& imagePath);
  void ShareToEmail(const std::string& subject, const std::string& message, const std::string& imagePath);
  void ShareToFacebook(const std::string& message, const std::string& imagePath);
  void ShareToTwitter(const std::string& message, const std::string& imagePath);
  // Saves PNG bytes (a byte string) under the folder `path` of the SDK's picture directory and tells
  // the callback object "OnSaveImageSuccessed"/"OnSaveImageFailed"; the saved file's path, or nil.
  // `length` is not used. Off a device: nil, and no message.
  engine::Value SaveImage(const std::string& path, const engine::Value& imageBytes, int length);

 private:
  std::string _gameObjectName;
};

}  // namespace sprout
