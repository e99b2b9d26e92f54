/*
 * Turns a folder of plain files into a ZIP-based bundle, and a folder of bundles into one more
 * bundle that records their dependencies. PackBundle and BuildManifest both gather their input,
 * sort it by relative path, build the entries with a JSON index, and go through WriteBundle and
 * WriteZip to bytes in memory. Only then does Commit touch the output file, so an error before
 * that point leaves an older output as it was. The order of entries is settled before WriteZip,
 * which adds them as they come.
 */
#include "tools/BundlePacker.h"

#include <fmt/format.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/core/Text.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDepsFile = "bundle.deps";
// Lists (one per line) the textures that scripts may not read: their pixels stay GPU-side only.
constexpr const char* kUnreadableFile = "bundle.unreadable";
// 1980-01-01 00:00, the earliest DOS date: a fixed stamp keeps archives byte-identical.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr zip_uint16_t kDosTime = 0;
// The upper 16 bits of a ZIP entry's external attributes hold the Unix mode: 0100644 is a regular
// file with rw-r--r--, which gives 0x81A40000.
constexpr zip_uint32_t kFileMode = 0100644u << 16;

// One archive member held in memory. libzip gets a pointer to data, not a copy, so an entry must
// stay unchanged until zip_close has read it.
struct PendingEntry {
  std::string entry;
  std::vector<uint8_t> data;
  bool compress = true;
};

using engine::Lower;

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

engine::Result<std::vector<uint8_t>> ReadFile(const fs::path& path) {
  engine::Result<std::string> file = engine::ReadFileBytes(path);
  if (!file) return engine::Fail("cannot read " + path.string());
  return std::vector<uint8_t>(file->begin(), file->end());
}

// These formats are compressed inside, so deflating them again would cost time for almost no gain;
// such entries are stored as they are.
bool AlreadyCompressed(std::string_view name) {
  std::string lower = Lower(name);
  return EndsWith(lower, ".png") || EndsWith(lower, ".jpg") || EndsWith(lower, ".jpeg") ||
         EndsWith(lower, ".ogg");
}

// Builds a ZIP archive in memory from entries that are already in their final order.
engine::Result<std::vector<uint8_t>> WriteZip(std::vector<PendingEntry>& entries) {
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &zerr);
  if (!target) return engine::Fail(fmt::format("cannot create an archive: {}", zip_error_strerror(&zerr)));
  // On success the archive takes over the source; on failure it is still ours and has to be freed
  // below.
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &zerr);
  if (!archive) {
    zip_source_free(target);
    return engine::Fail(fmt::format("cannot create an archive: {}", zip_error_strerror(&zerr)));
  }
  // Keep the buffer after zip_close so the bytes can be read back.
  zip_source_keep(target);
  // For errors while entries are added. Discarding drops the archive's hold on the source, and the
  // free drops the one taken by zip_source_keep. Callers format the message first, because the
  // text from zip_strerror belongs to the archive.
  auto abandon = [&](const std::string& message) {
    zip_discard(archive);
    zip_source_free(target);
    return engine::Result<std::vector<uint8_t>>(engine::Fail(message));
  };
  for (auto& e : entries) {
    // The last argument, 0, leaves the bytes owned by the entry; libzip must not free them.
    zip_source_t* data = zip_source_buffer(archive, e.data.data(), e.data.size(), 0);
    if (!data) return abandon(fmt::format("cannot add {}: {}", e.entry, zip_strerror(archive)));
    zip_int64_t index = zip_file_add(archive, e.entry.c_str(), data, ZIP_FL_ENC_UTF_8);
    // zip_file_add takes over the source only when it succeeds, so after a failed call it is freed
    // here.
    if (index < 0) {
      zip_source_free(data);
      return abandon(fmt::format("cannot add {}: {}", e.entry, zip_strerror(archive)));
    }
    auto at = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, at, e.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 9) != 0 ||
        zip_file_set_dostime(archive, at, kDosTime, kDosDate, 0) != 0 ||
        zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, kFileMode) != 0)
      return abandon(fmt::format("cannot set up {}: {}", e.entry, zip_strerror(archive)));
  }
  // The entries are compressed and written here. A failed close leaves the archive open, so it
  // must still be discarded.
  if (zip_close(archive) != 0) {
    std::string message = fmt::format("cannot write the archive: {}", zip_strerror(archive));
    zip_discard(archive);
    zip_source_free(target);
    return engine::Fail(message);
  }
  std::vector<uint8_t> out;
  // The kept source now holds the finished archive: seeking to its end gives the size, and a read
  // that returns fewer bytes counts as a failure.
  bool ok = zip_source_open(target) == 0;
  if (ok) {
    ok = zip_source_seek(target, 0, SEEK_END) == 0;
    zip_int64_t size = ok ? zip_source_tell(target) : -1;
    ok = ok && size >= 0 && zip_source_seek(target, 0, SEEK_SET) == 0;
    if (ok) {
      out.resize(static_cast<size_t>(size));
      ok = zip_source_read(target, out.data(), out.size()) == size;
    }
    zip_source_close(target);
  }
  zip_source_free(target);
  if (!ok) return engine::Fail("cannot read back the archive");
  return out;
}

