// One Java call per operation on the SDK's ads manager. Ad types and banner positions are the
// integer codes shared with the SDK.
#pragma once

#include <string>

#include "engine/math/Vector2.h"

namespace sprout {

class OrbAdsEngineAdapter {
 public:
  static OrbAdsEngineAdapter& Instance();

  const std::string showAdMethod = "showAd";
  const std::string removeAdMethod = "removeAd";
  const std::string setBannerPositionMethod = "setBannerPosition";
  const std::string setGameObjNameMethod = "setGameObjName";
  const std::string getAdBannerWidthMethod = "getAdBannerWidth";
  const std::string getAdBannerHeightMethod = "getAdBannerHeight";
  const std::string interruptAdsMethod = "interruptAds";
  const std::string recoveryAdsMethod = "recoveryAds";

  bool showAd(int adType);  // true: the SDK accepted and will show an ad of that type
  void removeAd(int adType);
  void setPosition(int adType, int bannerPosition);
  void setGameObjName(const std::string& name);
  engine::Vector2 getBannerSize(int adType);  // pixels; the width is asked first
  void StopAdsRequests();
  void StartAdsRequests();
};

}  // namespace sprout
