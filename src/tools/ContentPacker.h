// Build-time content tools for the packaged content and the content server: store packages (ZIP
// archives of store-relative paths), file listings, and a content-server folder laid out by
// version the way the updater asks for it. Files and folders whose name starts with "." (build
// stamps) are never packed or listed. Output is deterministic and written atomically.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace tools {

// Every regular file under `root` as a sorted, '/'-separated path relative to it.
engine::Result<std::vector<std::string>> ListContentFiles(const std::filesystem::path& root);

// A ZIP of the files under `root`, entries named by their path relative to it. `selection` (files
// or folders relative to `root`) limits what goes in; empty means everything.
engine::Status PackPackage(const std::filesystem::path& root, const std::vector<std::string>& selection,
                           const std::filesystem::path& outZip);

// "path|md5" for every file under `root`, one per line, each ending with a line feed.
engine::Status WriteListing(const std::filesystem::path& root, const std::filesystem::path& outTxt);

struct ServerLayout {
  std::string app = "mainapp";
  int version = 1;
  // Path prefixes the folder is served under (one per built-in endpoint path; "" is the top).
  std::vector<std::string> roots{"file/zq904", ""};
  std::vector<std::string> platforms{"android", "ios"};
  std::vector<std::string> modes{"test", "production"};
};

// For every root, platform and mode: the version folder <root>/<platform>/<mode>/<version>/ holding
// the tree's files, the listing <app>.txt, and for every top-level folder F the package F.zip with
// its zip meta F.zip.txt ("md5|size"). The probe asks for <app>.zip.txt, so the tree needs a
// top-level folder named after the app.
engine::Status BuildServerFolder(const std::filesystem::path& tree, const std::filesystem::path& out,
                                 const ServerLayout& layout);

// Signs every listing of a content-server folder with a PEM Ed25519 private key: each file X.txt
// directly in a version folder (<platform>/<mode>/<version>/, under any root) gets X.txt.sig.
// That covers the application listings the host verifies and the zip meta files beside the
// packages. The result is how many were signed.
engine::Result<int> SignServerFolder(const std::filesystem::path& folder,
                                     const std::filesystem::path& privateKeyFile);

}  // namespace tools
