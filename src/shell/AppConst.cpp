#include "shell/AppConst.h"

namespace sprout {

std::function<bool()>& AppConst::testModeQuery() {
  static std::function<bool()> query = [] { return true; };
  return query;
}

void AppConst::SetTestModeQuery(std::function<bool()> query) {
  testModeQuery() = query ? std::move(query) : [] { return true; };
}

bool AppConst::SetConfig(const std::string& text, std::string* error) {
  Config next;
  if (!Config::FromJson(text, &next, error)) return false;
  _config = next;
  // A pre-release build in test mode reads the server's version-0 folder.
  if (_config.prelaunch && testModeQuery()()) _config.wrapVersion = 0;
  _config.Print();
  return true;
}

}  // namespace sprout
