/*
 * Fills the updater's table of outside services with lambdas that forward to the plugin manager's
 * SDK objects and to Util.
 */
#include "update/UpdaterServices.h"

#include <exception>

#include "platform/AnalyticsSDKScript.h"
#include "platform/InternalSDKManagerScript.h"
#include "platform/PluginManager.h"
#include "resources/Util.h"

namespace sprout {

namespace {
sprout::InternalSDKManagerScript& internalSdk() { return *sprout::PluginManager::Instance()->internalSDk(); }
}  // namespace

UpdaterServices UpdaterServices::Defaults() {
  UpdaterServices s;
  // The manager is looked up on each call, so building the table touches no plug-in.
  s.isInCN = [] { return internalSdk().isInCN(); };
  s.getMainAppUrls = [] { return internalSdk().getMainAppUrls(); };
  s.makeToast = [](const std::string& message) { internalSdk().makeToast(message); };
  s.sendEvent = [](const std::string& event, const std::map<std::string, std::string>& params) {
    sprout::PluginManager::Instance()->analyticsPlugin()->SendEvent(event, params);
  };
  s.md5file = [](const std::string& path) {
    // Only exceptions derived from std::exception are turned into the empty text; others pass
    // through to the caller.
    try {
      return sprout::Util::md5file(path);
    } catch (const std::exception&) {
      return std::string();  // a file that cannot be opened matches no digest
    }
  };
  return s;
}

}  // namespace sprout
