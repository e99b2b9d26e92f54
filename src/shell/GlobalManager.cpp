/*
 * Sets up the singleton and reacts to the application's return to the foreground. The component
 * that wins the claim applies the settings and registers the message handler, which raises
 * onAppResume before any ad check, so listeners hear of a resume that shows no ad.
 */
#include "shell/GlobalManager.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/SceneManager.h"
#include "platform/AdType.h"
#include "platform/PluginManager.h"

namespace sprout {

engine::PersistentSingleton<GlobalManager> GlobalManager::m_instance{GlobalManager::kObjectName};

GlobalManager* GlobalManager::Instance() { return m_instance.Instance(); }
bool GlobalManager::IsInited() { return m_instance.exists(); }

void GlobalManager::onCreate() {
  // A second instance stops here, so it neither overrides the settings nor handles the report
  // twice.
  if (!m_instance.Claim(this)) return;
  engine::Application& app = engine::Engine::Require().application();
  app.targetFrameRate = frameRate;
  app.multiTouchEnabled = multiTouchEnabled;
  HandleMessage("OnApplicationWillEnterForeground",
                [this](const engine::Value&) { OnApplicationWillEnterForeground(); });
}

void GlobalManager::onDestroy() { m_instance.Release(this); }

void GlobalManager::OnApplicationWillEnterForeground() {
  onAppResume.Raise();
  PluginManager* plugins = PluginManager::Instance();
  if (!resumeShowAd || !plugins->CanShowAdOnResume()) return;
  engine::Scene* scene = engine::Engine::Require().scenes().activeScene();
  // With showBannerSceneIdx 1, a resume in scene 0 shows no interstitial.
  if (!scene || scene->buildIndex() < plugins->showBannerSceneIdx || plugins->CheckScreenAdIsShowed()) return;
  engine::Log::Info("OnApplicationWillEnterForeground: will show interstitial.");
  if (plugins->adsPlugin()->ShowAd(AdTypeInterstitialAds)) onInterstitialWillShow.Raise();
}

}  // namespace sprout
