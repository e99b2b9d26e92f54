// Remembers which part of the game ("module") the player is in; entering another one is reported
// to analytics as a screen view and may show an interstitial.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/PersistentSingleton.h"

namespace sprout {

class ModuleManager : public engine::Component {
 public:
  static constexpr const char* kObjectName = "[ModuleManager]";

  static ModuleManager* Instance();
  static bool IsInited();

  // True only when an interstitial was requested and accepted.
  bool EnterModule(const std::string& moduleName, bool isShowAd);
  const std::string& currentModuleName() const { return _currentModuleName; }

 protected:
  void onCreate() override;
  void onDestroy() override;
  bool wantsFrameHooks() const override { return false; }

 private:
  static engine::PersistentSingleton<ModuleManager> m_instance;
  std::string _currentModuleName;
};

}  // namespace sprout
