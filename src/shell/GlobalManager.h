// Applies the process-wide frame rate and multi-touch setting once, and turns the SDK's report
// that the application came back to the foreground into `onAppResume`, followed, when the rules
// allow, by an interstitial and `onInterstitialWillShow`. Lives on "[GlobalManager]", the object
// the SDK sends that report to.
#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/PersistentSingleton.h"

namespace sprout {

class GlobalManager : public engine::Component {
 public:
  static constexpr const char* kObjectName = "[GlobalManager]";

  static GlobalManager* Instance();
  static bool IsInited();

  // Scene settings.
  int frameRate = 60;
  bool multiTouchEnabled = false;
  bool resumeShowAd = true;

  engine::Event<> onAppResume;
  engine::Event<> onInterstitialWillShow;

  // The handler of "OnApplicationWillEnterForeground"; its argument is ignored.
  void OnApplicationWillEnterForeground();

 protected:
  void onCreate() override;
  void onDestroy() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  static engine::PersistentSingleton<GlobalManager> m_instance;
};

}  // namespace sprout
