#include "engine/assets/AssetBundle.h"

#include <fmt/format.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace engine {

namespace {

// bundle.json is read whole; a larger index is not a bundle this runtime wrote.
constexpr uint64_t kMaxIndexSize = 16ull * 1024 * 1024;

using engine::Lower;

// The result is a view into `path`, not a copy. "ui/icons/Star.png" gives "Star.png"; a path
// without a slash comes back whole.
std::string_view FileName(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Cuts at the first dot, not the last: "hero.atlas.json" gives "hero". Without a dot the whole
// name is kept.
std::string_view Stem(std::string_view fileName) { return fileName.substr(0, fileName.find('.')); }

void OpenError(const std::string& origin, const std::string& cause) {
  Log::Error(fmt::format("AssetBundle: cannot open {}: {}", origin, cause));
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::filesystem::path& path) {
  std::string origin = "'" + path.string() + "'";
  std::error_code ec;
  // The error_code form reports a missing file through `ec` instead of throwing.
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    OpenError(origin, "cannot read the file (" + ec.message() + ")");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // A file that became shorter since its size was taken fails here. An empty file passes with zero
  // bytes and is turned down by Open.
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    OpenError(origin, "cannot read the file");
    return nullptr;
  }
  return Open(std::move(bytes), origin);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes) {
  return Open(std::move(bytes), "bundle in memory");
}

// Each failure logs one line and returns null; the half-built bundle is then destroyed, and its
// destructor discards an archive that was already open. The bytes must move into the bundle first,
// since the zip source points at them without copying.
std::shared_ptr<AssetBundle> AssetBundle::Open(std::vector<uint8_t> bytes, const std::string& origin) {
  std::shared_ptr<AssetBundle> bundle(new AssetBundle());
  bundle->bytes_ = std::move(bytes);
  bundle->origin_ = origin;
  if (bundle->bytes_.empty()) {
    OpenError(origin, "not a zip archive (no bytes)");
    return nullptr;
  }
  zip_error_t error;
  zip_error_init(&error);
  // The bundle keeps the bytes alive for as long as the archive reads from them.
  zip_source_t* source = zip_source_buffer_create(bundle->bytes_.data(), bundle->bytes_.size(), 0, &error);
  if (source) {
    bundle->archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    // A successful open takes over the source, so it is freed here only when opening failed.
    if (!bundle->archive_) zip_source_free(source);
  }
  if (!bundle->archive_) {
    // The message is built before zip_error_fini, because the text belongs to `error`.
    OpenError(origin, fmt::format("not a zip archive ({})", zip_error_strerror(&error)));
    zip_error_fini(&error);
    return nullptr;
  }
  zip_error_fini(&error);
  if (!bundle->ReadIndex(origin)) return nullptr;
  return bundle;
}

// Discards rather than closes, as there are no changes to write. Members are destroyed after this
// body, so the bytes are still there while the archive goes. After Unload the pointer is null and
// nothing is left to do.
AssetBundle::~AssetBundle() {
  if (archive_) zip_discard(archive_);
}

// Unpacks one entry whole, or fails with a reason that callers put into their own log line. An
// entry whose size the archive does not state counts as not found.
Result<std::vector<uint8_t>> AssetBundle::ReadEntry(const std::string& entry) {
  zip_int64_t index = zip_name_locate(archive_, entry.c_str(), 0);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (index < 0 || zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE))
    return Fail("no entry '" + entry + "'");
  if (stat.size > kMaxEntrySize)
    return Fail(fmt::format("entry '{}' is too large ({} bytes)", entry, stat.size));
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (!file) return Fail(fmt::format("entry '{}' cannot be read ({})", entry, zip_strerror(archive_)));
  // The declared size is only a claim: memory grows with the bytes that really arrive, one bounded
  // chunk at a time, and a short or long entry is reported as such.
  constexpr size_t kChunk = 64 * 1024;
  std::vector<uint8_t> data;
  // Reserves 64 KiB at most, so an entry declaring a gigabyte does not claim that memory before
  // its data arrives.
  data.reserve(static_cast<size_t>(std::min<uint64_t>(stat.size, kChunk)));
  std::string failure;
  for (;;) {
    size_t at = data.size();
    data.resize(at + kChunk);
    zip_int64_t n = zip_fread(file, data.data() + at, kChunk);
    // Shrinks the buffer back to what was read. A failed read returns a negative count, which
    // without the max would turn into a huge size. An entry of 100000 bytes read in full chunks
    // grows to 65536, then 100000, and the next read of 0 ends the loop.
    data.resize(at + static_cast<size_t>(std::max<zip_int64_t>(n, 0)));
    if (n < 0) {
      failure = zip_file_strerror(file);
      break;
    }
    if (n == 0) break;
    // Checking after each read keeps the excess to one chunk at most, however much more the entry
    // would unpack to.
    if (data.size() > stat.size) {
      failure = fmt::format("it holds more than the {} bytes it declares", stat.size);
      break;
    }
  }
  if (failure.empty() && data.size() < stat.size)
    failure = fmt::format("it declares {} bytes but holds {}", stat.size, data.size());
  // The loop breaks instead of returning so that the file is closed on every path. The error text
  // was copied before this, as it belongs to `file`.
  zip_fclose(file);
  if (!failure.empty()) return Fail(fmt::format("entry '{}' is damaged: {}", entry, failure));
  return data;
}

