// The content servers built into the application, by region. The addresses are build settings.
#pragma once

#include <vector>

#include "update/ConfigUrls.h"

namespace sprout {

class ServerList {
 public:
  // Mainland China: its content delivery endpoint. Elsewhere: the file-storage endpoint, then
  // the global content delivery endpoint.
  static std::vector<ConfigUrls> BuiltIn(bool inMainlandChina);
};

}  // namespace sprout
