/*
 * Brings an app up to the server's listing by fetching only the files that differ. updateTask
 * obtains the listing, has the store compared with it and sorts the files into an UpdateJob;
 * startFileGroup downloads them as pending copies, and finishFileGroup installs these together
 * with the listing in one transaction. A sub-app with too many changed files gets its whole
 * package instead. CancelDownload raises jobGeneration_, which turns late callbacks of an
 * abandoned file group into no-ops, so a new job must cancel before it starts.
 */
#include "update/AppUpdateAndDownloader.h"
#include "update/AppUpdateAndDownloaderParts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>

#include "BuildSettings.h"
#include "engine/Engine.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/scene/PersistentSingleton.h"
#include "engine/scene/SceneObject.h"
#include "config/AppConst.h"
#include "resources/Util.h"
#include "update/AppBackgroundDownload.h"
#include "update/BoundedDownloadBuffer.h"
#include "update/ContentStore.h"
#include "update/DownloadSingleFiles.h"
#include "update/FileListing.h"
#include "update/ListingSignature.h"
#include "update/Obfuscator.h"
#include "update/SafeStorePath.h"
#include "update/StoreComparison.h"
#include "update/StoreFiles.h"
#include "update/ServerList.h"
#include "update/ServerProbe.h"
#include "update/UpdateTransaction.h"
#include "update/UrlBuilder.h"

namespace fs = std::filesystem;

