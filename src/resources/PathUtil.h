// The three root paths in the forms the loaders use: the package's streaming-assets folder as a
// plain path, the persistent data and cache folders as file URLs, each ending in "/". They follow
// the running engine's paths, which are set once per run.
#pragma once

#include <string>

namespace PimoUtils {

class PathUtil {
 public:
  // Streaming-assets folder + "/".
  static std::string streamingAssetPath();
  // "file://" + persistent data folder + "/".
  static std::string persistentDataPath();
  // "file://" + temporary cache folder + "/".
  static std::string temporaryCachePath();
};

}  // namespace PimoUtils
