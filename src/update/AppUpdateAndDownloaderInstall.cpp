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
#include "update/StoreFiles.h"
#include "update/ServerList.h"
#include "update/ServerProbe.h"
#include "update/UpdateTransaction.h"
#include "update/UrlBuilder.h"

namespace fs = std::filesystem;

namespace sprout {

using namespace updater;

namespace {

const std::array<const char*, 3> kMainPackages = {ContentStore::kLuaPackage, ContentStore::kMainAppPackage,
                                                  ContentStore::kMainAppRawPackage};

}  // namespace

// ---- packaged content ----

void AppUpdateAndDownloader::InitGame() { StartTask(initGameTask()); }

void AppUpdateAndDownloader::InitSubApp() { StartTask(initSubAppTask()); }

engine::FrameTask<> AppUpdateAndDownloader::initGameTask() {
  installOutcome_ = {};
  const std::string P = store();
  if (FileExists(ContentStore::StorePath(ContentStore::kMainAppListing)) &&
      AppConst::resVersion() == ContentStore::InstalledMiniVersion()) {
    installOutcome_.kind = InstallOutcome::Kind::AlreadyInstalled;
    installEnded.Raise(installOutcome_);
    callComplete(MAINAPP);
    co_return;
  }
  auto reader = std::make_shared<engine::WebRequest>(packageUrl(ContentStore::kMainAppListing));
  co_await reader->Send();
  if (reader->isNetworkError() || reader->isHttpError()) {
    installOutcome_ = {InstallOutcome::Kind::Failed,
                       fmt::format("the packaged {} cannot be read: {}", ContentStore::kMainAppListing,
                                   engine::QuoteForLog(reader->error()))};
    engine::Log::Warning(std::string(kLog) + installOutcome_.error);
    co_return;
  }
  const std::string listing = reader->text();
  std::string failed;
  for (std::size_t i = 0; i < kMainPackages.size(); ++i) {
    const char* name = kMainPackages[i];
    const std::string target = ContentStore::StorePath(name);
    logFailure(RemoveStoreFile(target));
    co_await copyPackage(name, target);
    reportProgress(UpdaterProgress::Stage::Installing, static_cast<int>(i) + 1,
                   static_cast<int>(kMainPackages.size()), name,
                   static_cast<float>(i + 1) / static_cast<float>(kMainPackages.size()));
    co_await engine::EndOfFrame();
    if (engine::Status unpacked = co_await UnZip(target, P); !unpacked)
      failed += (failed.empty() ? "" : "; ") + unpacked.error();
    co_await engine::EndOfFrame();
    logFailure(RemoveStoreFile(target));
    co_await engine::EndOfFrame();
  }
  reader->Dispose();
  if (!failed.empty()) {
    // Not marked installed: the next start installs the packaged content again.
    installOutcome_ = {InstallOutcome::Kind::Failed, failed};
    engine::Log::Error(std::string(kLog) + "the packaged content is not installed: " + failed);
  } else if (auto written = WriteStoreFile(ContentStore::StorePath(ContentStore::kMainAppListing), listing);
             !written) {
    installOutcome_ = {InstallOutcome::Kind::Failed, written.error()};
    logFailure(written);
  } else if (auto marked = ContentStore::SetInstalledMiniVersion(AppConst::resVersion()); !marked) {
    // Marked installed only now: an interrupted installation runs again in full.
    installOutcome_ = {InstallOutcome::Kind::Failed, marked.error()};
    logFailure(marked);
  } else {
    installOutcome_.kind = InstallOutcome::Kind::Installed;
  }
  application().launchMark.Raise("install-wait");
  co_await engine::WaitSeconds(0.1);
  application().launchMark.Raise("install-waited");
  installEnded.Raise(installOutcome_);
  callComplete(MAINAPP);
}

engine::FrameTask<> AppUpdateAndDownloader::initSubAppTask() {
  const std::string P = store();
  const bool android = application().platform == engine::RuntimePlatform::Android;
  const std::vector<std::string> names =
      split(android ? AppConst::getAndroidLocalPro() : AppConst::getIosLocalPro(), ',');
  const float n = static_cast<float>(names.size());
  co_await engine::EndOfFrame();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& N = names[i];
    // An empty entry (no built-in sub-apps leaves one) installs nothing: not even its listing is asked for.
    if (N.empty() || FileExists(ContentStore::StorePath(ContentStore::ListingName(N)))) continue;
    if (auto safe = SafeStorePath::Check(N); !safe) {
      engine::Log::Error(fmt::format("{}built-in sub-app name refused ({}): {}", kLog, safe.error(),
                                     engine::QuoteForLog(N)));
      continue;
    }
    auto reader = std::make_shared<engine::WebRequest>(packageUrl(ContentStore::ListingName(N)));
    co_await reader->Send();
    if (reader->isNetworkError() || reader->isHttpError()) continue;
    const std::array<std::string, 3> packages = {
        ContentStore::SubAppLuaPackage(N), ContentStore::SubAppPackage(N), ContentStore::SubAppRawPackage(N)};
    for (std::size_t j = 0; j < packages.size(); ++j) {
      const std::string target = ContentStore::StorePath(packages[j]);
      logFailure(RemoveStoreFile(target));
      co_await copyPackage(packages[j], target);
      co_await engine::EndOfFrame();
      if (FileExists(target)) {
        logFailure(co_await UnZip(target, P));
        co_await engine::EndOfFrame();
        logFailure(RemoveStoreFile(target));
        co_await engine::EndOfFrame();
      }
      callProgress(static_cast<float>(i) / n + static_cast<float>(j + 1) / 3.0f / n);
    }
    logFailure(WriteStoreFile(ContentStore::StorePath(ContentStore::ListingName(N)), reader->text()));
    reader->Dispose();
  }
  application().launchMark.Raise("subapps-wait");
  co_await engine::WaitSeconds(0.1);
  application().launchMark.Raise("subapps-waited");
  callComplete("AllSubApp");
}

