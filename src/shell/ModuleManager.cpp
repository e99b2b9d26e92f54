/*
 * Reports a change of module as a screen view, then decides whether an interstitial may follow;
 * the persistent singleton hands out the shared instance.
 */
#include "shell/ModuleManager.h"

#include "engine/Engine.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "platform/AdType.h"
#include "platform/PluginManager.h"

namespace sprout {

engine::PersistentSingleton<ModuleManager> ModuleManager::m_instance{ModuleManager::kObjectName};

ModuleManager* ModuleManager::Instance() { return m_instance.Instance(); }
bool ModuleManager::IsInited() { return m_instance.exists(); }

void ModuleManager::onCreate() { m_instance.Claim(this); }
void ModuleManager::onDestroy() { m_instance.Release(this); }

bool ModuleManager::EnterModule(const std::string& moduleName, bool isShowAd) {
  // An empty name also stops here until another module has been entered, since the stored name
  // starts empty.
  if (moduleName == _currentModuleName) return false;
  _currentModuleName = moduleName;
  PluginManager* plugins = PluginManager::Instance();
  plugins->analyticsPlugin()->SendScreenEvent(moduleName);
  if (!isShowAd) return false;
  engine::Scene* scene = engine::Engine::Require().scenes().activeScene();
  // Scenes with a build index below the threshold get the screen view but no ad.
  if (!scene || scene->buildIndex() < plugins->showBannerSceneIdx) return false;
  return plugins->adsPlugin()->ShowAd(AdTypeInterstitialAds);
}

}  // namespace sprout
