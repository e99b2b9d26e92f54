// One content server: where it is and how its request paths are spelt.
#pragma once

#include <string>

namespace sprout {

struct ConfigUrls {
  std::string url;     // base URL, ending with "/"
  std::string slash;   // what stands for "/" in request paths; "/" on an ordinary server
  std::string suffix;  // query text appended to every request (without "?"); empty for none

  bool operator==(const ConfigUrls&) const = default;
};

}  // namespace sprout
