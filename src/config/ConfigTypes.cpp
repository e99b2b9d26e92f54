/*
 * Describes four configuration types to the registry, which is how scripts and templates reach
 * them. Each chain names a type, then its members, and each doc text belongs to the entry just
 * before it, so the two must move together. Config and AssetsRef can be constructed and have
 * instance fields; AppConst and LuaConst offer static members only. Two local functions stand
 * between scripts and AppConst: currentConfig copies the record on a read, and setConfig turns a
 * failed status into an exception.
 */
#include "config/ConfigTypes.h"

#include <memory>
#include <stdexcept>

#include "engine/reflect/Registry.h"
#include "config/AppConst.h"
#include "config/AssetsRef.h"
#include "config/Config.h"
#include "config/LuaConst.h"

namespace sprout {

namespace {
// Scripts get a copy: the current configuration changes only through SetConfig.
std::shared_ptr<Config> currentConfig() { return std::make_shared<Config>(AppConst::config()); }
// The reader's reason reaches the script as an error rather than a false it may not check.
bool setConfig(std::string text) {
  // A failed SetConfig has left the previous configuration in place, so a script that catches this
  // error carries on with the old values.
  if (auto set = AppConst::SetConfig(text); !set)
    throw std::runtime_error(set.error());  // the binder names the member
  // The only value a script can receive, since failure leaves by the exception above.
  return true;
}
}  // namespace

// The quoted names are what scripts use, separate from the C++ identifiers: renaming a C++ member
// needs only its pointer changed here, while changing a quoted name breaks the scripts that use
// it.
void RegisterConfigTypes(engine::Registry& r) {
  // The fields are bound straight to the data members, so a script that writes them bypasses both
  // the JSON reader and SetConfig's prelaunch rule. Such writes stay in the script's own record.
  // Print logs the record it is called on, which may differ from the current configuration.
  r.cls<Config>("Config")
      .doc(
          "The configuration read from the package's config.json; AppConst.config gives a copy, "
          "AppConst.SetConfig changes it.")
      .constructor<>()
      .doc("A configuration with every default: versions 0, flags false, empty lists.")
      .field("wrapVersion", &Config::wrapVersion)
      .doc("The main application's version folder on the content server; 0 by default.")
      .field("resVersion", &Config::resVersion)
      .doc(
          "The version of the content packaged in the app; when it differs from the installed one the "
          "packaged content is installed again.")
      .field("prelaunch", &Config::prelaunch)
      .doc("A pre-release build: in the SDK's test mode SetConfig forces wrapVersion to 0.")
      .field("testLocalUrl", &Config::testLocalUrl)
      .doc("Uses the built-in content-server list instead of the one the SDK offers.")
      .field("iosLocalPro", &Config::iosLocalPro)
      .doc("Comma-separated names of the sub-apps packaged in the app on iOS; \"\" by default.")
      .field("androidLocalPro", &Config::androidLocalPro)
      .doc("The same list on Android.")
      .method("Print", &Config::Print)
      .doc("Logs the configuration on one line.");

  // Constants and switches are bound by address, while the values taken from the configuration are
  // bound as functions, so they follow each SetConfig. For example, after SetConfig with
  // wrapVersion 7 and prelaunch true in test mode, both AppConst.wrapVersion and
  // AppConst.config.wrapVersion give 0. Setting a member of AppConst.config changes only that one
  // copy; the next read of config makes a new one.
  r.cls<AppConst>("AppConst")
      .doc("The application's constants, the update and test switches, and the current configuration.")
      .staticField("appKey", &AppConst::appKey)
      .doc("The application identifier, \"com.kto.mainapp\".")
      .staticField("LuaTempDir", &AppConst::LuaTempDir)
      .doc("The name of a temporary folder for scripts, \"tempDir\".")
      .staticField("ExtName", &AppConst::ExtName)
      .doc("The file extension of asset bundles, \".abx\".")
      .staticField("AssetDir", &AppConst::AssetDir)
      .doc("The name of the package's streaming-assets folder, \"StreamingAssets\".")
      .staticField("LuaByteMode", &AppConst::LuaByteMode)
      .doc("False: chunks load as source text only and precompiled chunks are refused.")
      .staticField("UpdateMode", &AppConst::UpdateMode)
      .doc(
          "While false every update and sub-app download ends at once without fetching anything (an update "
          "with OnComplete); false at start, the launch sets it to true before its first update check.")
      .staticField("DebugMode", &AppConst::DebugMode)
      .doc(
          "Test mode: the content server's test folder and test server list, and the chosen server shown in "
          "a toast; true until the launch copies the SDK's test flag.")
      .staticProperty("config", &currentConfig)
      .doc("A copy of the current configuration: changing it changes nothing, use SetConfig.")
      .staticProperty("wrapVersion", &AppConst::wrapVersion)
      .doc("The current configuration's wrapVersion.")
      .staticProperty("resVersion", &AppConst::resVersion)
      .doc("The current configuration's resVersion.")
      .staticProperty("isPrelaunch", &AppConst::isPrelaunch)
      .doc("The current configuration's prelaunch.")
      .staticProperty("LuaBundleMode", &AppConst::LuaBundleMode)
      .doc("Always true: scripts are read from script bundles, never from loose files.")
      .staticMethod("SetConfig", &setConfig)
      .doc(
          "Reads config.json text (missing members keep their defaults) and makes it current, then logs it; "
          "raises on text that is not valid JSON and keeps the previous configuration.")
      .staticMethod("getIosLocalPro", &AppConst::getIosLocalPro)
      .doc("The current iosLocalPro list, unsplit.")
      .staticMethod("getAndroidLocalPro", &AppConst::getAndroidLocalPro)
      .doc("The current androidLocalPro list, unsplit.")
      .staticMethod("Is64bit", &AppConst::Is64bit)
      .doc("Whether native pointers are 8 bytes wide.");

  // The folders are bound as functions because they are built from the running engine's paths.
  // Registration only takes their addresses, so it needs no engine, but reading one of them does.
  // The platform folder's name and the two flags are fixed and bound as plain fields.
  r.cls<LuaConst>("LuaConst")
      .doc("Settings the Lua binding layer reads when it creates a state.")
      .staticProperty("luaDir", &LuaConst::luaDir)
      .doc(
          "The loose script folder, the engine's data folder + \"/Lua\"; unused while scripts come from "
          "bundles.")
      .staticProperty("binderLuaDir", &LuaConst::binderLuaDir)
      .doc("The binding layer's own loose script folder; unused while scripts come from bundles.")
      .staticField("osDir", &LuaConst::osDir)
      .doc("The platform folder's name, \"Android\".")
      .staticProperty("luaResDir", &LuaConst::luaResDir)
      .doc("The scripts' folder in the persistent data directory: it + \"/\" + osDir + \"/Lua\".")
      .staticProperty("zbsDir", &LuaConst::zbsDir)
      .doc("The remote debugger's folder, luaResDir + \"/mobdebug/\".")
      .staticField("openLuaSocket", &LuaConst::openLuaSocket)
      .doc("False: the Lua socket library is not opened.")
      .staticField("openLuaDebugger", &LuaConst::openLuaDebugger)
      .doc("False: no remote Lua debugger.");

  // The lists differ in element type: luaComps, gameObjects and uobjects hold handles, values
  // holds strings, and the other lists hold engine values. The C++ type therefore does not tell a
  // texture list from a sprite list; only the member's name does.
  r.cls<AssetsRef>("AssetsRef")
      .doc("The asset references a scene component hands to its Lua script; any list may be empty.")
      .constructor<>()
      .doc("An empty record.")
      .field("luaComps", &AssetsRef::luaComps)
      .doc("Lua components.")
      .field("gameObjects", &AssetsRef::gameObjects)
      .doc("Scene objects.")
      .field("textures", &AssetsRef::textures)
      .doc("Textures.")
      .field("materials", &AssetsRef::materials)
      .doc("Materials.")
      .field("sprites", &AssetsRef::sprites)
      .doc("Sprites.")
      .field("audioClips", &AssetsRef::audioClips)
      .doc("Audio clips.")
      .field("textAssets", &AssetsRef::textAssets)
      .doc("Text assets.")
      .field("values", &AssetsRef::values)
      .doc("Strings.")
      .field("uobjects", &AssetsRef::uobjects)
      .doc("Engine objects of any kind.");
}

}  // namespace sprout
