// The update check's comparison of a server listing with the store, its digests made on worker
// threads while the frames go on: a store of 5,000 files is some 80 MB to digest, which on the
// main thread would freeze the launch screen for over a hundred milliseconds.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/tasks/FrameTask.h"
#include "update/FileListing.h"

namespace sprout {

class StoreComparison {
 public:
  // FileListing::CompareWithStore, with the same result and refusals. `md5file` is called from
  // worker threads.
  static engine::FrameTask<engine::Result<std::vector<ListedFile>>> Run(const FileListing& server,
                                                                       const FileListing& installed,
                                                                       std::string storeRoot,
                                                                       FileListing::Md5File md5file);

  // Fewer files than this are judged on the calling thread: handing them over costs more.
  static constexpr std::size_t kFilesPerWorker = 256;
  static constexpr std::size_t kMaxWorkers = 4;  // of the shared pool, which unpacking also uses
};

}  // namespace sprout