// Puts the index in front of the assets. nlohmann::json keeps object keys sorted, so the index
// text does not depend on the order in which keys are set; the asset records stay in the order
// given.
engine::Result<std::vector<uint8_t>> WriteBundle(const std::string& name, std::vector<PendingEntry> assets,
                                                 const nlohmann::json& assetIndex,
                                                 const std::vector<std::string>& dependencies) {
  nlohmann::json index = {{"name", name}, {"assets", assetIndex}, {"dependencies", dependencies}};
  std::string text = index.dump(2) + "\n";
  std::vector<PendingEntry> entries;
  entries.push_back({engine::AssetBundle::kIndexEntry, std::vector<uint8_t>(text.begin(), text.end()), true});
  for (auto& a : assets) entries.push_back(std::move(a));
  return WriteZip(entries);
}

// Appends the trimmed lines to deps, in file order and with duplicates kept; it reads the list of
// unreadable textures too. For "  a.abx\r" begin is 2 and end is 6, so the 5 characters "a.abx"
// are added.
engine::Status ReadDeps(const fs::path& file, std::vector<std::string>* deps) {
  auto raw = ReadFile(file);
  if (!raw) return engine::Fail(raw.error());
  std::istringstream lines(std::string(raw->begin(), raw->end()));
  std::string line;
  while (std::getline(lines, line)) {
    auto begin = line.find_first_not_of(" \t\r");
    if (begin == std::string::npos || line[begin] == '#') continue;
    auto end = line.find_last_not_of(" \t\r");
    deps->push_back(line.substr(begin, end - begin + 1));
  }
  return engine::Ok();
}

// An empty b means there is nothing to skip. equivalent compares the files themselves, not the
// spelling of the paths, and gives false when one is absent, as on a first build with no output
// yet.
bool SamePath(const fs::path& a, const fs::path& b) {
  if (b.empty()) return false;
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

engine::Status Commit(const fs::path& out, const std::vector<uint8_t>& bytes) {
  std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return engine::WriteFileAtomically(out.string(), data);
}

}  // namespace

// The two-part endings are tested in full, so a plain .json matches none of them and becomes Text,
// like an unknown ending. Case is ignored: Hero.PNG is a Texture.
engine::AssetKind AssetKindForFile(std::string_view fileName) {
  using engine::AssetKind;
  std::string name = Lower(fileName);
  if (EndsWith(name, ".template.json")) return AssetKind::Template;
  if (EndsWith(name, ".scene.json")) return AssetKind::Scene;
  if (EndsWith(name, ".mat.json")) return AssetKind::Material;
  if (EndsWith(name, ".data.json")) return AssetKind::Data;
  if (EndsWith(name, ".atlas.xml")) return AssetKind::Atlas;
  if (EndsWith(name, ".shader")) return AssetKind::Shader;
  if (EndsWith(name, ".png") || EndsWith(name, ".jpg") || EndsWith(name, ".jpeg")) return AssetKind::Texture;
  if (EndsWith(name, ".ttf") || EndsWith(name, ".otf") || EndsWith(name, ".ttc")) return AssetKind::Font;
  if (EndsWith(name, ".wav") || EndsWith(name, ".ogg")) return AssetKind::Audio;
  return AssetKind::Text;
}

