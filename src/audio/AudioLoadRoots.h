// Where the audio manager's path loads look: the persistent data directory first, then the
// application package's streaming-assets folder, both as URLs a web request reads. This is the
// audio layer's one seam onto the content roots, kept in step with the resource layer's path
// helper.
#pragma once

#include <string>

namespace sprout {

class AudioLoadRoots {
 public:
  // The persistent data directory as a folder (for the existence test) and as a URL root ending in "/".
  static std::string persistentDataFolder();
  static std::string persistentDataPath();
  // The package's streaming-assets folder as a URL root ending in "/".
  static std::string streamingAssetPath();
};

}  // namespace sprout
