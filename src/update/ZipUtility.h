// Unpacking of content packages (ZIP archives of store-relative paths). Safe to call from a worker
// thread: it touches only the file system and the log.
#pragma once

#include <functional>
#include <string>

namespace sprout {

class ZipUtility {
 public:
  // progress(entriesDone, entryCount), called on the unpacking thread.
  using Progress = std::function<void(long long done, long long total)>;

  // Creates every folder entry and writes every file entry of `zipFile` under `targetFolder`,
  // replacing files that exist. Returns true on success; never throws. An archive with an entry
  // that would land outside `targetFolder` is refused before anything is written.
  static bool UnzipFile(const std::string& zipFile, const std::string& targetFolder,
                        const std::string& password = "", const Progress& progress = nullptr);
};

}  // namespace sprout
