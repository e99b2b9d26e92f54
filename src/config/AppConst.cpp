#include "config/AppConst.h"

#include "engine/Engine.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PluginManager.h"

namespace sprout {

namespace {
// Off a device, and without an engine to host the plugin manager, the SDK facade reports test mode.
bool sdkTestMode() {
  if (!engine::Engine::Current()) return true;
  return sprout::PluginManager::Instance()->internalSDk()->isTestMode();
}
}  // namespace

std::function<bool()>& AppConst::testModeQuery() {
  static std::function<bool()> query = &sdkTestMode;
  return query;
}

void AppConst::SetTestModeQuery(std::function<bool()> query) {
  testModeQuery() = query ? std::move(query) : &sdkTestMode;
}

engine::Status AppConst::SetConfig(const std::string& text) {
  auto next = Config::FromJson(text);
  if (!next) return engine::Fail(next.error());
  _config = std::move(*next);
  // A pre-release build in test mode reads the server's version-0 folder.
  if (_config.prelaunch && testModeQuery()()) _config.wrapVersion = 0;
  _config.Print();
  return engine::Ok();
}

}  // namespace sprout
