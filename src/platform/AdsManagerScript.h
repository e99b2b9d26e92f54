// The advertising facade: on a device each operation makes one adapter call; elsewhere every
// request is refused.
#pragma once

#include <string>

#include "engine/math/Vector2.h"

namespace sprout {

class AdsManagerScript {
 public:
  void SetGameObjectName(const std::string& gameObjectName);
  bool ShowAd(int adType);
  void RemoveAd(int adType);
  void SetPosition(int adType, int positionType);
  engine::Vector2 GetBannerSize();
  void StartAdsRequests();
  void StopAdsRequests();
  bool CanShowAdOnResume() { return true; }
  void EngineIsReady() {}
};

}  // namespace sprout
