// The scene the player comes back to from a sub-app: tears down what the sub-app left (ads,
// bundles, resources, the Lua host, audio, the event bus) and shows the loading page, whose
// "Script" object starts the game again.
#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"

namespace sprout {

class MainAppLoadingPage : public engine::Component {
 public:
  static constexpr const char* kLoadingBundle = "mainapp/mainapp_loadingpage_assets.abx";
  static constexpr const char* kLoadingTemplate = "LoadingCanvas";
  static constexpr const char* kLoadingObjectName = "[MainAppLoading]";

  engine::Handle<engine::Image> _loading;  // set in the scene; unused

  // The bundles that survive the return: shared content and the music.
  static const std::vector<std::string>& KeptBundles();
  // What the return does before the game starts again; also a reload of the game's scripts.
  static void TearDownGame();

 protected:
  void onStart() override;

 private:
  void showLoadingPage();
};

}  // namespace sprout
