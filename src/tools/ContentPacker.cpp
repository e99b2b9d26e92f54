/*
 * Builds the files a content server offers from a tree of plain content: packages, MD5 listings
 * and their signatures. BuildServerFolder writes the listing and one package per top-level folder
 * into a scratch folder, then copies the tree and the scratch files into a version folder for each
 * combination of root, platform and mode. SignServerFolder runs after it, since it looks for
 * finished listings in those version folders and writes a signature beside each. ListContentFiles
 * is shared by all of these steps, so packages, listings and copies agree on which files count and
 * in which order.
 */
#include "tools/ContentPacker.h"

#include <fmt/format.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "resources/Util.h"
#include "update/ContentStore.h"
#include "update/FileListing.h"
#include "update/ListingSignature.h"
#include "update/SafeStorePath.h"
#include "update/UrlBuilder.h"
#include "update/ZipMeta.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// 1980-01-01 00:00, the earliest DOS date: a fixed stamp keeps packages byte-identical.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
constexpr zip_uint32_t kFileMode = 0100644u << 16;

bool Hidden(const fs::path& relative) {
  for (const fs::path& part : relative)
    if (part.string().starts_with(".")) return true;
  return false;
}

// A chosen folder matches only at a '/' boundary: ui takes ui and ui/a.abx, but not ui2/a.abx. An
// empty selection takes everything.
bool Selected(const std::string& file, const std::vector<std::string>& selection) {
  if (selection.empty()) return true;
  for (const std::string& chosen : selection) {
    if (file == chosen) return true;
    if (file.size() > chosen.size() && file.starts_with(chosen) && file[chosen.size()] == '/') return true;
  }
  return false;
}

// An exception and an empty digest from md5file both become a failed result, so callers have one
// thing to test.
engine::Result<std::string> FileMd5(const fs::path& path) {
  try {
    std::string md5 = sprout::Util::md5file(path.string());
    if (md5.empty()) return engine::Fail("cannot read " + path.string());
    return md5;
  } catch (const std::exception& e) {
    return engine::Fail(e.what());
  }
}

engine::Status WriteText(const fs::path& path, const std::string& text) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  return engine::WriteFileAtomically(path.string(), text);
}

// Writes next to the target and renames, so a failed build never leaves a half package behind.
engine::Status WriteZip(const fs::path& root, const std::vector<std::string>& files, const fs::path& outZip) {
  std::error_code ec;
  if (outZip.has_parent_path()) fs::create_directories(outZip.parent_path(), ec);
  // The temporary file sits in the target's own folder, so the final rename stays on one file
  // system and can replace an older package in one step. A leftover from an interrupted run is
  // removed first.
  const fs::path temp = outZip.string() + ".part";
  fs::remove(temp, ec);
  int code = 0;
  zip_t* archive = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    zip_error_t zerr;
    zip_error_init_with_code(&zerr, code);
    std::string message = fmt::format("cannot create {}: {}", outZip.string(), zip_error_strerror(&zerr));
    zip_error_fini(&zerr);
    return engine::Fail(message);
  }
  auto abandon = [&](const std::string& message) {
    zip_discard(archive);
    fs::remove(temp, ec);
    return engine::Status(engine::Fail(message));
  };
  for (const std::string& file : files) {
    // libzip reads the file only during zip_close, so the sources must stay in place until then; a
    // file that becomes unreadable meanwhile fails there.
    zip_source_t* data = zip_source_file(archive, (root / file).c_str(), 0, -1);
    if (!data)
      return abandon(fmt::format("cannot read {}: {}", (root / file).string(), zip_strerror(archive)));
    zip_int64_t index = zip_file_add(archive, file.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      zip_source_free(data);
      return abandon(fmt::format("cannot add {}: {}", file, zip_strerror(archive)));
    }
    auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 9) != 0 ||
        zip_file_set_dostime(archive, at, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, kFileMode) != 0)
      return abandon(fmt::format("cannot set up {}: {}", file, zip_strerror(archive)));
  }
  if (zip_close(archive) != 0)
    return abandon(fmt::format("cannot write {}: {}", outZip.string(), zip_strerror(archive)));
  if (files.empty()) {
    // libzip writes no file for an empty archive; an empty package is still a valid one.
    static constexpr char kEmptyZip[22] = {'P', 'K', 5, 6};
    // The length is passed explicitly because the array holds zero bytes after its first four; a
    // plain C string would end there.
    if (auto written = WriteText(temp, std::string(kEmptyZip, sizeof kEmptyZip)); !written) return written;
  }
  fs::rename(temp, outZip, ec);
  if (ec) return engine::Fail(fmt::format("cannot write {}: {}", outZip.string(), ec.message()));
  return engine::Ok();
}

