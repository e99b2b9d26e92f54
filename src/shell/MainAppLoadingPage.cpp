/*
 * Takes down the running game and puts up a loading page that starts what comes next. TearDownGame
 * silences listeners and ads, releases bundles and resources, then closes the Lua host. After that
 * the loading canvas is built from its bundle, its "Block" image fades out, and the "Script" child
 * is switched on. That last step waits for the fade because the old host's object outlives the
 * call that destroys it.
 */
#include "shell/MainAppLoadingPage.h"

#include <fmt/format.h>

#include "audio/AudioManager.h"
#include "engine/assets/BundleAssetResolver.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiTweens.h"
#include "luahost/LuaManager.h"
#include "luahost/PimoMessenger.h"
#include "platform/PluginManager.h"
#include "resources/AssetBundleManager.h"
#include "resources/ResManager.h"
#include "resources/Util.h"
#include "shell/GlobalManager.h"

namespace sprout {
using engine::Log;

namespace {
constexpr float kFadeDelay = 0.1f;
constexpr float kFadeSeconds = 0.3f;
}  // namespace

const std::vector<std::string>& MainAppLoadingPage::KeptBundles() {
  // Built once and returned by reference, so callers may hold on to it.
  static const std::vector<std::string> kept{"mainapp/mainapp_comm.abx", "mainapp/mainapp_bgm1.abx",
                                             "mainapp/mainapp_bgm2.abx", "mainapp/mainapp_bgm3.abx"};
  return kept;
}

void MainAppLoadingPage::onStart() {
  // Comes first, so that disposing of the bundles cannot touch the one loaded for the page.
  TearDownGame();
  showLoadingPage();
}

void MainAppLoadingPage::TearDownGame() {
  GlobalManager* global = GlobalManager::Instance();
  // Listeners go while the Lua state is still open, so neither event can call into a closed one.
  global->onAppResume.Clear();
  global->onInterstitialWillShow.Clear();
  PluginManager::Instance()->RemoveAllAds();
  Util::SendCanShowInterstitialAd(false);
  // The IsInited tests here and below avoid creating a manager merely to empty it.
  if (AssetBundleManager::IsInited()) AssetBundleManager::Instance()->DisposeAll(KeptBundles());
  if (PimoUtils::ResManager::IsInited()) PimoUtils::ResManager::Instance()->DisposeAll(false);
  if (LuaManager::IsInited()) {
    LuaManager* lua = LuaManager::Instance();
    // Close shuts the host down at once, while Destroy removes its object at the end of the frame.
    lua->Close();
    engine::Destroy(lua->sceneObject());
    AudioManager::Instance()->StopAll(false);
  }
  PimoMessenger::Cleanup();
}

void MainAppLoadingPage::showLoadingPage() {
  AssetBundleManager::Instance()->LoadAsset(kLoadingBundle, [](AssetBundleManager::BundlePtr bundle) {
    if (!bundle) return;
    engine::SceneObject* canvas = engine::BundleAssetResolver::InstantiateTemplate(*bundle, kLoadingTemplate);
    if (!canvas) return;
    // The canvas must survive a scene change, since the fade and the switch-on of "Script" are
    // still to come.
    engine::KeepAcrossScenes(canvas);
    canvas->setName(kLoadingObjectName);
    engine::Handle<engine::SceneObject> canvasHandle(canvas);
    // Holds a handle rather than the pointer, because the canvas may be destroyed before the delay
    // is over.
    auto finish = [canvasHandle] {
      // Unused assets go with their last holder; there is nothing else to unload.
      if (engine::SceneObject* root = canvasHandle.get())
        if (engine::SceneObject* script = Util::Child(root, "Script")) script->SetActive(true);
    };
    engine::SceneObject* block = Util::Child(canvas, "Block");
    if (block) block->SetActive(true);
    engine::Image* image = block ? block->GetComponent<engine::Image>() : nullptr;
    if (!image) {
      // Nothing to fade, but the same wait: the old Lua host goes only at the end of this frame.
      Log::Warning(fmt::format("MainAppLoadingPage: {} has no \"Block\" image to fade", kLoadingTemplate));
      // 0.1 + 0.3 = 0.4 seconds, the moment at which the fade would have ended.
      engine::Tweens::DelayedCall(kFadeDelay + kFadeSeconds, finish);
      return;
    }
    engine::Handle<engine::Image> imageHandle(image);
    engine::UiTweens::DOFade(*image, 0, kFadeSeconds)->SetDelay(kFadeDelay).OnComplete([imageHandle, finish] {
      // A fully transparent image would still catch touches, so it stops being a target before the
      // script starts.
      if (engine::Image* blockImage = imageHandle.get()) blockImage->raycastTarget = false;
      finish();
    });
  });
}

}  // namespace sprout
