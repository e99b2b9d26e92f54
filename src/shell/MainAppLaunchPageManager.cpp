/*
 * Runs the launch up to the opening of the launch page. The start task reads the configuration and
 * then has the updater install the packaged content; the updater's completion closes any leftover
 * Lua host and loads the page's bundle. The launch time noted at creation travels with the page,
 * whose controller reports the time spent. The steps are chained by callbacks that hold a handle,
 * so they stop if this component is destroyed.
 */
#include "shell/MainAppLaunchPageManager.h"

#include <fmt/format.h>

#include "engine/Engine.h"
#include "engine/assets/BundleAssetResolver.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "shell/MainAppLaunchController.h"
#include "luahost/LuaManager.h"
#include "resources/AssetBundleManager.h"
#include "resources/Util.h"
#include "config/AppConst.h"
#include "shell/GlobalManager.h"
#include "update/AppUpdateAndDownloader.h"

namespace sprout {
using engine::Log;

// Taken before the configuration is read, so the reported launch time includes reading it and
// installing the content.
void MainAppLaunchPageManager::onCreate() { _markInTime = Util::GetTimeString(); }

void MainAppLaunchPageManager::onStart() { StartTask(startTask()); }

engine::FrameTask<> MainAppLaunchPageManager::startTask() {
  const std::string url = engine::Engine::Require().application().paths().packageFolderUrl() + "/config.json";
  auto reader = std::make_shared<engine::WebRequest>(url);
  co_await reader->Send();
  // A missing or unusable configuration is logged but does not stop the launch; AppConst is then
  // left with the values it had.
  if (!reader->isNetworkError() && !reader->isHttpError()) {
    if (engine::Status set = AppConst::SetConfig(reader->text()); !set)
      Log::Error(fmt::format("config.json is not a usable configuration: {}", set.error()));
  } else {
    Log::Error(fmt::format("config.json cannot be read: {}", reader->error()));
  }
  reader->Dispose();
  engine::Handle<MainAppLaunchPageManager> self(this);
  AppUpdateAndDownloader* updater = AppUpdateAndDownloader::Instance();
  updater->OnComplete = [self](const std::string&) {
    if (MainAppLaunchPageManager* manager = self.get()) manager->onPackagedContentInstalled();
  };
  updater->InitGame();
}

void MainAppLaunchPageManager::onPackagedContentInstalled() {
  Log::Info("======Enter Game========");
  // Only a host that exists is closed: creating one here would run the game's Main on the scripts
  // the update is about to replace. The global manager, though, is made here when no scene placed
  // one: it applies the frame rate and touch settings and receives the SDK's foreground reports.
  try {
    // Listeners are dropped before the host closes, so a later foreground report does not reach
    // those of the earlier game.
    GlobalManager::Instance()->onAppResume.Clear();
    if (LuaManager::IsInited()) {
      LuaManager* lua = LuaManager::Instance();
      lua->Close();
      engine::Destroy(lua->sceneObject());
    }
  } catch (const std::exception& e) {
    // A failed close is logged and the launch page still opens.
    Log::Exception(fmt::format("MainAppLaunchPageManager>> closing the Lua host failed: {}", e.what()));
  }
  // The page's controller uses the same updater and installs its own handler, so this one is
  // removed before the page is requested.
  AppUpdateAndDownloader::Instance()->OnComplete = nullptr;
  openLaunchPage();
}

void MainAppLaunchPageManager::openLaunchPage() {
  engine::Handle<MainAppLaunchPageManager> self(this);
  AssetBundleManager::Instance()->LoadAsset(kLaunchBundle, [self](AssetBundleManager::BundlePtr bundle) {
    MainAppLaunchPageManager* manager = self.get();
    // A missing bundle, template or controller ends the launch here without raising
    // launchPageOpened.
    if (!manager || !bundle) return;
    engine::SceneObject* page = engine::BundleAssetResolver::InstantiateTemplate(*bundle, kLaunchTemplate);
    if (!page) return;
    auto* controller = page->GetComponent<MainAppLaunchController>();
    if (!controller) return;
    controller->_markTime = manager->_markInTime;
    // Stored before the event is raised, so a listener that calls launchPage() already gets the
    // page.
    manager->launchPage_ = engine::Handle<MainAppLaunchController>(controller);
    manager->launchPageOpened.Raise(*controller);
  });
}

}  // namespace sprout
