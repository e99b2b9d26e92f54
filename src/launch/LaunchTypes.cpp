/*
 * Describes three launch components to the reflection registry: name, base class, fields and, for
 * the controller, methods, with a doc text beside them. RegisterLaunchTypes is the entry point and
 * runs one helper per class. The registered names are plain strings next to member pointers, so
 * renaming a C++ member leaves its registered name as it was.
 */
#include "launch/LaunchTypes.h"

#include "engine/anim/AnimatorController.h"
#include "engine/reflect/Registry.h"
#include "launch/MainAppLaunchController.h"
#include "launch/MainAppLaunchPageManager.h"
#include "launch/MainAppLoadingPage.h"

namespace sprout {
namespace {
using engine::Registry;

void registerPageManager(Registry& r) {
  using M = MainAppLaunchPageManager;
  // The launchPageOpened event and the two bundle constants are not part of this description; only
  // the two data members are.
  r.cls<M>("MainAppLaunchPageManager")
      .doc("The first scene's launch: reads config.json, installs the packaged content, then opens the launch page.")
      .base<engine::Component>()
      .field("_markInTime", &M::_markInTime)
      .doc("When the launch started: milliseconds since 1970-01-01 UTC as a decimal string.")
      .field("_AnimPath", &M::_AnimPath)
      .doc("An animation controller set in the scene; not used.");
}

void registerController(Registry& r) {
  using C = MainAppLaunchController;
  // A doc call describes the entry just before it, so a new field or method belongs after the
  // previous entry's doc. The 25 seconds in the text restate kTimeLimit and have to follow it when
  // it changes.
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

void registerLoadingPage(Registry& r) {
  using L = MainAppLoadingPage;
  // The tear-down named in the text runs from onStart and is not registered as a method, so the
  // registry offers no way to call it on its own.
  r.cls<L>("MainAppLoadingPage")
      .doc(
          "The scene after a sub-app: tears down ads, bundles, resources, the Lua host, audio and the event bus, "
          "then shows the loading page, whose \"Script\" object starts the game again.")
      .base<engine::Component>()
      .field("_loading", &L::_loading)
      .doc("An image set in the scene; not used.");
}

}  // namespace

void RegisterLaunchTypes(Registry& r) {
  // The Lua binder looks up base classes by type after it has collected the registered classes, so
  // for it the order of these three calls does not matter.
  registerPageManager(r);
  registerController(r);
  registerLoadingPage(r);
}

}  // namespace sprout
