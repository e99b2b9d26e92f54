#include "shell/ShellTypes.h"

#include <memory>
#include <stdexcept>

#include "engine/reflect/Registry.h"
#include "shell/AppConst.h"
#include "shell/AssetsRef.h"
#include "shell/Config.h"
#include "shell/LuaConst.h"

namespace sprout {

namespace {
// Scripts get a copy: the current configuration changes only through SetConfig.
std::shared_ptr<Config> currentConfig() { return std::make_shared<Config>(AppConst::config()); }
// The reader's reason reaches the script as an error rather than a false it may not check.
bool setConfig(std::string text) {
  if (auto set = AppConst::SetConfig(text); !set) throw std::runtime_error("AppConst.SetConfig: " + set.error());
  return true;
}
}  // namespace

void RegisterShellTypes(engine::Registry& r) {
  r.cls<Config>("Config")
      .constructor<>()
      .field("wrapVersion", &Config::wrapVersion)
      .field("resVersion", &Config::resVersion)
      .field("prelaunch", &Config::prelaunch)
      .field("testLocalUrl", &Config::testLocalUrl)
      .field("iosLocalPro", &Config::iosLocalPro)
      .field("androidLocalPro", &Config::androidLocalPro)
      .method("Print", &Config::Print);

  r.cls<AppConst>("AppConst")
      .staticField("appKey", &AppConst::appKey)
      .staticField("LuaTempDir", &AppConst::LuaTempDir)
      .staticField("ExtName", &AppConst::ExtName)
      .staticField("AssetDir", &AppConst::AssetDir)
      .staticField("LuaByteMode", &AppConst::LuaByteMode)
      .staticField("UpdateMode", &AppConst::UpdateMode)
      .staticField("DebugMode", &AppConst::DebugMode)
      .staticProperty("config", &currentConfig)
      .staticProperty("wrapVersion", &AppConst::wrapVersion)
      .staticProperty("resVersion", &AppConst::resVersion)
      .staticProperty("isPrelaunch", &AppConst::isPrelaunch)
      .staticProperty("LuaBundleMode", &AppConst::LuaBundleMode)
      .staticMethod("SetConfig", &setConfig)
      .staticMethod("getIosLocalPro", &AppConst::getIosLocalPro)
      .staticMethod("getAndroidLocalPro", &AppConst::getAndroidLocalPro)
      .staticMethod("Is64bit", &AppConst::Is64bit);

  r.cls<LuaConst>("LuaConst")
      .staticProperty("luaDir", &LuaConst::luaDir)
      .staticProperty("binderLuaDir", &LuaConst::binderLuaDir)
      .staticField("osDir", &LuaConst::osDir)
      .staticProperty("luaResDir", &LuaConst::luaResDir)
      .staticProperty("zbsDir", &LuaConst::zbsDir)
      .staticField("openLuaSocket", &LuaConst::openLuaSocket)
      .staticField("openLuaDebugger", &LuaConst::openLuaDebugger);

  r.cls<AssetsRef>("AssetsRef")
      .constructor<>()
      .field("luaComps", &AssetsRef::luaComps)
      .field("gameObjects", &AssetsRef::gameObjects)
      .field("textures", &AssetsRef::textures)
      .field("materials", &AssetsRef::materials)
      .field("sprites", &AssetsRef::sprites)
      .field("audioClips", &AssetsRef::audioClips)
      .field("textAssets", &AssetsRef::textAssets)
      .field("values", &AssetsRef::values)
      .field("uobjects", &AssetsRef::uobjects);
}

}  // namespace sprout
