// The first scene's launch driver: reads the package's config.json, installs the packaged content,
// makes sure no Lua host is left over, and opens the launch page from its bundle.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/FrameTask.h"

namespace engine {
class AnimatorController;
}  // namespace engine

namespace sprout {

class MainAppLaunchController;

class MainAppLaunchPageManager : public engine::Component {
 public:
  static constexpr const char* kLaunchBundle = "mainapp/mainapp_launchpage_assets.abx";
  static constexpr const char* kLaunchTemplate = "Launch";

  std::string _markInTime;  // launch start, milliseconds since the epoch
  std::shared_ptr<engine::AnimatorController> _AnimPath;  // set in the scene; unused

  // Raised with the launch page once it is built, for those who watch the launch (the player).
  engine::Event<MainAppLaunchController&> launchPageOpened;
  MainAppLaunchController* launchPage() const { return launchPage_.get(); }

 protected:
  void onCreate() override;
  void onStart() override;

 private:
  engine::FrameTask<> startTask();
  void onPackagedContentInstalled();
  void openLaunchPage();

  engine::Handle<MainAppLaunchController> launchPage_;
};

}  // namespace sprout
