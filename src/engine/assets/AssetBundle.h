// An asset bundle (.abx): a ZIP archive whose entry "bundle.json" indexes the assets:
//   {"name": "lua_comm",
//    "assets": [{"name": "Main.lua.bytes", "kind": "text", "entry": "assets/Main.lua.bytes"}],
//    "dependencies": ["shared.abx"]}
// The archive is read from memory; a file is read into memory first. Every index entry must
// exist in the archive, so a bundle that opens can serve every name it lists.
//
// Names are looked up exactly first, then ignoring ASCII case, then by the last path component
// when exactly one asset has it ("Main.lua.bytes" finds "comm/Main.lua.bytes"), then by that
// component without its extensions when exactly one asset has it ("Launch" finds
// "pages/Launch.template.json").
//
// Loaded objects are cached: the same name returns the same shared_ptr. Unload(false) drops the
// archive and the cache; objects that callers hold stay usable. Unload(true) also marks every
// cached object unloaded (Asset::isUnloaded) — shared ownership cannot free them under a holder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetKind.h"
#include "engine/assets/JsonAsset.h"
#include "engine/core/Asset.h"
#include "engine/core/Result.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/TextAsset.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Font.h"

struct zip;

namespace engine {

class AssetBundle {
 public:
  struct Entry {
    std::string name;
    AssetKind kind = AssetKind::Text;
    std::string entry;     // path inside the archive
    bool readable = true;  // textures: whether scripts may read the pixels
  };

  static constexpr const char* kIndexEntry = "bundle.json";
  // Largest entry the bundle will inflate; a larger declared size is refused, not allocated.
  static constexpr uint64_t kMaxEntrySize = 512ull * 1024 * 1024;

  // Null on failure, with an error naming the cause (unreadable file, not a zip, no bundle.json,
  // bad index).
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes);

  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  const std::string& name() const { return name_; }
  bool IsValid() const { return archive_ != nullptr; }
  const std::vector<std::string>& dependencies() const { return dependencies_; }
  // Index order.
  std::vector<std::string> GetAllAssetNames() const;
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  const Entry* Find(std::string_view name) const;

  // Missing names give nothing and a warning; an unloaded bundle gives nothing and an error.
  std::optional<std::vector<uint8_t>> LoadBytes(std::string_view name);
  // Any entry can be read as text.
  std::shared_ptr<TextAsset> LoadText(std::string_view name);
  std::shared_ptr<Texture2D> LoadTexture(std::string_view name);
  // A shader entry (the text form of Shader), named by the entry without ".shader"; registered so
  // that materials find it by that name.
  std::shared_ptr<Shader> LoadShader(std::string_view name);
  // A material entry with its shader (built in, registered, or a shader entry of this bundle) and
  // its textures (entries of this bundle). Problems are logged; a missing shader draws in the error
  // colour.
  std::shared_ptr<Material> LoadMaterial(std::string_view name);
  // A font entry (a TrueType, OpenType or collection file); null with an error when it is not a font.
  std::shared_ptr<Font> LoadFont(std::string_view name);
  // Material, template, scene and data entries.
  std::optional<nlohmann::json> LoadJson(std::string_view name);
  // The object for `kind`: TextAsset for text, atlas and audio (audio as its file bytes),
  // Texture2D for texture, Font for font, JsonAsset for the JSON kinds. Null when the entry is of another kind.
  std::shared_ptr<Asset> LoadAsset(std::string_view name, AssetKind kind);

  void Unload(bool unloadAllLoadedObjects);

 private:
  enum class ObjectType { Text, Texture, Json, Shader, Material, Font };

  AssetBundle() = default;
  static std::shared_ptr<AssetBundle> Open(std::vector<uint8_t> bytes, const std::string& origin);
  bool ReadIndex(const std::string& origin);
  Result<std::vector<uint8_t>> ReadEntry(const std::string& entry);
  const Entry* Require(std::string_view name, const char* operation);
  std::shared_ptr<Asset> Cached(const Entry& entry, ObjectType type) const;
  void Remember(const Entry& entry, ObjectType type, std::shared_ptr<Asset> object);
  std::shared_ptr<JsonAsset> LoadJsonAsset(const Entry& entry);

  std::vector<uint8_t> bytes_;
  zip* archive_ = nullptr;
  std::string name_;
  std::string origin_;
  std::vector<Entry> entries_;
  std::map<std::string, size_t, std::less<>> byName_;
  std::map<std::string, size_t, std::less<>> byLowerName_;
  std::map<std::string, std::vector<size_t>, std::less<>> byLowerFileName_;
  std::map<std::string, std::vector<size_t>, std::less<>> byLowerStem_;  // file name before its first '.'

  std::vector<std::string> dependencies_;
  std::map<std::pair<size_t, ObjectType>, std::shared_ptr<Asset>> loaded_;
};

}  // namespace engine
