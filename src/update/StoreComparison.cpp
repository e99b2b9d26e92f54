#include "update/StoreComparison.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "engine/tasks/Loom.h"

namespace sprout {
namespace {

// What the workers share with the task; it outlives a task that is stopped while they run.
struct Shared {
  std::vector<ListedFile> files;
  FileListing::Md5File md5file;
  std::atomic<std::size_t> running{0};
};

// A member coroutine kept alive by its own frame, as the fuzzing build's compiler needs.
struct Comparison {
  std::shared_ptr<Shared> shared;
  std::optional<std::string> refusal;  // the plan's, when the listing names a place it may not write

  engine::FrameTask<engine::Result<std::vector<ListedFile>>> run([[maybe_unused]] std::shared_ptr<Comparison> self) {
    if (refusal) co_return engine::Fail(*refusal);
    std::vector<ListedFile>& files = shared->files;
    const std::size_t workers =
        std::min(StoreComparison::kMaxWorkers, files.size() / StoreComparison::kFilesPerWorker);
    if (workers <= 1) {
      for (ListedFile& file : files) FileListing::JudgeAgainstStore(file, shared->md5file);
      co_return std::move(files);
    }
    shared->running = workers;
    const std::size_t share = (files.size() + workers - 1) / workers;
    for (std::size_t w = 0; w < workers; ++w) {
      const std::size_t begin = w * share, end = std::min(files.size(), begin + share);
      engine::Loom::RunAsync([shared = shared, begin, end] {
        for (std::size_t i = begin; i < end; ++i) FileListing::JudgeAgainstStore(shared->files[i], shared->md5file);
        shared->running.fetch_sub(1, std::memory_order_release);
      });
    }
    // A plain pointer (the frame holds `shared`): a temporary that owns something does not survive
    // the suspension intact with this compiler.
    const Shared* watched = shared.get();
    co_await engine::WaitUntil([watched] { return watched->running.load(std::memory_order_acquire) == 0; });
    co_return std::move(files);
  }
};

}  // namespace

engine::FrameTask<engine::Result<std::vector<ListedFile>>> StoreComparison::Run(const FileListing& server,
                                                                              const FileListing& installed,
                                                                              std::string storeRoot,
                                                                              FileListing::Md5File md5file) {
  auto comparison = std::make_shared<Comparison>();
  comparison->shared = std::make_shared<Shared>();
  comparison->shared->md5file = std::move(md5file);
  if (auto planned = server.PlanStoreComparison(installed, storeRoot))
    comparison->shared->files = std::move(*planned);
  else
    comparison->refusal = planned.error();
  return comparison->run(comparison);
}

}  // namespace sprout
