/*
 * Describes the application shell's five component classes to the engine's reflection registry.
 * Each helper in the unnamed namespace opens one class with cls, names engine::Component as its
 * base and chains its members; RegisterShellTypes, the one function visible outside, runs the
 * helpers in turn. The quoted names are given to the registry separately from the C++ identifiers,
 * so renaming a member in C++ leaves its registered name as it was until the string is changed
 * too. A doc call describes the class or member named just before it.
 */
#include "shell/ShellTypes.h"

#include "engine/anim/AnimatorController.h"
#include "engine/reflect/Registry.h"
#include "shell/GlobalManager.h"
#include "shell/MainAppLaunchController.h"
#include "shell/MainAppLaunchPageManager.h"
#include "shell/MainAppLoadingPage.h"
#include "shell/ModuleManager.h"

namespace sprout {
namespace {
using engine::Registry;

// The member pointers are taken from a free function, so a field made private would no longer
// compile here unless this function became a friend of the class.
void registerPageManager(Registry& r) {
  using M = MainAppLaunchPageManager;
  r.cls<M>("MainAppLaunchPageManager")
      .doc("The first scene's launch: reads config.json, installs the packaged content, then opens the launch page.")
      .base<engine::Component>()
      .field("_markInTime", &M::_markInTime)
      .doc("When the launch started: milliseconds since 1970-01-01 UTC as a decimal string.")
      .field("_AnimPath", &M::_AnimPath)
      .doc("An animation controller set in the scene; not used.");
}

// The 25-second limit and the 0.8 in these texts are plain words, not values read from the
// controller, so a change to either there has to be repeated here.
void registerController(Registry& r) {
  using C = MainAppLaunchController;
  r.cls<C>("MainAppLaunchController")
      .doc(
          "The launch page: progress bar, launch music, built-in sub-apps, the network check and the update "
          "under a 25-second limit, then switches on luaCom.")
      .base<engine::Component>()
      .field("luaCom", &C::luaCom)
      .doc("Switched on when loading ends; its components start the Lua game.")
      .field("loadingBarGroup", &C::loadingBarGroup)
      .doc("The progress bar's canvas group.")
      .field("_progressImg", &C::_progressImg)
      .doc("The bar: a filled image.")
      .field("progress", &C::progress)
      .doc("The value the bar shows.")
      .field("targetProgress", &C::targetProgress)
      .doc("The value the bar moves to.")
      .field("progressSpeed", &C::progressSpeed)
      .doc("Units per second; the bar never moves back.")
      .field("_markTime", &C::_markTime)
      .doc("When the launch started, in milliseconds, as a decimal string.")
      .field("_waitTimeOut", &C::_waitTimeOut)
      .doc("Seconds left before the update is abandoned.")
      .field("_updateTimeOut", &C::_updateTimeOut)
      .doc("Whether the time limit runs.")
      .method("SetProgress", &C::SetProgress)
      .doc("Moves the bar to `pst` over `time` seconds.")
      .method("SetMarkTimeString", &C::SetMarkTimeString)
      .doc("Sets the launch start time.")
      .method("LoadFinish", &C::LoadFinish)
      .doc("Ends the launch: the bar to 0.8, luaCom on, \"home_loading_finish\" sent with the reason.");
}

// Adds only the scene field: the public static functions KeptBundles and TearDownGame are for C++
// callers and are not registered here.
void registerLoadingPage(Registry& r) {
  using L = MainAppLoadingPage;
  r.cls<L>("MainAppLoadingPage")
      .doc(
          "The scene after a sub-app: tears down ads, bundles, resources, the Lua host, audio and the event bus, "
          "then shows the loading page, whose \"Script\" object starts the game again.")
      .base<engine::Component>()
      .field("_loading", &L::_loading)
      .doc("An image set in the scene; not used.");
}

// Instance and IsInited are static properties, which need no object; the settings are fields and
// the two signals are events. The defaults quoted in the texts are copies and have to change
// together with the initial values in GlobalManager.
void registerGlobalManager(Registry& r) {
  using G = GlobalManager;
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

// The text for EnterModule restates the checks in that method: with a threshold of 3, active scene
// 2 gives the screen view and false, while scene 3 goes on to the ad request. The object name in
// brackets repeats ModuleManager::kObjectName by hand.
void registerModuleManager(Registry& r) {
  using M = ModuleManager;
  r.cls<M>("ModuleManager")
      .doc("Remembers the part of the game the player is in; lives on \"[ModuleManager]\".")
      .base<engine::Component>()
      .staticProperty("Instance", &M::Instance)
      .doc("The manager, created on the object \"[ModuleManager]\" on first use.")
      .staticProperty("IsInited", &M::IsInited)
      .doc("Whether the manager exists (without creating it).")
      .method("EnterModule", &M::EnterModule)
      .doc(
          "Enters a module: a new name is reported as a screen view and, with isShowAd, requests an "
          "interstitial in scenes from PluginManager.showBannerSceneIdx on; true only when one was "
          "accepted.");
}

}  // namespace

// A new shell component needs a helper above and a call here. None of the five classes names
// another of them as its base.
void RegisterShellTypes(Registry& r) {
  registerGlobalManager(r);
  registerModuleManager(r);
  registerPageManager(r);
  registerController(r);
  registerLoadingPage(r);
}

}  // namespace sprout