// Stops at the first fault with one log line and false. The members may be partly filled by then,
// which does no harm because Open drops the bundle.
bool AssetBundle::ReadIndex(const std::string& origin) {
  zip_int64_t at = zip_name_locate(archive_, kIndexEntry, 0);
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (at < 0) {
    OpenError(origin, "no bundle.json in the archive");
    return false;
  }
  // The index has its own, separate size limit, tested before anything is unpacked. If no size is
  // known the test is passed over, and ReadEntry then refuses the entry.
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(at), 0, &stat) == 0 &&
      (stat.valid & ZIP_STAT_SIZE) && stat.size > kMaxIndexSize) {
    OpenError(origin, "bad index: bundle.json is too large");
    return false;
  }
  auto raw = ReadEntry(kIndexEntry);
  if (!raw) {
    OpenError(origin, "bad index: " + raw.error());
    return false;
  }
  auto bad = [&](const std::string& cause) {
    OpenError(origin, "bad index: " + cause);
    return false;
  };
  auto parsed = ParseJsonInput(*raw);
  if (!parsed) return bad("bundle.json is not valid JSON: " + parsed.error());
  nlohmann::json index = std::move(*parsed);
  if (!index.is_object()) return bad("bundle.json is not an object");
  auto name = index.find("name");
  if (name == index.end() || !name->is_string()) return bad("\"name\" is missing or not a string");
  name_ = name->get<std::string>();

  auto assets = index.find("assets");
  if (assets == index.end() || !assets->is_array()) return bad("\"assets\" is missing or not an array");
  for (const auto& item : *assets) {
    // Every bad item ends the reading, so this number is both the item's place in the JSON list
    // and its index in `entries_`, which the name maps store.
    size_t position = entries_.size();
    if (!item.is_object()) return bad(fmt::format("asset {} is not an object", position));
    // Gives null for a missing field and for one that is not a string, so one test below covers
    // both.
    auto field = [&](const char* key) -> const nlohmann::json* {
      auto it = item.find(key);
      return it != item.end() && it->is_string() ? &*it : nullptr;
    };
    const auto* assetName = field("name");
    const auto* kindName = field("kind");
    const auto* entryName = field("entry");
    if (!assetName || !kindName || !entryName)
      return bad(fmt::format("asset {} needs string \"name\", \"kind\" and \"entry\"", position));
    // Text only fills the place until the kind's name has been parsed.
    Entry entry{assetName->get<std::string>(), AssetKind::Text, entryName->get<std::string>()};
    auto kind = ParseAssetKind(kindName->get<std::string>());
    if (!kind)
      return bad(fmt::format("asset '{}' has unknown kind '{}'", entry.name, kindName->get<std::string>()));
    entry.kind = *kind;
    if (auto readable = item.find("readable"); readable != item.end()) {
      if (!readable->is_boolean())
        return bad(fmt::format("asset '{}': \"readable\" is not true or false", entry.name));
      entry.readable = readable->get<bool>();
    }
    if (entry.name.empty()) return bad(fmt::format("asset {} has an empty name", position));
    // Only an exact repeat is refused; "Star" and "star" may stand side by side.
    if (byName_.count(entry.name)) return bad(fmt::format("asset '{}' is listed twice", entry.name));
    // Looking for the entry now makes an incomplete archive fail when it is opened, not when the
    // asset is first loaded.
    if (zip_name_locate(archive_, entry.entry.c_str(), 0) < 0)
      return bad(
          fmt::format("asset '{}' names entry '{}', which is not in the archive", entry.name, entry.entry));
    byName_.emplace(entry.name, position);
    byLowerName_.emplace(Lower(entry.name), position);  // the first of names differing in case wins
    // These two maps collect every position for a name, so that Find can tell a unique match from
    // an ambiguous one.
    byLowerFileName_[Lower(FileName(entry.name))].push_back(position);
    byLowerStem_[Lower(Stem(FileName(entry.name)))].push_back(position);
    entries_.push_back(std::move(entry));
  }

  auto deps = index.find("dependencies");
  // A missing list and a null one both mean no dependencies. The names are only stored here;
  // nothing is loaded for them.
  if (deps != index.end() && !deps->is_null()) {
    if (!deps->is_array()) return bad("\"dependencies\" is not an array");
    for (const auto& dep : *deps) {
      if (!dep.is_string()) return bad("\"dependencies\" holds a non-string");
      dependencies_.push_back(dep.get<std::string>());
    }
  }
  return true;
}

