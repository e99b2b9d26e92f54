// The root folders of a run. Set once at start-up; later attempts are refused so that no part of
// the host can move the content store under another part's feet.
#pragma once

#include <string>

namespace engine {

struct PathSettings {
  std::string packageFolder;       // the application package's content folder (read-only)
  std::string persistentDataPath;  // the content store lives here
  std::string temporaryCachePath;
  std::string dataFolder;          // the application's own data folder (build-time tools)
};

class Paths {
 public:
  // Returns false (and logs) when the paths were already set.
  bool Set(const PathSettings& settings);
  bool isSet() const { return set_; }

  const std::string& packageFolder() const { return s_.packageFolder; }
  // URL form of the package folder, readable by web requests ("file:///...", no trailing "/").
  std::string packageFolderUrl() const;
  const std::string& persistentDataPath() const { return s_.persistentDataPath; }
  const std::string& temporaryCachePath() const { return s_.temporaryCachePath; }
  const std::string& dataFolder() const { return s_.dataFolder; }

  static std::string FileUrl(const std::string& absolutePath);

 private:
  PathSettings s_;
  bool set_ = false;
};

}  // namespace engine