engine::Status CopyTree(const fs::path& tree, const std::vector<std::string>& files, const fs::path& to) {
  std::error_code ec;
  for (const std::string& file : files) {
    fs::create_directories((to / file).parent_path(), ec);
    // ec is set anew here, so a failed create_directories is not tested on its own: the copy
    // itself fails when its folder is missing.
    fs::copy_file(tree / file, to / file, fs::copy_options::overwrite_existing, ec);
    if (ec) return engine::Fail(fmt::format("cannot copy {}: {}", (tree / file).string(), ec.message()));
  }
  return engine::Ok();
}

// 12 and huawei-12 pass; huawei- alone, v12 and 1.2 do not. The prefix removed is 7 characters
// long.
bool IsVersionFolderName(const std::string& name) {
  std::string_view digits(name);
  if (digits.starts_with("huawei-")) digits.remove_prefix(7);
  return !digits.empty() &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "ios/test/4/mainapp.txt" for a listing at <root>/ios/test/4/mainapp.txt; empty for any other file.
std::string ListingResourcePath(const std::string& relative) {
  std::vector<std::string> parts;
  for (const fs::path& part : fs::path(relative)) parts.push_back(part.string());
  if (parts.size() < 4 || !parts.back().ends_with(".txt")) return "";
  const std::size_t n = parts.size();
  const std::string& platform = parts[n - 4];
  const std::string& mode = parts[n - 3];
  if ((platform != "android" && platform != "ios") || (mode != "test" && mode != "production") ||
      !IsVersionFolderName(parts[n - 2]))
    return "";
  return platform + "/" + mode + "/" + parts[n - 2] + "/" + parts.back();
}

}  // namespace

engine::Result<std::vector<std::string>> ListContentFiles(const fs::path& root) {
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return engine::Fail(root.string() + " is not a folder");
  std::vector<std::string> files;
  fs::recursive_directory_iterator it(root, ec), end;
  if (ec) return engine::Fail(fmt::format("cannot read {}: {}", root.string(), ec.message()));
  for (; it != end; it.increment(ec)) {
    if (ec) return engine::Fail(fmt::format("cannot read {}: {}", root.string(), ec.message()));
    const fs::path relative = fs::relative(it->path(), root, ec);
    // Only the part below root is tested, so a root that is itself hidden still lists its files;
    // BuildServerFolder relies on this for its .build folder.
    if (Hidden(relative)) {
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(ec)) files.push_back(relative.generic_string());
  }
  // Iteration order varies between file systems; sorting keeps packages and listings the same from
  // run to run.
  std::sort(files.begin(), files.end());
  return files;
}

engine::Status PackPackage(const fs::path& root, const std::vector<std::string>& selection,
                           const fs::path& outZip) {
  for (const std::string& chosen : selection) {
    if (auto safe = sprout::SafeStorePath::Check(chosen); !safe)
      return engine::Fail(
          fmt::format("'{}' is not a path inside {} ({})", chosen, root.string(), safe.error()));
    std::error_code ec;
    // A mistyped selection fails here; the filter below would just match nothing and yield an
    // empty package.
    if (!fs::exists(root / chosen, ec))
      return engine::Fail(fmt::format("{} does not exist", (root / chosen).string()));
  }
  auto all = ListContentFiles(root);
  if (!all) return engine::Fail(all.error());
  std::vector<std::string> files;
  for (const std::string& file : *all)
    if (Selected(file, selection)) files.push_back(file);
  return WriteZip(root, files, outZip);
}

engine::Status WriteListing(const fs::path& root, const fs::path& outTxt) {
  auto files = ListContentFiles(root);
  if (!files) return engine::Fail(files.error());
  sprout::FileListing listing;
  // The first file that cannot be hashed ends the run before outTxt is written, so no partial
  // listing appears.
  for (const std::string& file : *files) {
    auto md5 = FileMd5(root / file);
    if (!md5) return engine::Fail(md5.error());
    listing.Add(file, *md5);
  }
  return listing.WriteFile(outTxt.string());
}