// Names come in index order. Unload leaves `entries_` alone, so this still answers afterwards.
std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  names.reserve(entries_.size());
  for (const auto& e : entries_) names.push_back(e.name);
  return names;
}

// Tries the exact name, then the name without case, the file name and the stem. "UI/Star.png" is
// thus found by "ui/star.png", "star.png" or "STAR". The last two steps need a single match: with
// "Other/Star.png" also listed, "star.png" finds nothing. The asked name itself is not cut, so
// "x/star.png" does not match either. Logs nothing, which makes it fit for mere tests.
const AssetBundle::Entry* AssetBundle::Find(std::string_view name) const {
  if (auto it = byName_.find(name); it != byName_.end()) return &entries_[it->second];
  std::string lower = Lower(name);
  if (auto it = byLowerName_.find(lower); it != byLowerName_.end()) return &entries_[it->second];
  if (auto it = byLowerFileName_.find(lower); it != byLowerFileName_.end() && it->second.size() == 1)
    return &entries_[it->second.front()];
  if (auto it = byLowerStem_.find(lower); it != byLowerStem_.end() && it->second.size() == 1)
    return &entries_[it->second.front()];
  return nullptr;
}

// Find with log lines: an error when the bundle is no longer valid, a warning when the name is
// unknown. `operation` appears only in the message.
const AssetBundle::Entry* AssetBundle::Require(std::string_view name, const char* operation) {
  if (!IsValid()) {
    Log::Error(fmt::format("AssetBundle '{}': {}('{}') after Unload", name_, operation, name));
    return nullptr;
  }
  const Entry* entry = Find(name);
  if (!entry) Log::Warning(fmt::format("AssetBundle '{}': no asset named '{}'", name_, name));
  return entry;
}

// The entry's index is worked out from its address, so `entry` must be the element inside
// `entries_`, never a copy. The type is part of the key, so one entry can be held both as text and
// as parsed JSON.
std::shared_ptr<Asset> AssetBundle::Cached(const Entry& entry, ObjectType type) const {
  auto it = loaded_.find({static_cast<size_t>(&entry - entries_.data()), type});
  return it == loaded_.end() ? nullptr : it->second;
}

// Needs the element of `entries_` itself, as Cached does. The bundle now shares ownership of the
// object until Unload.
void AssetBundle::Remember(const Entry& entry, ObjectType type, std::shared_ptr<Asset> object) {
  loaded_[{static_cast<size_t>(&entry - entries_.data()), type}] = std::move(object);
}

// Works for any kind and stores nothing: each call unpacks the entry again.
std::optional<std::vector<uint8_t>> AssetBundle::LoadBytes(std::string_view name) {
  const Entry* entry = Require(name, "LoadBytes");
  if (!entry) return std::nullopt;
  auto bytes = ReadEntry(entry->entry);
  if (!bytes) {
    Log::Error(fmt::format("AssetBundle '{}': asset '{}': {}", name_, entry->name, bytes.error()));
    return std::nullopt;
  }
  return std::move(*bytes);
}