engine::FrameTask<> AppUpdateAndDownloader::copyPackage(std::string name, std::string storePath) {
  const engine::RuntimePlatform platform = application().platform;
  if (platform == engine::RuntimePlatform::Android) {
    co_await CopyFile(packageUrl(name), storePath);
    co_return;
  }
  if (platform == engine::RuntimePlatform::IPhone) {
    const std::string encoded = packageFolder() + "/" + name + Obfuscator::encoded_file_suffix();
    if (FileExists(encoded)) {
      engine::Log::Info("####CopyEncodedFile: " + encoded);
      co_await CopyFile(encoded, storePath + Obfuscator::encoded_file_suffix());
      // Leaves the plain package at storePath.
      logFailure(Obfuscator::DecodeFiles(name));
      co_return;
    }
  }
  co_await CopyFile(packageFolder() + "/" + name, storePath);
}

engine::FrameTask<> AppUpdateAndDownloader::CopyFile(std::string srcFile, std::string desFile) {
  engine::Log::Info("CopyFile: " + srcFile);
  std::error_code ec;
  fs::create_directories(fs::path(desFile).parent_path(), ec);
  if (application().platform == engine::RuntimePlatform::Android) {
    auto reader = std::make_shared<engine::WebRequest>(srcFile);
    co_await reader->Send();
    if (reader->isDone() && !reader->isNetworkError() && !reader->isHttpError() && !reader->bytes().empty()) {
      const auto& bytes = reader->bytes();
      logFailure(
          WriteStoreFile(desFile, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    co_await engine::NextFrame();
    reader.reset();
    co_await engine::EndOfFrame();
    co_return;
  }
  if (FileExists(srcFile)) {
    fs::copy_file(srcFile, desFile, fs::copy_options::overwrite_existing, ec);
    if (ec)
      engine::Log::Error(
          fmt::format("{}cannot copy {}: {}", kLog, engine::QuoteForLog(srcFile), ec.message()));
  }
  co_await engine::EndOfFrame();
}

}  // namespace sprout
