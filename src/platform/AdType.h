// Ad-type and banner-position codes shared with the SDK (there is no ad type 2721).
#pragma once

namespace sprout {

enum AdType {
  AdTypeNone = -1,
  AdTypeBannerAds = 2720,
  AdTypeInterstitialAds = 2722,
  AdTypeCrossPromoAds = 2723,
  AdTypeRewardedAds = 2724,
  AdTypeNativeAds = 2725,
};

enum class BannerAdPosition {
  kLayoutTopLeft = 160,
  kLayoutTopCenter = 161,
  kLayoutTopRight = 162,
  kLayoutCenterLeft = 163,
  kLayoutCenter = 164,
  kLayoutCenterRight = 165,
  kLayoutBottomLeft = 166,
  kLayoutBottomCenter = 167,
  kLayoutBottomRight = 168,
};

}  // namespace sprout
