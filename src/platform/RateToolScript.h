// The rating facade: asks the SDK's internal interface on a device; elsewhere nothing is sent and
// HasRated is false.
#pragma once

#include <string>

namespace sprout {

class RateToolScript {
 public:
  void SetGameObjectNameForRT(const std::string& gameObjectName);
  // Both arguments are ignored: the SDK rates the running app.
  void RateForID(const std::string& id, const std::string& alterMessage);
  bool HasRated();
  void OpenUrl(const std::string& url);
};

}  // namespace sprout
