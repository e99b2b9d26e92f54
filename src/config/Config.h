// The packaged configuration (config.json): versions, pre-release flags and the built-in sub-app
// lists. A plain record; AppConst holds the current one.
#pragma once

#include <string>

#include "engine/core/Result.h"

namespace sprout {

struct Config {
  int wrapVersion = 0;
  int resVersion = 0;
  bool prelaunch = false;
  bool testLocalUrl = false;
  std::string iosLocalPro;
  std::string androidLocalPro;

  // Reads `text` over the defaults. Fails for text that is not a JSON object. A member of the wrong
  // type keeps its default, with a warning naming it.
  static engine::Result<Config> FromJson(const std::string& text);

  // The one-line summary the launch log shows.
  std::string Describe() const;
  void Print() const;
};

}  // namespace sprout
