// Content tools that build asset bundles (.abx) and a folder's manifest bundle from plain files.
// Output is deterministic (sorted entries, fixed timestamps and attributes), so the same input
// gives the same bytes, and it is written atomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetKind.h"
#include "engine/core/Result.h"

namespace tools {

// The asset kind a file gets from its name.
engine::AssetKind AssetKindForFile(std::string_view fileName);

// Every file under `folder` becomes an asset named by its '/'-separated path relative to the
// folder, stored as entry "assets/<name>". A top-level `bundle.deps` (one bundle per line; blank
// lines and lines starting with '#' skipped) lists the dependencies and is not an asset. The
// bundle is named after the output file without its extension.
engine::Status PackBundle(const std::filesystem::path& folder, const std::filesystem::path& outAbx);
engine::Result<std::vector<uint8_t>> PackBundleToMemory(const std::filesystem::path& folder,
                                                        const std::string& bundleName,
                                                        const std::filesystem::path& skip = {});

// Reads the index of every .abx under `bundlesFolder` and writes the manifest bundle (asset
// "AssetBundleManifest") keyed by each bundle's '/'-separated path relative to the folder.
engine::Status BuildManifest(const std::filesystem::path& bundlesFolder,
                             const std::filesystem::path& outManifest);

}  // namespace tools
