// The content servers built into the application, by region. The addresses are build settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "update/ConfigUrls.h"

namespace sprout {

class ServerList {
 public:
  struct Endpoints {
    std::string cnCdn;
    std::string fileStorage;  // ends with "file/zq904/"
    std::string globalCdn;
  };
  // The build settings'.
  static Endpoints FromBuildSettings();

  // Mainland China: its content delivery endpoint. Elsewhere: the file-storage endpoint, then
  // the global content delivery endpoint.
  static std::vector<ConfigUrls> BuiltIn(bool inMainlandChina, const Endpoints& endpoints);
  static std::vector<ConfigUrls> BuiltIn(bool inMainlandChina) {
    return BuiltIn(inMainlandChina, FromBuildSettings());
  }
};

}  // namespace sprout
