// A sub-app and the server version folder to install it from.
#pragma once

#include <string>

namespace sprout {

struct SubAppConfig {
  std::string _ProjectName;
  int _Version = 0;
};

}  // namespace sprout
