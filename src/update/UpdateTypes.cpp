/*
 * Publishes the updater to scripts: one registration call binds names, callbacks and help texts,
 * and small adapters turn script values into the typed arguments the C++ methods take. Script
 * functions become std::function objects, script arrays become vectors of strings, and the results
 * go straight to the updater. Nothing is stored here; a converted callback holds its own reference
 * to the script function, so it lives as long as someone keeps the callback.
 */
#include "update/UpdateTypes.h"

#include "engine/reflect/Registry.h"
#include "update/AppUpdateAndDownloader.h"

namespace sprout {
namespace {

// Script callbacks are optional functions; a missing one is no callback.
std::function<void()> Action(const engine::Value& v) {
  std::shared_ptr<engine::Callable> fn = v.asFunction();
  // nullptr makes an empty std::function, which tests false, so the receiver can tell that no
  // callback was given.
  if (!fn) return nullptr;
  // Captured by value: the shared_ptr keeps the function alive for as long as the callback is
  // held, which can be long after this call returned.
  return [fn] { fn->Call({}); };
}

void downloadAFile(AppUpdateAndDownloader& u, std::string app, std::string fileUrl, std::string localUrl,
                   engine::Value onProgress, engine::Value onComplete, engine::Value onFail, bool isZip) {
  // Stays empty when the script passes no function. Action cannot serve here, since progress hands
  // the script a number on each call.
  std::function<void(float)> progress;
  if (std::shared_ptr<engine::Callable> fn = onProgress.asFunction())
    progress = [fn](float p) { fn->Call({engine::Value(p)}); };
  // Completion and failure reach these script functions without arguments, unlike the OnComplete
  // and OnFail fields, which are given the application's name.
  u.DownloadAFile(app, fileUrl, localUrl, std::move(progress), Action(onComplete), Action(onFail), isZip);
}

// Lua arrays of names and versions; a version may be written as a number or as text.
std::vector<std::string> Texts(const engine::Value& list) {
  // Order and duplicates are kept, so an element has the same position in the result as in the
  // script's array; an empty array gives an empty vector.
  std::vector<std::string> out;
  for (const engine::Value& v : list.asList()) out.push_back(v.asString());
  return out;
}

// downloadFileType is passed on as a sum of bits: 3 asks for Lua and bundles (1 + 2), 7 for all
// three packages. Names and versions are converted separately, and their lengths are not compared
// here.
void bgdDownloadSonApp(AppUpdateAndDownloader& u, engine::Value names, engine::Value versions, int downloadFileType,
                       std::string fileExPathAB, std::string fileExPathRaw) {
  u.BGDDownloadSonApp(Texts(names), Texts(versions), downloadFileType, fileExPathAB, fileExPathRaw);
}

void deleteApp(AppUpdateAndDownloader& u, std::string app) { u.DeleteApp(std::move(app)); }

}  // namespace

// Scripts reach the updater by the quoted names, so renaming a C++ member leaves them working,
// while changing a string breaks the scripts that use it.
void RegisterUpdateTypes(engine::Registry& r) {
  using U = AppUpdateAndDownloader;
  // Each doc text belongs to the entry just before it, the first one to the class itself, so a new
  // entry goes in after the previous entry's doc. DownloadAFile's four defaults stand for its last
  // four parameters: no progress, completion or failure function, and isZip false.
  r.cls<U>("AppUpdateAndDownloader")
      .doc(
          "Installs the packaged content and brings the main application and the sub-apps up to date from "
          "the content server; each job reports through the On* callback fields, assigned before it starts.")
      .base<engine::Component>()
      .staticProperty("Instance", &U::Instance)
      .doc("The updater, created on first use.")
      .staticMethod("IsInited", &U::IsInited)
      .doc("Whether the updater exists (without creating it).")
      .staticField("MAINAPP", &U::MAINAPP)
      .doc("The main application's name, \"mainapp\".")
      .field("OnProgress", &U::OnProgress)
      .doc("Called with the progress, 0 to 1, while a job runs; one function, replaced by assignment.")
      .field("OnComplete", &U::OnComplete)
      .doc(
          "Called with the application's name when a job is done; an update that failed calls it after "
          "OnFail.")
      .field("OnFail", &U::OnFail)
      .doc(
          "Called with the application's name when a job fails (no content server answered, a file did not "
          "arrive).")
      .field("OnNoUpdate", &U::OnNoUpdate)
      .doc("Called when UpdateGame finds the application already up to date.")
      .property("allowMultiThreadDownload", &U::allowMultiThreadDownload, &U::setAllowMultiThreadDownload)
      .doc("Only stored: no download reads it.")
      .method("InitGame", &U::InitGame)
      .doc(
          "Installs the packaged main content into the content store when its version differs from the "
          "installed one or nothing is installed; then OnComplete.")
      .method("InitSubApp", &U::InitSubApp)
      .doc(
          "Installs the sub-apps packaged in the app (the configuration's list for the platform), OnProgress "
          "after each; then OnComplete.")
      .method("GetResRootPath", &U::GetResRootPath)
      .doc(
          "The version's folder on the content server, e.g. \"android/production/12/\" (\"test/\" in "
          "DebugMode, \"huawei-\" before the version on a .hw build).")
      .method("IsHuawei", &U::IsHuawei)
      .doc("Whether the application identifier ends with \".hw\".")
      .method("EncodeURL", &U::EncodeURL)
      .doc(
          "The path with \"//\" made \"/\", then every \"/\" replaced by the chosen server's separator "
          "unless that is \"/\".")
      .method("ToastServer", &U::ToastServer)
      .doc("Logs the chosen content server, and in test mode shows it in a toast.")
      .method("UpdateGame", &U::UpdateGame)
      .doc(
          "Cancels any job, then brings \"mainapp\" or a sub-app up to this server version file by file (0 "
          "or less: the configuration's wrapVersion); the outcome is OnNoUpdate, OnComplete or OnFail, and "
          "just OnComplete while AppConst.UpdateMode is false.")
      .method("CancelDownload", &U::CancelDownload)
      .doc("Stops every job and download of the updater; no callback is called.")
      .staticMethod("IsAppIsInstalled", &U::IsAppIsInstalled)
      .doc("Whether the sub-app's listing and folder are in the content store.")
      .method("DownloadSonApp", &U::DownloadSonApp)
      .doc(
          "Installs a sub-app from its package (version 0 or less: wrapVersion), joining the background "
          "download when it is fetching that sub-app; OnProgress, then OnComplete or OnFail.")
      .method("DeleteApp", &deleteApp)
      .doc("Removes a sub-app (name lower-cased): its folders, packages and listing.")
      .method("DownloadAFile", &downloadAFile,
              engine::Defaults{engine::Value(), engine::Value(), engine::Value(), false})
      .doc(
          "Downloads one file (a path under the server version folder, with at least one \"/\") to a store "
          "path, with optional progress, completion and failure functions; isZip keeps it at the pending path.")
      .method("BGDDownloadSonApp", &bgdDownloadSonApp)
      .doc(
          "Starts the background queue for arrays of names and versions (package bits 1 Lua, 2 bundles, 4 "
          "raw; the two folders under the store), unless the same names are queued already.")
      .method("BGDCancelDownload", &U::BGDCancelDownload)
      .doc("Stops the background queue.");
}

}  // namespace sprout
