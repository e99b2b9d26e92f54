// What the updater needs from the native SDK, the analytics facade and the script utilities, in one
// place, so that tests can stand in for a device. The defaults call the platform facades (through
// the plugin manager) and the script utilities' file digest.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace sprout {

struct UpdaterServices {
  std::function<bool()> isInCN;
  std::function<std::string()> getMainAppUrls;
  std::function<void(const std::string& message)> makeToast;
  std::function<void(const std::string& event, const std::map<std::string, std::string>& params)> sendEvent;
  // Lower-case hexadecimal MD5 of a file's bytes; empty when it cannot be read.
  std::function<std::string(const std::string& path)> md5file;

  // Through the plugin manager's facades and the script utilities; the updater owns its copy.
  static UpdaterServices Defaults();
};

}  // namespace sprout