engine::Status BuildServerFolder(const fs::path& tree, const fs::path& out, const ServerLayout& layout) {
  auto listed = ListContentFiles(tree);
  if (!listed) return engine::Fail(listed.error());
  const std::vector<std::string>& files = *listed;
  std::set<std::string> folders;
  // mainapp/a.abx gives mainapp, while a top-level config.json gives none: it is still listed and
  // copied, but belongs to no package.
  for (const std::string& file : files)
    if (auto slash = file.find('/'); slash != std::string::npos) folders.insert(file.substr(0, slash));
  if (!folders.count(layout.app))
    return engine::Fail(
        fmt::format("{} has no folder {}, so the server would not answer the probe for {}.zip.txt",
                    tree.string(), layout.app, layout.app));
  for (const std::string& root : layout.roots) {
    if (auto safe = sprout::SafeStorePath::Check(root); !root.empty() && !safe)
      return engine::Fail(fmt::format("server root '{}' refused ({})", root, safe.error()));
  }

  // Built once, then copied into every version folder.
  const fs::path scratch = out / ".build";
  if (auto written = WriteListing(tree, scratch / sprout::ContentStore::ListingName(layout.app)); !written)
    return written;
  for (const std::string& folder : folders) {
    const fs::path zip = scratch / sprout::ContentStore::PackageName(folder);
    if (auto packed = PackPackage(tree, {folder}, zip); !packed) return packed;
    auto md5 = FileMd5(zip);
    if (!md5) return engine::Fail(md5.error());
    sprout::ZipMeta meta{*md5, static_cast<std::uint64_t>(fs::file_size(zip))};
    if (auto written = WriteText(sprout::ContentStore::ZipMetaName(zip.string()), meta.ToText()); !written)
      return written;
  }
  auto built = ListContentFiles(scratch);
  if (!built) return engine::Fail(built.error());

  for (const std::string& root : layout.roots)
    for (const std::string& platform : layout.platforms)
      for (const std::string& mode : layout.modes) {
        // Both names shrink to booleans below, so an unknown one must be refused first: windows
        // would otherwise be treated like ios and land in its folder.
        if (platform != "android" && platform != "ios") return engine::Fail("unknown platform " + platform);
        if (mode != "test" && mode != "production") return engine::Fail("unknown mode " + mode);
        const fs::path folder =
            out / root /
            sprout::UrlBuilder::ResRootPath(platform == "android", mode == "test", false, layout.version);
        // The tree goes first, so a file in it with the same name as a generated one is
        // overwritten by the generated one. With 2 roots, 2 platforms and 2 modes this pair runs 8
        // times.
        if (auto copied = CopyTree(tree, files, folder); !copied) return copied;
        if (auto copied = CopyTree(scratch, *built, folder); !copied) return copied;
      }
  std::error_code ec;
  fs::remove_all(scratch, ec);
  return engine::Ok();
}

engine::Result<int> SignServerFolder(const fs::path& folder, const fs::path& privateKeyFile) {
  auto key = engine::ReadFileBytes(privateKeyFile, 64 * 1024);
  if (!key) return engine::Fail(key.error());
  // The list is complete before the first signature is written, so new signature files are not
  // visited in this run.
  auto files = ListContentFiles(folder);
  if (!files) return engine::Fail(files.error());
  int count = 0;
  for (const std::string& file : *files) {
    const std::string resourcePath = ListingResourcePath(file);
    if (resourcePath.empty()) continue;
    auto listing = engine::ReadFileBytes(folder / file);
    if (!listing) return engine::Fail(listing.error());
    // Sign gets the path as well as the bytes. The path starts at the platform, so copies of a
    // listing under different server roots share it, while ios/test/4 and ios/production/4 differ.
    auto signature = sprout::ListingSignature::Sign(*key, resourcePath, *listing);
    if (!signature) return engine::Fail(signature.error());
    const fs::path out = folder / (file + std::string(sprout::ListingSignature::kSuffix));
    if (auto written = WriteText(out, *signature); !written) return engine::Fail(written.error());
    ++count;
  }
  // Finding nothing is a failure, so a wrong folder does not look like a completed signing.
  if (count == 0) return engine::Fail(folder.string() + " holds no listing in a version folder to sign");
  return count;
}

}  // namespace tools
