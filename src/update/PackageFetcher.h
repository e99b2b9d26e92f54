// Whole-file and package downloads with the zip meta check, and unpacking on a worker: what the
// foreground updater and the background downloader both run. Each owns one, reading its own
// chosen server and version, so their downloads never share a request.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Result.h"
#include "engine/net/WebRequest.h"
#include "engine/tasks/FrameTask.h"
#include "update/ConfigUrls.h"
#include "update/FileListing.h"
#include "update/SingleStreamingWebRequest.h"
#include "update/UpdaterServices.h"

namespace sprout {

class PackageFetcher {
 public:
  // `server` and `services` are the owner's and must outlive the fetcher; `rootPath` gives the
  // resource root of the owner's current version.
  PackageFetcher(const ConfigUrls& server, std::function<std::string()> rootPath, const UpdaterServices& services,
                 std::string logPrefix);

  // Downloads `fileUrl` (relative to the resource root) to `localUrl` (put under the store when it
  // is not there). A package (`isZip`) first has its zip meta checked and is skipped when the
  // local copy matches it; other files arrive in their pending copy and, with `autoMoveFile`,
  // replace `localUrl` after success.
  engine::FrameTask<> DownLoad(std::string fileUrl, std::string localUrl, std::function<void(float)> loadProgress,
                               std::function<void()> loadComplete, std::function<void()> loadFail, bool isZip,
                               bool autoMoveFile);
  // Fetches the package's zip meta into zipMeta(). A build with a listing key trusts only a signed
  // meta, and refuses a package it cannot verify (no meta, or a meta without a good signature).
  engine::FrameTask<engine::Status> CheckZipFileMeta(std::string zipUrl, std::string fileUrl);
  // What unpacking reported; a package that failed is deleted. The worker runs to its end even
  // when the awaiting task is stopped.
  static engine::FrameTask<engine::Status> UnZip(std::string localfile, std::string dataPath);
  // The text of a GET of `url` when it answers 200, else why not; logged "Download..." + url. A
  // body past `maxBytes` is stopped as it arrives and fails.
  engine::FrameTask<engine::Result<std::string>> FetchText(std::string url, std::int64_t maxBytes);
  // Whether the fetched listing `text` of `app` at the current resource root may be installed: with a
  // listing key its signature must verify, and it must parse whole. The refusal is logged.
  engine::FrameTask<engine::Result<FileListing>> AcceptListing(std::string app, std::string text);
  // FetchText of the listing `url` of `app`, then AcceptListing; every failure is logged.
  engine::FrameTask<engine::Result<FileListing>> FetchListing(std::string app, std::string url,
                                                              std::int64_t maxBytes);
  // The part of the overall progress that package `step` of `total` covers: (start, width).
  static std::pair<float, float> ProgressShare(int step, int total);

  // Releases the download and the request in flight.
  void Cancel();

  const std::optional<std::string>& zipMeta() const { return zipMeta_; }
  std::int64_t totalSize() const { return totalSize_; }

 private:
  const ConfigUrls& server_;
  std::function<std::string()> rootPath_;
  const UpdaterServices& services_;
  std::string log_;
  std::shared_ptr<engine::WebRequest> request_;
  std::shared_ptr<SingleStreamingWebRequest> download_;
  std::int64_t totalSize_ = 0;
  std::optional<std::string> zipMeta_;
};

}  // namespace sprout
