// What the running application knows about its device and state: platform identity, screen,
// language, frame rate, touch, network reachability, focus and pause, its root paths and its
// preferences.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Paths.h"
#include "engine/core/Preferences.h"

namespace engine {

class JavaBridge;

enum class RuntimePlatform { Desktop, Android, IPhone };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

const char* RuntimePlatformName(RuntimePlatform platform);
// "desktop", "android" or "ios"; false when the name is unknown.
bool ParseRuntimePlatform(const std::string& name, RuntimePlatform* out);

class Application {
 public:
  RuntimePlatform platform = RuntimePlatform::Desktop;
  bool isMobilePlatform() const { return platform != RuntimePlatform::Desktop; }

  int screenWidth = 1334;
  int screenHeight = 750;
  float screenDpi = 326;
  std::string systemLanguage = "English";
  int targetFrameRate = 60;
  bool multiTouchEnabled = true;
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string version = "1.0.0";
  std::string identifier = "com.sprout.sample";
  // How long a game that has shown what it came to show lingers before it quits on its own; below
  // zero it stays until closed (a windowed run).
  double quitAfterSeconds = -1;
  // Every game sound holds while set (a full-screen ad is on screen).
  bool audioPaused = false;
  // The scene the game is asked to open instead of its home screen (`sprout run --scene`); empty
  // by default.
  std::string startScene;
  // The Java bridge of this run, owned by whoever started the runtime; null: no Java runtime.
  JavaBridge* javaBridge = nullptr;

  bool hasFocus() const { return hasFocus_; }
  bool isPaused() const { return isPaused_; }

  Paths& paths() { return paths_; }
  const Paths& paths() const { return paths_; }
  Preferences& preferences() { return preferences_; }

  // Raised once every component has had its focus or pause hook, before focusChanged and
  // pauseChanged: a host that gathers its components' calls into one (the Lua host) makes it here.
  Event<bool> focusDelivered;
  Event<bool> pauseDelivered;
  Event<bool> focusChanged;
  Event<bool> pauseChanged;
  // Named points of the launch, for a run's timeline: "<wait>-wait" and "<wait>-waited" around
  // each wait the launch prescribes, so that what is measured can set the waits apart.
  Event<const char*> launchMark;

 private:
  friend class Runtime;
  bool hasFocus_ = true;
  bool isPaused_ = false;
  Paths paths_;
  Preferences preferences_;
};

}  // namespace engine
