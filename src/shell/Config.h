// The packaged configuration (config.json): versions, pre-release flags and the built-in sub-app
// lists. A plain record; AppConst holds the current one.
#pragma once

#include <string>

namespace sprout {

struct Config {
  int wrapVersion = 0;
  int resVersion = 0;
  bool prelaunch = false;
  bool testLocalUrl = false;
  std::string iosLocalPro;
  std::string androidLocalPro;

  // Reads `text` over the defaults. False (with `error`) for text that is not a JSON object; `out`
  // is then untouched. A member of the wrong type keeps its default, with a warning naming it.
  static bool FromJson(const std::string& text, Config* out, std::string* error);

  // The one-line summary the launch log shows.
  std::string Describe() const;
  void Print() const;
};

}  // namespace sprout