// Has no check of the kind, so any entry can be had as a text asset; LoadAsset uses this for
// atlases and audio.
std::shared_ptr<TextAsset> AssetBundle::LoadText(std::string_view name) {
  const Entry* entry = Require(name, "LoadText");
  if (!entry) return nullptr;
  if (auto cached = Cached(*entry, ObjectType::Text)) return std::static_pointer_cast<TextAsset>(cached);
  // Passes the entry's full name rather than the caller's spelling. Full names are unique and Find
  // tries them first, so this reaches the same entry.
  auto bytes = LoadBytes(entry->name);
  if (!bytes) return nullptr;
  auto text = std::make_shared<TextAsset>(entry->name, std::move(*bytes));
  Remember(*entry, ObjectType::Text, text);
  return text;
}

std::shared_ptr<Font> AssetBundle::LoadFont(std::string_view name) {
  const Entry* entry = Require(name, "LoadFont");
  if (!entry) return nullptr;
  if (auto cached = Cached(*entry, ObjectType::Font)) return std::static_pointer_cast<Font>(cached);
  auto bytes = LoadBytes(entry->name);
  if (!bytes) return nullptr;
  auto font = Font::Load(name_ + "/" + entry->name, std::move(*bytes));
  if (font) Remember(*entry, ObjectType::Font, font);
  return font;
}

std::shared_ptr<Texture2D> AssetBundle::LoadTexture(std::string_view name) {
  const Entry* entry = Require(name, "LoadTexture");
  if (!entry) return nullptr;
  if (auto cached = Cached(*entry, ObjectType::Texture)) return std::static_pointer_cast<Texture2D>(cached);
  if (entry->kind != AssetKind::Texture) {
    Log::Warning(fmt::format("AssetBundle '{}': asset '{}' is {}, not a texture", name_, entry->name,
                             AssetKindName(entry->kind)));
    return nullptr;
  }
  auto bytes = LoadBytes(entry->name);
  if (!bytes) return nullptr;
  auto texture = std::make_shared<Texture2D>(0, 0);
  texture->setName(entry->name);
  // An image that fails to load is not remembered, so the next call tries again.
  if (!texture->LoadImage(*bytes, !entry->readable)) return nullptr;
  Remember(*entry, ObjectType::Texture, texture);
  return texture;
}

// Callers have already found the entry through Require. Materials, templates, scenes and data
// share this one stored JSON object.
std::shared_ptr<JsonAsset> AssetBundle::LoadJsonAsset(const Entry& entry) {
  if (auto cached = Cached(entry, ObjectType::Json)) return std::static_pointer_cast<JsonAsset>(cached);
  if (!IsJsonKind(entry.kind)) {
    Log::Warning(fmt::format("AssetBundle '{}': asset '{}' is {}, not JSON", name_, entry.name,
                             AssetKindName(entry.kind)));
    return nullptr;
  }
  auto bytes = LoadBytes(entry.name);
  if (!bytes) return nullptr;
  auto value = ParseJsonInput(*bytes);
  if (!value) {
    Log::Error(
        fmt::format("AssetBundle '{}': asset '{}' is not valid JSON: {}", name_, entry.name, value.error()));
    return nullptr;
  }
  auto asset = std::make_shared<JsonAsset>(entry.name, std::move(*value));
  Remember(entry, ObjectType::Json, asset);
  return asset;
}

// The caller gets its own copy, so changing it does not touch the stored asset.
std::optional<nlohmann::json> AssetBundle::LoadJson(std::string_view name) {
  const Entry* entry = Require(name, "LoadJson");
  if (!entry) return std::nullopt;
  auto asset = LoadJsonAsset(*entry);
  if (!asset) return std::nullopt;
  return asset->value();
}

