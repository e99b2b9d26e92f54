// The news blast facade: the SDK's news view, shown on request; whether it is up arrives as the
// callbacks that set PluginManager.newsblastIsShow.
#pragma once

#include <string>

namespace sprout {

class NewsBlastScript {
 public:
  void SetGameObjectNameForNB(const std::string& gameObjectName);
  void StartNews(bool isDebugMode);  // the flag is ignored
  void CancelShowNewsBlast() {}
};

}  // namespace sprout
