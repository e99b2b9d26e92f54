// Unpacking of content packages (ZIP archives of store-relative paths). Safe to call from a worker
// thread: it touches only the file system and the log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace sprout {

// What one package may put on disk. A package comes from the content server, so its declared
// sizes are checked before anything is written and its actual bytes while they are written.
struct UnzipLimits {
  std::uint64_t maxEntryBytes = 1ull << 30;
  std::uint64_t maxTotalBytes = 4ull << 30;
  // Uncompressed over compressed size; only entries above `ratioFloorBytes` are judged, so
  // small runs of text or zeros stay welcome.
  double maxRatio = 500;
  std::uint64_t ratioFloorBytes = 1ull << 20;
  // Kept free on the target's file system after the package is written.
  std::uint64_t reserveBytes = 64ull << 20;
  // Bytes available under the target folder; the file system's figure when unset.
  std::function<std::uint64_t(const std::string& folder)> freeBytes;
};

class ZipUtility {
 public:
  // progress(entriesDone, entryCount), called on the unpacking thread.
  using Progress = std::function<void(long long done, long long total)>;

  using Limits = UnzipLimits;

  // Creates every folder entry and writes every file entry of `zipFile` under `targetFolder`,
  // replacing files that exist. Returns true on success; never throws. An archive with an entry
  // that would land outside `targetFolder`, or that declares more than `limits` allow or than the
  // disk holds, is refused before anything is written; an entry that turns out larger than it
  // declared stops the unpacking, and every file written by the call is deleted again.
  static bool UnzipFile(const std::string& zipFile, const std::string& targetFolder,
                        const std::string& password = "", const Progress& progress = nullptr,
                        const Limits& limits = Limits{});
};

}  // namespace sprout
