/*
 * Applies the frame rate and touch settings when the component is created, then reacts to each
 * foreground message by raising an event and, if several conditions hold, requesting an
 * interstitial. The singleton holder decides in onCreate whether this component becomes the
 * instance, and onDestroy gives that place back. The registration at the end exposes the same
 * members to scripts.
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
  // A component whose claim is refused stops here, so it neither applies its settings nor handles
  // the foreground message a second time.
  if (!m_instance.Claim(this)) return;
  engine::Application& app = engine::Engine::Require().application();
  app.targetFrameRate = frameRate;
  app.multiTouchEnabled = multiTouchEnabled;
  // The handler captures this, so it must not run after the component is gone.
  HandleMessage("OnApplicationWillEnterForeground",
                [this](const engine::Value&) { OnApplicationWillEnterForeground(); });
}

void GlobalManager::onDestroy() { m_instance.Release(this); }

void GlobalManager::OnApplicationWillEnterForeground() {
  // Raised before the ad checks, so listeners hear of a return that shows no ad, and one that
  // clears resumeShowAd here still stops the ad for this same return.
  onAppResume.Raise();
  PluginManager* plugins = PluginManager::Instance();
  if (!resumeShowAd || !plugins->CanShowAdOnResume()) return;
  engine::Scene* scene = engine::Engine::Require().scenes().activeScene();
  // The scene limit is inclusive: with showBannerSceneIdx at 2, scenes 0 and 1 get no ad and scene
  // 2 can. Without an active scene there is no request.
  if (!scene || scene->buildIndex() < plugins->showBannerSceneIdx || plugins->CheckScreenAdIsShowed()) return;
  engine::Log::Info("OnApplicationWillEnterForeground: will show interstitial.");
  // The log line above precedes the request, so it appears even when ShowAd refuses; the event
  // fires only on acceptance.
  if (plugins->adsPlugin()->ShowAd(AdTypeInterstitialAds)) onInterstitialWillShow.Raise();
}

void RegisterGlobalManager(engine::Registry& r) {
  using G = GlobalManager;
  // Scripts use the quoted names, so changing one breaks them, while a C++ member can be renamed
  // freely.
  r.cls<G>("GlobalManager")
      .doc(
          "Applies the frame rate and multi-touch setting once and reports returns to the foreground; lives "
          "on \"[GlobalManager]\".")
      .base<engine::Component>()
      .staticProperty("Instance", &G::Instance)
      .doc("The manager, created on the object \"[GlobalManager]\" on first use.")
      .staticProperty("IsInited", &G::IsInited)
      .doc("Whether the manager exists (without creating it).")
      .field("frameRate", &G::frameRate)
      .doc("The target frame rate applied when the manager is created; 60 by default.")
      .field("multiTouchEnabled", &G::multiTouchEnabled)
      .doc(
          "Whether several touches are reported at once, applied when the manager is created; false by "
          "default.")
      .field("resumeShowAd", &G::resumeShowAd)
      .doc("Allows an interstitial when the application returns to the foreground; true by default.")
      .event("onAppResume", &G::onAppResume)
      .doc("Fires on every return to the foreground.")
      .event("onInterstitialWillShow", &G::onInterstitialWillShow)
      .doc("Fires when the interstitial requested on a return to the foreground was accepted.")
      .method("OnApplicationWillEnterForeground", &G::OnApplicationWillEnterForeground)
      .doc("What the SDK's \"OnApplicationWillEnterForeground\" message runs.");
}

}  // namespace sprout