namespace sprout {

using namespace updater;

// One file-by-file update, shared by the update task and the file group's callbacks.
struct AppUpdateAndDownloader::UpdateJob {
  std::string app;
  FileListing serverListing;
  std::vector<ListedFile> queue;  // to download
  std::vector<ListedFile> ready;  // pending copies left by an earlier job that already match the listing
  // Raised at each progress callback of the file group and reported against the group's size.
  int arrived = 0;
};

// ---- file-by-file update ----

void AppUpdateAndDownloader::UpdateGame(const std::string& app, int version) {
  if (version <= 0) version = AppConst::wrapVersion();
  // Cancelling comes first, as it would stop the task started below. The outcome is reset too, so
  // counts of an earlier update do not show in this one.
  CancelDownload();
  _currentVersion = version;
  _currentSonApp = app;
  updateOutcome_ = {};
  StartTask(updateTask(app));
}

void AppUpdateAndDownloader::CancelDownload() {
  // Raised before anything is torn down, so a file-group callback that fires during the teardown
  // already finds itself outdated.
  ++jobGeneration_;
  StopAllTasks();
  fetcher_.Cancel();
  // The field is emptied before the abort, so nothing run by the abort finds the dying request
  // there.
  if (auto request = std::exchange(_request, nullptr)) {
    request->Abort();
    request->Dispose();
  }
  // A downloader is torn down only if one exists, and its scene object goes with it.
  if (DownloadSingleFiles::IsInited()) {
    DownloadSingleFiles* files = DownloadSingleFiles::Instance();
    files->DisposeAll();
    engine::Destroy(files->sceneObject());
  }
}

// Listeners get the outcome first, then the failure, then the completion: callComplete means the
// job is over, not that it succeeded. Pass logged as true when the error needs no further log
// line.
void AppUpdateAndDownloader::failJob(const std::string& app, const std::string& error, bool logged) {
  if (!logged) engine::Log::Error(std::string(kLog) + "更新失败: " + error);
  endUpdate(UpdateOutcome::Kind::Failed, error);
  callFail(app);
  callComplete(app);
}

// Raises the stored outcome as it stands, so the file counts must be set before this is called.
void AppUpdateAndDownloader::endUpdate(UpdateOutcome::Kind kind, std::string error) {
  updateOutcome_.kind = kind;
  updateOutcome_.error = std::move(error);
  updateEnded.Raise(updateOutcome_);
}

std::map<std::string, std::string> AppUpdateAndDownloader::analyticsParams(const std::string& app) const {
  return {{"food_id", app}, {"download_from", _currUrls.url}};
}

engine::FrameTask<> AppUpdateAndDownloader::updateTask(std::string app) {
  if (!AppConst::UpdateMode) {
    co_await engine::EndOfFrame();
    // With updates off the job still completes, so a caller waiting for callComplete goes on with
    // what is installed.
    endUpdate(UpdateOutcome::Kind::Skipped);
    callComplete(app);
    co_return;
  }
  if (!co_await CheckURL()) co_return;

  const std::string P = store();
  const std::string listingName = ContentStore::ListingName(app);
  auto job = std::make_shared<UpdateJob>();
  job->app = app;

  // Only membership matters: a file listed locally is compared by its digest.
  auto installed = FileListing::ReadFile(ContentStore::StorePath(listingName));
  // A missing or unreadable local listing counts as an empty one, so the update goes on instead of
  // failing.
  const FileListing oldListing = installed ? std::move(*installed) : FileListing{};

  const std::string root = GetResRootPath(_currentVersion);
  WebURL = UrlBuilder::ListingUrl(_currUrls, root, app, UrlBuilder::StampNow());
  const std::string listingUrl = WebURL;
  engine::Log::Info("Download..." + listingUrl);
  auto request = std::make_shared<engine::WebRequest>(listingUrl);
  // The limit has to be in place before Send, as the buffer is what receives the body.
  auto buffer = BoundedDownloadBuffer::On(*request, static_cast<std::uint64_t>(listingLimit()));
  // Kept in the field so CancelDownload can abort it; the local pointer keeps the request alive
  // for this task.
  _request = request;
  co_await request->Send();
  if (request->isNetworkError() || request->responseCode() != 200) {
    // A transfer stopped by the limit gets the buffer's own message, which names the limit. The
    // text is built before Dispose because RequestFailure reads the request.
    const std::string failure = buffer->tooLarge() ? buffer->TooLargeError(listingUrl) : RequestFailure(*request);
    request->Dispose();
    // The field is cleared only while it still holds this request, so another one stored there is
    // not lost.
    if (_request == request) _request.reset();
    engine::Log::Error(std::string(kLog) + "更新失败:" + listingUrl);
    failJob(app, "the listing request failed: " + failure, false);
    co_return;
  }
  std::string text = request->text();
  request->Dispose();
  if (_request == request) _request.reset();

  // Taken whole or not at all: signed, when the build has a listing key, and every line an entry.
  engine::Result<FileListing> accepted = co_await fetcher_.AcceptListing(app, std::move(text));
  if (!accepted) {
    // Passing true keeps failJob from logging this error.
    failJob(app, accepted.error(), true);
    co_return;
  }
  job->serverListing = std::move(*accepted);

  FileListing::Md5File md5file = services().md5file;
  engine::Result<std::vector<ListedFile>> files =
      co_await StoreComparison::Run(job->serverListing, oldListing, P, std::move(md5file));
  if (!files) {
    failJob(app, files.error(), false);
    co_return;
  }
  for (ListedFile& file : *files) {
    // The listing of the application being updated moves with the files; it cannot be one.
    if (file.relative == listingName) {
      failJob(app, "path of the host's own files refused: " + engine::QuoteForLog(file.relative), false);
      co_return;
    }
    // Entries are moved out of the result into one of the two lists, so files must not be read
    // after the loop. A ready copy skips the download but is still installed by the transaction.
    switch (file.state) {
      case ListedFile::State::Current:
        break;
      case ListedFile::State::PendingReady:
        job->ready.push_back(std::move(file));
        break;
      case ListedFile::State::PendingStale:
        // The file-group downloader never writes over an existing file.
        logFailure(RemoveStoreFile(file.pendingPath));
        job->queue.push_back(std::move(file));
        break;
      case ListedFile::State::Changed:
        job->queue.push_back(std::move(file));
        break;
    }
  }

  // Exactly kMaxSingleFiles still goes file by file; one more switches to the package. Ready
  // copies do not count, and the main app never takes this way.
  if (app != MAINAPP && job->queue.size() > kMaxSingleFiles) {
    // The outcome is raised first because installAsPackage cancels the current job and starts the
    // package task.
    endUpdate(UpdateOutcome::Kind::WholePackage);
    installAsPackage(app, _currentVersion);
    co_return;
  }
  // Compared as text, so a listing that merely dropped an entry is still installed although there
  // is no file to fetch.
  const bool listingDiffers = oldListing.ToText() != job->serverListing.ToText();
  if (job->queue.empty() && job->ready.empty() && !listingDiffers) {
    endUpdate(UpdateOutcome::Kind::NoUpdate);
    callNoUpdate();
    co_return;
  }
  if (job->queue.empty()) {
    // Nothing to download, but pending copies or the listing itself to install.
    finishFileGroup(job);
    co_return;
  }
  services().sendEvent("update_start", analyticsParams(app));
  std::reverse(job->queue.begin(), job->queue.end());
  startFileGroup(job);
}

void AppUpdateAndDownloader::startFileGroup(std::shared_ptr<UpdateJob> job) {
  DownloadSingleFiles::AssetGroup group;
  const std::string root = GetResRootPath(_currentVersion);
  for (const ListedFile& file : job->queue) {
    // Downloads go to the pending path, so the installed files stay untouched until
    // finishFileGroup. The digest and size limit travel with each asset.
    auto asset = std::make_shared<DownloadSingleFiles::Asset>(
        UrlBuilder::ListedFileUrl(_currUrls, root, file.entry.path, file.entry.md5), file.pendingPath);
    asset->expectedMd5 = file.entry.md5;
    asset->maxBytes = listedFileLimit();
    group.push_back(std::move(asset));
  }
  const std::uint64_t generation = jobGeneration_;
  engine::Handle<AppUpdateAndDownloader> self(this);
  // Gives the updater only if it still exists and no cancel has come since. A group started at
  // generation 4 gets null once CancelDownload has made it 5.
  auto current = [self, generation]() -> AppUpdateAndDownloader* {
    AppUpdateAndDownloader* me = self.get();
    return me && me->jobGeneration_ == generation ? me : nullptr;
  };
  DownloadSingleFiles::Instance()->LoadGroup(
      group,
      [current, job](const DownloadSingleFiles::AssetGroup&) {
        if (auto* me = current()) me->finishFileGroup(job);
      },
      [current, job](const DownloadSingleFiles::AssetGroup& assets) {
        auto* me = current();
        if (!me) return;
        std::string failure;
        // With several failed files the last non-empty failure is the one reported.
        for (const auto& asset : assets)
          if (!asset->failure.empty()) failure = asset->failure;
        // Raised here because failFileGroup raises no outcome itself.
        me->endUpdate(UpdateOutcome::Kind::Failed, failure.empty() ? "a listed file failed" : failure);
        me->failFileGroup(job);
      },
      [current, job](const DownloadSingleFiles::AssetGroup& assets, float p) {
        auto* me = current();
        if (!me) return;
        ++job->arrived;
        me->callProgress(p);
        me->reportProgress(UpdaterProgress::Stage::Updating, job->arrived, static_cast<int>(assets.size()),
                           {}, p);
      });
}

void AppUpdateAndDownloader::finishFileGroup(const std::shared_ptr<UpdateJob>& job) {
  const std::string& app = job->app;
  // Sent only when something was downloaded, which pairs it with update_start; installing ready
  // copies alone sends neither.
  if (!job->queue.empty()) services().sendEvent("update_completed", analyticsParams(app));
  std::vector<std::string> relative;
  for (const auto* list : {&job->queue, &job->ready})
    for (const ListedFile& file : *list) relative.push_back(file.relative);
  UpdateTransaction transaction(store());
  // The listing changes together with the files it names, or not at all.
  engine::Status installed =
      transaction.Install(relative, ContentStore::ListingName(app), job->serverListing);
  // Taken before the lists are cleared and before endUpdate raises them. With 3 queued and 2 ready
  // files they are 3 and 2, or both 0 if the installation failed.
  updateOutcome_.downloaded = installed ? static_cast<int>(job->queue.size()) : 0;
  updateOutcome_.fromPending = installed ? static_cast<int>(job->ready.size()) : 0;
  job->queue.clear();
  job->ready.clear();
  if (!installed) {
    failJob(app, installed.error(), false);
    return;
  }
  endUpdate(UpdateOutcome::Kind::Updated);
  if (OnComplete) engine::Log::Info("OnComplete " + app);
  callComplete(app);
}

// Expects the failed outcome to have been raised already. As in failJob, callComplete follows
// callFail.
void AppUpdateAndDownloader::failFileGroup(const std::shared_ptr<UpdateJob>& job) {
  job->queue.clear();
  job->ready.clear();
  if (DownloadSingleFiles::IsInited()) DownloadSingleFiles::Instance()->DisposeAll();
  services().sendEvent("update_fail", analyticsParams(job->app));
  callFail(job->app);
  callComplete(job->app);
}

void AppUpdateAndDownloader::installAsPackage(const std::string& app, int version) {
  engine::Log::Info(fmt::format("{}{} (version {}) needs more than {} files: installing its package", kLog, app,
                                version, kMaxSingleFiles));
  DownloadSonApp(app, version);
}

}  // namespace sprout
