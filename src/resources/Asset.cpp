/*
 * Gives a cache entry its derived views: a sprite made on demand from the texture, and script
 * values for text and bytes. Disposal is passed on to the resource manager.
 */
#include "resources/Asset.h"

#include "resources/ResManager.h"

namespace PimoUtils {

const char* AssetPathName(AssetPath path) {
  switch (path) {
    case AssetPath::StreamingAssets:
      return "StreamingAssets";
    case AssetPath::Resources:
      return "Resources";
    case AssetPath::PersistentData:
      return "PersistentData";
    case AssetPath::TemporaryCache:
      return "TemporaryCache";
  }
  // Reached only by a value outside the four enumerators, for instance one cast from an integer.
  return "StreamingAssets";
}

std::shared_ptr<engine::Sprite> Asset::sprite() {
  // Made once and then kept; without a texture the result stays null and a later call tries again.
  if (!sprite_ && texture) sprite_ = CreateSprite({0.5f, 0.5f});
  return sprite_;
}

std::shared_ptr<engine::Sprite> Asset::CreateSprite(engine::Vector2 pivot) const {
  if (!texture) return nullptr;
  engine::Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  auto made = engine::Sprite::Create(texture, whole, pivot, engine::Sprite::kDefaultPixelsPerUnit);
  if (made) made->setName(texture->name());
  return made;
}

engine::Value Asset::scriptText() const { return text ? engine::Value(*text) : engine::Value(); }

void Asset::setScriptText(engine::Value value) {
  // Nil clears the text, whereas an empty string is stored as present.
  if (value.isNil())
    text.reset();
  else
    text = value.asString();
}

engine::Value Asset::scriptBytes() const {
  return bytes ? engine::Value(std::string(bytes->begin(), bytes->end())) : engine::Value();
}

void Asset::setScriptBytes(engine::Value value) {
  if (value.isNil()) {
    bytes.reset();
    return;
  }
  std::string raw = value.asString();
  bytes = std::vector<std::uint8_t>(raw.begin(), raw.end());
}

void Asset::Dispose() {
  // The lock is null when no shared_ptr owns this object, and then nothing is disposed.
  std::shared_ptr<Asset> self = weak_from_this().lock();
  if (self) ResManager::Instance()->DisposeAsset(self);
}

}  // namespace PimoUtils
