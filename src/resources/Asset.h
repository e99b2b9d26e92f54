// One request of the resource manager and, once loaded, one entry of its cache: what to load (a
// URL relative to a root, a type, a place) and what was loaded (a texture, a sprite, an atlas's
// sprites, an audio clip, text or bytes). Its key is the place's name followed by the URL.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

namespace engine {
class AudioClip;
}

namespace PimoUtils {

enum class AssetType { Sprite = 0, Texture2D = 1, Sprites = 2, AudioClip = 3, Text = 4, Bytes = 5 };
enum class AssetPath { StreamingAssets = 0, Resources = 1, PersistentData = 2, TemporaryCache = 3 };
// How sprites made by the loader are meshed; the runtime draws both as their rectangle.
enum class SpriteMeshType { FullRect = 0, Tight = 1 };

// "StreamingAssets", "Resources", "PersistentData" or "TemporaryCache".
const char* AssetPathName(AssetPath path);

class Asset : public std::enable_shared_from_this<Asset> {
 public:
  Asset() = default;
  Asset(std::string url, AssetType type, AssetPath path = AssetPath::StreamingAssets, bool cached = false)
      : url(std::move(url)), type(type), path(path), cached(cached) {}

  std::string url;
  AssetType type = AssetType::Sprite;
  AssetPath path = AssetPath::StreamingAssets;
  std::map<std::string, std::shared_ptr<engine::Sprite>> sprites;
  std::shared_ptr<engine::Texture2D> texture;
  std::shared_ptr<engine::AudioClip> audioClip;
  std::optional<std::string> text;
  std::optional<std::vector<std::uint8_t>> bytes;
  SpriteMeshType meshType = SpriteMeshType::FullRect;
  bool textureReadonly = true;
  engine::TextureWrapMode warpMode = engine::TextureWrapMode::Clamp;
  bool useSearchPath = true;
  bool cached = false;

  // The loaded sprite; when there is none but a texture, a sprite over the whole texture (pivot at
  // the centre, 100 pixels per unit) is made and kept.
  std::shared_ptr<engine::Sprite> sprite();
  void setSprite(std::shared_ptr<engine::Sprite> sprite) { sprite_ = std::move(sprite); }
  // The sprite as it is, without making one.
  const std::shared_ptr<engine::Sprite>& loadedSprite() const { return sprite_; }

  std::string pathName() const { return AssetPathName(path); }
  std::string key() const { return pathName() + url; }

  // Script views of text and bytes: nil when empty; bytes as a byte string.
  engine::Value scriptText() const;
  void setScriptText(engine::Value text);
  engine::Value scriptBytes() const;
  void setScriptBytes(engine::Value bytes);

  // A new sprite over the whole texture with that pivot; null without a texture.
  std::shared_ptr<engine::Sprite> CreateSprite(engine::Vector2 pivot) const;
  // ResManager.Instance:DisposeAsset(this).
  void Dispose();

 private:
  std::shared_ptr<engine::Sprite> sprite_;
};

}  // namespace PimoUtils