engine::Result<std::vector<uint8_t>> PackBundleToMemory(const fs::path& folder, const std::string& bundleName,
                                                        const fs::path& skip) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return engine::Fail(folder.string() + " is not a folder");
  std::vector<std::pair<std::string, fs::path>> files;
  std::vector<std::string> dependencies, unreadable;
  fs::recursive_directory_iterator it(folder, ec), end;
  if (ec) return engine::Fail("cannot list " + folder.string() + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) return engine::Fail("cannot list " + folder.string() + ": " + ec.message());
    // An earlier output lying inside the folder would otherwise be packed into its own successor.
    if (!it->is_regular_file(ec) || SamePath(it->path(), skip)) continue;
    std::string name = it->path().lexically_relative(folder).generic_string();
    // The name is the path from the folder, so a bundle.deps in a subfolder does not match and is
    // packed as an asset.
    if (name == kDepsFile) {
      if (auto read = ReadDeps(it->path(), &dependencies); !read) return engine::Fail(read.error());
      continue;
    }
    if (name == kUnreadableFile) {
      if (auto read = ReadDeps(it->path(), &unreadable); !read) return engine::Fail(read.error());
      continue;
    }
    files.emplace_back(std::move(name), it->path());
  }
  // Listing order depends on the file system; sorting by name makes the entries and the index
  // repeatable.
  std::sort(files.begin(), files.end());

  std::vector<PendingEntry> assets;
  nlohmann::json index = nlohmann::json::array();
  for (const auto& [name, path] : files) {
    PendingEntry entry{"assets/" + name, {}, !AlreadyCompressed(name)};
    auto data = ReadFile(path);
    if (!data) return engine::Fail(data.error());
    entry.data = std::move(*data);
    engine::AssetKind kind = AssetKindForFile(name);
    nlohmann::json record = {{"name", name}, {"kind", engine::AssetKindName(kind)}, {"entry", entry.entry}};
    if (std::find(unreadable.begin(), unreadable.end(), name) != unreadable.end()) {
      if (kind != engine::AssetKind::Texture)
        return engine::Fail(fmt::format("{} names '{}', which is not a texture", kUnreadableFile, name));
      record["readable"] = false;
    }
    index.push_back(std::move(record));
    assets.push_back(std::move(entry));
  }
  // A listed name that matched no file is an error, so a misspelling stops the build instead of
  // being ignored.
  for (const auto& name : unreadable)
    if (std::none_of(files.begin(), files.end(), [&](const auto& f) { return f.first == name; }))
      return engine::Fail(fmt::format("{} names '{}', which is not in the folder", kUnreadableFile, name));
  return WriteBundle(bundleName, std::move(assets), index, dependencies);
}

engine::Status PackBundle(const fs::path& folder, const fs::path& outAbx) {
  auto bytes = PackBundleToMemory(folder, outAbx.stem().string(), outAbx);
  if (!bytes) return engine::Fail(bytes.error());
  return Commit(outAbx, *bytes);
}

engine::Status BuildManifest(const fs::path& bundlesFolder, const fs::path& outManifest) {
  std::error_code ec;
  if (!fs::is_directory(bundlesFolder, ec)) return engine::Fail(bundlesFolder.string() + " is not a folder");
  std::vector<std::pair<std::string, fs::path>> bundles;
  fs::recursive_directory_iterator it(bundlesFolder, ec), end;
  if (ec) return engine::Fail("cannot list " + bundlesFolder.string() + ": " + ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) return engine::Fail("cannot list " + bundlesFolder.string() + ": " + ec.message());
    // The extension test is case-sensitive, and an older manifest bundle lying among the inputs is
    // left out.
    if (!it->is_regular_file(ec) || it->path().extension() != ".abx" || SamePath(it->path(), outManifest))
      continue;
    bundles.emplace_back(it->path().lexically_relative(bundlesFolder).generic_string(), it->path());
  }
  std::sort(bundles.begin(), bundles.end());

  // Starts as an object so that a folder without bundles gives an empty map and not null.
  nlohmann::json records = nlohmann::json::object();
  for (const auto& [name, path] : bundles) {
    auto bundle = engine::AssetBundle::LoadFromFile(path);
    if (!bundle) return engine::Fail("cannot read the index of " + path.string());
    records[name] = {{"dependencies", bundle->dependencies()}};
  }
  std::string text = nlohmann::json{{"bundles", records}}.dump(2) + "\n";
  const std::string assetName = engine::AssetBundleManifest::kAssetName;
  std::vector<PendingEntry> assets;
  assets.push_back({"assets/" + assetName, std::vector<uint8_t>(text.begin(), text.end()), true});
  // json::array keeps the single record inside a list. The entry path is read here, before assets
  // is moved into WriteBundle.
  nlohmann::json index = nlohmann::json::array({{{"name", assetName},
                                                 {"kind", engine::AssetKindName(engine::AssetKind::Data)},
                                                 {"entry", assets[0].entry}}});
  auto bytes = WriteBundle(outManifest.stem().string(), std::move(assets), index, {});
  if (!bytes) return engine::Fail(bytes.error());
  return Commit(outManifest, *bytes);
}

}  // namespace tools