std::shared_ptr<Asset> AssetBundle::LoadAsset(std::string_view name, AssetKind kind) {
  const Entry* entry = Require(name, "LoadAsset");
  if (!entry) return nullptr;
  if (entry->kind != kind) {
    Log::Warning(fmt::format("AssetBundle '{}': asset '{}' is {}, not {}", name_, entry->name,
                             AssetKindName(entry->kind), AssetKindName(kind)));
    return nullptr;
  }
  switch (kind) {
    case AssetKind::Texture:
      return LoadTexture(entry->name);
    case AssetKind::Text:
    case AssetKind::Atlas:
    case AssetKind::Audio:
      return LoadText(entry->name);
    case AssetKind::Shader:
      return LoadShader(entry->name);
    case AssetKind::Font:
      return LoadFont(entry->name);
    case AssetKind::Material:
    case AssetKind::Template:
    case AssetKind::Scene:
    case AssetKind::Data:
      return LoadJsonAsset(*entry);
  }
  return nullptr;
}

std::shared_ptr<Shader> AssetBundle::LoadShader(std::string_view name) {
  const Entry* entry = Require(name, "LoadShader");
  if (!entry) return nullptr;
  if (auto cached = Cached(*entry, ObjectType::Shader)) return std::static_pointer_cast<Shader>(cached);
  if (entry->kind != AssetKind::Shader) {
    Log::Warning(fmt::format("AssetBundle '{}': asset '{}' is {}, not a shader", name_, entry->name,
                             AssetKindName(entry->kind)));
    return nullptr;
  }
  auto bytes = LoadBytes(entry->name);
  if (!bytes) return nullptr;
  std::string shaderName = entry->name;
  // The suffix has 7 characters: "Glow.shader" becomes "Glow", while a name that is nothing but
  // ".shader" stays as it is.
  if (shaderName.size() > 7 && shaderName.ends_with(".shader")) shaderName.resize(shaderName.size() - 7);
  auto shader = Shader::Parse(shaderName,
                              std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!shader) {
    Log::Error(fmt::format("AssetBundle '{}': {}", name_, shader.error()));
    return nullptr;
  }
  // Registering has to happen before a material names this shader, since LoadMaterial looks it up
  // through Shader::Find.
  Shader::Register(*shader);
  Remember(*entry, ObjectType::Shader, *shader);
  return *shader;
}

// The parsed JSON and the finished material are stored under separate types, so a material that
// could not be built leaves its JSON ready for the next try.
std::shared_ptr<Material> AssetBundle::LoadMaterial(std::string_view name) {
  const Entry* entry = Require(name, "LoadMaterial");
  if (!entry) return nullptr;
  if (auto cached = Cached(*entry, ObjectType::Material)) return std::static_pointer_cast<Material>(cached);
  if (entry->kind != AssetKind::Material) {
    Log::Warning(fmt::format("AssetBundle '{}': asset '{}' is {}, not a material", name_, entry->name,
                             AssetKindName(entry->kind)));
    return nullptr;
  }
  auto json = LoadJsonAsset(*entry);
  if (!json) return nullptr;
  // A shader of this bundle is loaded (and registered) before the material looks its name up.
  if (json->value().is_object() && json->value().contains("shader") && json->value()["shader"].is_string()) {
    std::string shaderName = json->value()["shader"].get<std::string>();
    // A shader already registered under the name is kept and the bundle's is not loaded. Asking
    // Find first avoids a warning when the bundle has no such shader.
    if (!Shader::Find(shaderName) && Find(shaderName + ".shader")) LoadShader(shaderName + ".shader");
  }
  std::string materialName = entry->name;
  // Texture names are looked up in this bundle only; one it does not list gives null without a
  // warning.
  auto material = Material::FromJson(materialName, json->value(), [this](const std::string& texture) {
    return std::static_pointer_cast<Texture>(Find(texture) ? LoadTexture(texture) : nullptr);
  });
  if (!material) {
    Log::Error(fmt::format("AssetBundle '{}': {}", name_, material.error()));
    return nullptr;
  }
  Remember(*entry, ObjectType::Material, *material);
  return *material;
}

// With true, objects still held elsewhere are marked as unloaded; with false they live on unmarked
// with their holders. Either way the bundle lets go of them.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  // Marking has to come before the clear, which drops the only list of what was loaded.
  if (unloadAllLoadedObjects)
    for (auto& [key, object] : loaded_) object->markUnloaded();
  loaded_.clear();
  // The archive reads from `bytes_`, so it goes first. Setting the pointer to null keeps a second
  // Unload or the destructor from discarding it twice.
  if (archive_) zip_discard(archive_);
  archive_ = nullptr;
  bytes_ = {};
}

}  // namespace engine
